/*
 * Turns sprites into triangles: a sprite's rect becomes texture coordinates, a quad gives the
 * destination corners, and both are appended to a mesh that Draw hands to a renderer in one call.
 * Positions and sprite rects count upwards from the bottom, while v counts down from the top,
 * hence the 1 - y / height conversions. Nine-slices first compute a 4 x 4 grid of cuts for an
 * upright rectangle, then map it onto the destination quad, so they can be turned or skewed too.
 */
#include "engine/gfx/sprite.h"

#include <cmath>

namespace eng {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, std::string name) {
  auto sprite = std::make_shared<Sprite>();
  // The rect must be read before the texture is moved into the sprite; a null texture leaves it at
  // its default.
  if (texture)
    sprite->rect = {0, 0, static_cast<float>(texture->width()),
                    static_cast<float>(texture->height())};
  sprite->texture = std::move(texture);
  sprite->name = std::move(name);
  return sprite;
}

UvRect Sprite::Uv() const {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return {};
  const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
  // With a texture 100 high, a rect at y 20 of height 30 gives v 0.8 at its bottom and 0.5 at its
  // top.
  return {rect.x / tw, 1 - rect.y / th, (rect.x + rect.width) / tw, 1 - (rect.y + rect.height) / th};
}

Color Sprite::PixelAt(float x, float y) const {
  if (!texture || x < 0 || y < 0 || x >= rect.width || y >= rect.height) return Color::Clear();
  return texture->PixelAt(static_cast<int>(std::floor(rect.x + x)),
                          static_cast<int>(std::floor(rect.y + y)));
}

Quad Quad::FromRect(const Rect& r) {
  return {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
}

Quad Quad::Transformed(const Affine& m, const Rect& local) {
  Quad q = FromRect(local);
  return {m.Apply(q.bl), m.Apply(q.br), m.Apply(q.tr), m.Apply(q.tl)};
}

// Bilinear: s runs from left to right, t from bottom to top.
Vec2 Quad::At(float s, float t) const {
  return Vec2::Lerp(Vec2::Lerp(bl, br, s), Vec2::Lerp(tl, tr, s), t);
}

void Mesh::Draw(Renderer& renderer, const Texture* texture) const {
  if (empty()) return;
  renderer.DrawTriangles(texture, vertices, indices);
}

void AppendQuad(Mesh& mesh, const Quad& d, const UvRect& uv, Color color) {
  const int base = static_cast<int>(mesh.vertices.size());
  mesh.vertices.push_back({d.bl, color, {uv.u0, uv.vBottom}});
  mesh.vertices.push_back({d.br, color, {uv.u1, uv.vBottom}});
  mesh.vertices.push_back({d.tr, color, {uv.u1, uv.vTop}});
  mesh.vertices.push_back({d.tl, color, {uv.u0, uv.vTop}});
  // Both triangles start at the bottom-left corner and share the diagonal to the top right.
  // SdlRenderer recognises straight quads by this index order; another order would send them down
  // the triangle path.
  for (int k : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(base + k);
}

void AppendSpriteQuad(Mesh& mesh, const Sprite& sprite, const Quad& dest, Color color) {
  AppendQuad(mesh, dest, sprite.Uv(), color);
}

namespace {

// Two opposite borders that together exceed `size` shrink in proportion.
void FitBorders(float& a, float& b, float size) {
  a = std::max(0.0f, a);
  b = std::max(0.0f, b);
  const float sum = a + b;
  if (sum > size && sum > 0) {
    const float f = std::max(0.0f, size) / sum;
    a *= f;
    b *= f;
  }
}

}  // namespace

NineSliceLayout ComputeNineSlice(const Sprite& sprite, float destWidth, float destHeight,
                                 float borderScale) {
  const Rect& r = sprite.rect;
  // The borders as they sit in the texture, kept inside the sprite rect.
  float tl = sprite.border.left, tr = sprite.border.right;
  float tb = sprite.border.bottom, tt = sprite.border.top;
  FitBorders(tl, tr, r.width);
  FitBorders(tb, tt, r.height);

  // Borders are scaled after fitting the sprite, then fitted again to the destination. Texture
  // borders of 4 and 4 at scale 2 become 8 and 8; in a width of 12 they shrink to 6 and 6, leaving
  // no middle column. The texture cuts keep the unscaled 4 and 4.
  float l = tl * borderScale, rt = tr * borderScale, b = tb * borderScale, t = tt * borderScale;
  FitBorders(l, rt, destWidth);
  FitBorders(b, t, destHeight);

  NineSliceLayout out{};
  const float xs[4] = {0, l, destWidth - rt, destWidth};
  const float ys[4] = {0, b, destHeight - t, destHeight};
  // Without a usable texture the rect itself serves as the texture, so the coordinates span 0 to
  // 1.
  float tw = r.width, th = r.height, ox = 0, oy = 0;
  if (sprite.texture && sprite.texture->width() > 0 && sprite.texture->height() > 0) {
    tw = static_cast<float>(sprite.texture->width());
    th = static_cast<float>(sprite.texture->height());
    ox = r.x;
    oy = r.y;
  }
  if (tw <= 0) tw = 1;
  if (th <= 0) th = 1;
  const float px[4] = {ox, ox + tl, ox + r.width - tr, ox + r.width};
  const float py[4] = {oy, oy + tb, oy + r.height - tt, oy + r.height};
  for (int i = 0; i < 4; ++i) {
    out.xs[i] = xs[i];
    out.ys[i] = ys[i];
    out.us[i] = px[i] / tw;
    out.vs[i] = 1 - py[i] / th;
  }
  return out;
}

void AppendNineSlice(Mesh& mesh, const Sprite& sprite, const Quad& dest, Color color,
                     float borderScale, bool fillCenter) {
  const float w = dest.Width(), h = dest.Height();
  const NineSliceLayout n = ComputeNineSlice(sprite, w, h, borderScale);
  const int base = static_cast<int>(mesh.vertices.size());
  for (int j = 0; j < 4; ++j) {
    // A flat destination cannot be divided by, so the upper two rows go to t = 1; its cells are
    // all skipped below.
    const float t = h > 0 ? n.ys[j] / h : (j >= 2 ? 1.0f : 0.0f);
    for (int i = 0; i < 4; ++i) {
      const float s = w > 0 ? n.xs[i] / w : (i >= 2 ? 1.0f : 0.0f);
      mesh.vertices.push_back({dest.At(s, t), color, {n.us[i], n.vs[j]}});
    }
  }
  for (int j = 0; j < 3; ++j) {
    if (n.ys[j + 1] - n.ys[j] <= 0) continue;
    for (int i = 0; i < 3; ++i) {
      if (n.xs[i + 1] - n.xs[i] <= 0) continue;
      if (i == 1 && j == 1 && !fillCenter) continue;
      // Grid rows are 4 vertices apart, so a + 5 is the cell's top-right corner.
      const int a = base + j * 4 + i;
      for (int k : {a, a + 1, a + 5, a, a + 5, a + 4}) mesh.indices.push_back(k);
    }
  }
}

}  // namespace eng
