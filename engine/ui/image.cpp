#include "engine/ui/image.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/ui/outline.h"
#include "engine/ui/ui_geometry.h"

namespace eng {
namespace {

constexpr float kRasterThreshold = 1.25f;  // re-rasterise past this many texture pixels a pixel
constexpr int kMaxRasterSide = 4096;

// `size` scaled to fit inside `r`, centred.
Rect FitInside(const Rect& r, Vec2 size) {
  // Empty sizes would divide by zero below, so the rectangle is returned as it is.
  if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  // The smaller ratio wins: a 200 by 100 sprite in a 100 by 100 rectangle gets 0.5, becoming 100
  // by 50 with 25 free above and below.
  const float s = std::min(r.width / size.x, r.height / size.y);
  const Vec2 fitted = size * s;
  return {r.x + (r.width - fitted.x) / 2, r.y + (r.height - fitted.y) / 2, fitted.x, fitted.y};
}

// The screen box around `q`.
Rect BoundsOf(const Quad& q) {
  const float x0 = std::min({q.bl.x, q.br.x, q.tr.x, q.tl.x}), x1 = std::max({q.bl.x, q.br.x, q.tr.x, q.tl.x});
  const float y0 = std::min({q.bl.y, q.br.y, q.tr.y, q.tl.y}), y1 = std::max({q.bl.y, q.br.y, q.tr.y, q.tl.y});
  return {x0, y0, x1 - x0, y1 - y0};
}

// Whether the boxes share any area.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Maps `v` (0..xs[3]) through the slice lines `xs` onto the texture lines `ps`.
float MapSlices(float v, const float xs[4], const float ps[4]) {
  // Linear within one slice: with xs 0, 10, 90, 100 and ps 0, 10, 20, 30, a v of 50 maps to 10 +
  // 40 / 80 * 10 = 15.
  auto map = [&](int i) { return ps[i] + (v - xs[i]) / (xs[i + 1] - xs[i]) * (ps[i + 1] - ps[i]); };
  int last = -1;
  for (int i = 0; i < 3; ++i) {
    if (xs[i + 1] - xs[i] <= 0) continue;  // a border squeezed to nothing
    last = i;
    if (v <= xs[i + 1]) return map(i);
  }
  // Past the final line, v continues along the last slice that has width; if none has, the first
  // texture line is the answer.
  return last >= 0 ? map(last) : ps[0];
}

// The vertex at fractions (s across, t up) of `dest` with the matching
// texture coordinates of `uv`.
Vertex VertexAt(const Quad& dest, const UvRect& uv, Color color, float s, float t) {
  return {dest.At(s, t), color,
          {uv.u0 + (uv.u1 - uv.u0) * s, uv.vBottom + (uv.vTop - uv.vBottom) * t}};
}

// The fractions s0..s1 across and t0..t1 up of `dest`, as one quad.
void AppendPart(Mesh& mesh, const Quad& dest, const UvRect& uv, Color color, float s0, float s1,
                float t0, float t1) {
  const int base = static_cast<int>(mesh.vertices.size());
  mesh.vertices.push_back(VertexAt(dest, uv, color, s0, t0));
  mesh.vertices.push_back(VertexAt(dest, uv, color, s1, t0));
  mesh.vertices.push_back(VertexAt(dest, uv, color, s1, t1));
  mesh.vertices.push_back(VertexAt(dest, uv, color, s0, t1));
  for (int k : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(base + k);
}

constexpr float kTurn = 2 * kPi;

// Where the ray from the centre of the unit square at `angle` (radians,
// anticlockwise from the right) leaves it.
Vec2 SquareEdgeAt(float angle) {
  const float dx = std::cos(angle), dy = std::sin(angle);
  const float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
  return {0.5f + dx * k, 0.5f + dy * k};
}

// A fan about the centre sweeping `sweep` radians from the origin's
// direction: a point where the sweep starts and ends and one at every corner
// of the square it passes, so each triangle lies along one edge and the
// covered area is exact.
void AppendRadial(Mesh& mesh, const Quad& dest, const UvRect& uv, Color color, int origin,
                  float sweep, bool clockwise) {
  const float start = kTurn / 4 * static_cast<float>(origin - 1);  // 0 bottom, 1 right, ...
  const float dir = clockwise ? -1.0f : 1.0f;
  float steps[6];
  int n = 0;
  steps[n++] = 0;
  float corners[4];
  int nc = 0;
  for (int k = 0; k < 4; ++k) {
    const float corner = kTurn / 8 + kTurn / 4 * static_cast<float>(k);
    float along = std::fmod(dir * (corner - start), kTurn);
    if (along < 0) along += kTurn;
    if (along > 0 && along < sweep) corners[nc++] = along;
  }
  std::sort(corners, corners + nc);
  for (int k = 0; k < nc; ++k) steps[n++] = corners[k];
  steps[n++] = sweep;

  const int centre = static_cast<int>(mesh.vertices.size());
  mesh.vertices.push_back(VertexAt(dest, uv, color, 0.5f, 0.5f));
  for (int k = 0; k < n; ++k) {
    const Vec2 p = SquareEdgeAt(start + dir * steps[k]);
    mesh.vertices.push_back(VertexAt(dest, uv, color, p.x, p.y));
  }
  // Every triangle anticlockwise on a quad that is not mirrored.
  for (int k = 1; k < n; ++k) {
    const int a = centre + k, b = centre + k + 1;
    for (int i : {centre, clockwise ? b : a, clockwise ? a : b}) mesh.indices.push_back(i);
  }
}

// Debug lines name the object, or say it has none.
std::string PathOf(const GameObject* o) { return o ? o->Path() : std::string("(detached)"); }

// White copies of the alpha of picture textures, one per texture and
// renderer, alive while an image draws it.
struct SilhouetteEntry {
  std::weak_ptr<Texture> source, silhouette;
};
std::map<std::pair<const Texture*, const Renderer*>, SilhouetteEntry>& Silhouettes() {
  static std::map<std::pair<const Texture*, const Renderer*>, SilhouetteEntry> cache;
  return cache;
}

}  // namespace

void AppendFilledQuad(Mesh& mesh, const Quad& dest, const UvRect& uv, Color color,
                      FillMethod method, int origin, float amount, bool clockwise) {
  if (!(amount > 0)) return;  // also NaN
  if (amount >= 1) {
    AppendPart(mesh, dest, uv, color, 0, 1, 0, 1);
    return;
  }
  switch (method) {
    case FillMethod::Horizontal:
      assert(origin == 0 || origin == 1);
      if (origin == 0) AppendPart(mesh, dest, uv, color, 0, amount, 0, 1);
      else AppendPart(mesh, dest, uv, color, 1 - amount, 1, 0, 1);
      return;
    case FillMethod::Vertical:
      assert(origin == 0 || origin == 1);
      if (origin == 0) AppendPart(mesh, dest, uv, color, 0, 1, 0, amount);
      else AppendPart(mesh, dest, uv, color, 0, 1, 1 - amount, 1);
      return;
    case FillMethod::Radial360:
      assert(origin >= 0 && origin <= 3);
      AppendRadial(mesh, dest, uv, color, origin, amount * kTurn, clockwise);
      return;
  }
}

void UiImage::DeclareFields(FieldList<UiImage>& f) {
  DeclareGraphicFields(f);
  f.AddCustom(
       "picture", "text",
       [](UiImage& i, const std::string& text) -> std::string {
         i.SetPicture(text);
         return "";
       },
       [](const UiImage& i) { return i.pictureName(); })
      .AddEnum("type", &UiImage::type,
               {{"simple", ImageType::Simple}, {"sliced", ImageType::Sliced}, {"filled", ImageType::Filled}})
      .Add("preserveAspect", &UiImage::preserveAspect)
      .Add("drawWithoutPicture", &UiImage::drawWithoutPicture)
      .AddEnum("fillMethod", &UiImage::fillMethod,
               {{"horizontal", FillMethod::Horizontal},
                {"vertical", FillMethod::Vertical},
                {"radial360", FillMethod::Radial360}})
      .Add("fillOrigin", &UiImage::fillOrigin)
      .Add("fillAmount", &UiImage::fillAmount)
      .Add("fillClockwise", &UiImage::fillClockwise);
}

const std::shared_ptr<Sprite>& UiImage::sprite() const {
  if (!loaded_) {
    if (Resources* res = Resources::Current()) {
      // Set only once a resource cache exists, so earlier calls leave the load pending. Setting it
      // before the result is known means a missing picture is neither searched for nor warned
      // about again on each call.
      loaded_ = true;
      sprite_ = res->LoadSprite(picture_);
      if (!sprite_)
        LogWarning("image '{}': picture '{}' is missing; {}",
                   gameObject() ? gameObject()->Path() : std::string("(detached)"), picture_,
                   drawWithoutPicture ? "drawing a flat rectangle" : "drawing nothing");
    }
  }
  return sprite_;
}

void UiImage::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  picture_ = sprite_ ? sprite_->name : std::string();
  // Marks the given sprite as final, null included; otherwise sprite() would try to load over it.
  loaded_ = true;
  svgSprite_.reset();
  svgStep_ = 0;
  drawn_.reset();
}

void UiImage::SetPicture(std::string path) {
  // A path whose load failed does not return here, so setting it again allows another attempt.
  if (path == picture_ && (sprite_ || !loaded_)) return;
  picture_ = std::move(path);
  sprite_.reset();
  loaded_ = picture_.empty();
  svgSprite_.reset();
  // The step must go with the raster: an equal step for the next picture would otherwise look
  // already loaded.
  svgStep_ = 0;
  drawn_.reset();
}

void UiImage::SetNativeSize() {
  const Sprite* s = sprite().get();
  if (!s || !gameObject()) return;
  rect().SetSize(s->rect.size());
}

Rect UiImage::PictureRect() const {
  const Rect r = gameObject() ? rect().rect() : Rect{};
  const Sprite* s = sprite().get();
  const bool sliced = type == ImageType::Sliced && s && !s->border.IsZero();
  if (!s || sliced || !preserveAspect) return r;
  return FitInside(r, s->rect.size());
}

bool UiImage::ReadablePixels() const {
  const Sprite* s = sprite().get();
  return s && s->texture && s->texture->Readable();
}

Color UiImage::PixelAtLocal(Vec2 p) const {
  const Sprite* s = sprite().get();
  if (!s || !s->texture || !gameObject()) return Color::Clear();
  const Rect r = rect().rect();
  if (p.x < 0 || p.y < 0 || p.x > r.width || p.y > r.height) return Color::Clear();
  // Points on the far edges belong to the last pixel, as RectUtil counts them inside.
  auto inside = [](float v, float size) { return std::min(v, std::nextafter(size, 0.0f)); };

  if (type == ImageType::Sliced && !s->border.IsZero()) {
    // A scale of 1 gives slice lines in layout units, the same units as p.
    const NineSliceLayout n = ComputeNineSlice(*s, r.width, r.height, 1);
    const float tw = static_cast<float>(s->texture->width());
    const float th = static_cast<float>(s->texture->height());
    float px[4], py[4];  // slice lines in sprite pixels from the lower-left of its rect
    for (int i = 0; i < 4; ++i) {
      px[i] = n.us[i] * tw - s->rect.x;
      // Texture v is counted from the top while sprite pixels are counted from the bottom, hence 1
      // - v.
      py[i] = (1 - n.vs[i]) * th - s->rect.y;
    }
    return s->PixelAt(inside(MapSlices(p.x, n.xs, px), s->rect.width),
                      inside(MapSlices(p.y, n.ys, py), s->rect.height));
  }

  Rect d = PictureRect();
  d.x -= r.x;  // from the pivot origin to the lower-left origin of `p`
  d.y -= r.y;
  if (d.width <= 0 || d.height <= 0 || p.x < d.x || p.y < d.y || p.x > d.x + d.width ||
      p.y > d.y + d.height)
    return Color::Clear();
  const float sx = (p.x - d.x) / d.width * s->rect.width;
  const float sy = (p.y - d.y) / d.height * s->rect.height;
  return s->PixelAt(inside(sx, s->rect.width), inside(sy, s->rect.height));
}

Color UiImage::PixelAtScreen(Vec2 screen, const Camera* camera) const {
  if (!gameObject()) return Color::Clear();
  Vec2 local;
  if (!RectUtil::ScreenPointToLocalPointInRectangle(rect(), screen, camera, local))
    return Color::Clear();
  // The local point is relative to the pivot; subtracting the minimum corner makes it relative to
  // the lower-left.
  return PixelAtLocal(local - rect().rect().min());
}

std::shared_ptr<Sprite> UiImage::SpriteForScale(const std::shared_ptr<Sprite>& natural,
                                                float scale) {
  if (!natural->fromSvg || natural->name.empty() || !natural->texture ||
      scale <= kRasterThreshold) {
    svgSprite_.reset();
    svgStep_ = 0;
    return natural;
  }
  // Steps of sqrt(2): 1.41, 2, 2.83, 4, ... (never below what is needed).
  float step = std::pow(2.0f, std::ceil(2 * std::log2(scale) - 1e-3f) / 2);
  const float side =
      static_cast<float>(std::max(natural->texture->width(), natural->texture->height()));
  if (side <= 0) return natural;
  // The cap can fall between steps: a side of 3000 allows at most about 1.37.
  step = std::min(step, kMaxRasterSide / side);
  if (step <= 1) return natural;
  if (step != svgStep_) {
    // Stored before loading, so a failed raster is not requested again on every draw at this step;
    // the natural sprite is used meanwhile.
    svgStep_ = step;
    svgSprite_.reset();
    if (Resources* res = Resources::Current()) {
      const bool wide = natural->texture->width() >= natural->texture->height();
      const int px = std::min(kMaxRasterSide, static_cast<int>(std::lround(side * step)));
      svgSprite_ = res->LoadSvgSized(natural->name, wide ? px : 0, wide ? 0 : px);
    }
  }
  return svgSprite_ ? svgSprite_ : natural;
}

int UiImage::CheckedFillOrigin() {
  const int count = fillMethod == FillMethod::Radial360 ? 4 : 2;
  if (fillOrigin >= 0 && fillOrigin < count) return fillOrigin;
  if (!reportedOrigin_) {
    reportedOrigin_ = true;
    LogDebug("image '{}': fillOrigin {} is not one of 0..{} for its fill method; filling from 0",
             PathOf(gameObject()), fillOrigin, count - 1);
  }
  return 0;
}

const Outline* UiImage::DrawingOutline() const {
  const Outline* o = gameObject() ? gameObject()->GetComponent<Outline>() : nullptr;
  return o && o->isActiveAndEnabled() && o->effectDistance > 0 ? o : nullptr;
}

std::shared_ptr<Texture> UiImage::SilhouetteOf(const std::shared_ptr<Sprite>& natural,
                                               Renderer& renderer) {
  const Texture* source = natural->texture.get();
  // Asked before for this texture: the copy, or null when it could not be
  // made (the picture's file is not read again every frame).
  if (silhouetteSource_.lock() == natural->texture) return silhouette_;
  silhouette_.reset();
  silhouetteSource_ = natural->texture;
  SilhouetteEntry& entry = Silhouettes()[{source, &renderer}];
  // A texture at a reused address is another picture: its copy is made again.
  if (entry.source.lock() == natural->texture) silhouette_ = entry.silhouette.lock();
  if (silhouette_) return silhouette_;

  std::shared_ptr<const Image> pixels;
  if (source->Readable()) pixels = std::shared_ptr<const Image>(natural->texture, &source->pixels());
  else if (Resources* res = Resources::Current(); res && !picture_.empty())
    pixels = res->LoadPixels(picture_);
  if (!pixels || pixels->width != source->width() || pixels->height != source->height()) {
    if (!reportedSilhouette_) {
      reportedSilhouette_ = true;
      LogDebug("image '{}': the pixels of picture '{}' cannot be read; drawing no outline",
               PathOf(gameObject()), natural->name);
    }
    return nullptr;
  }
  eng::Image white = *pixels;
  for (size_t i = 0; i + 3 < white.rgba.size(); i += 4)
    white.rgba[i] = white.rgba[i + 1] = white.rgba[i + 2] = 255;
  silhouette_ = renderer.CreateTexture(white, false);
  if (!silhouette_) return nullptr;  // the renderer has written why
  entry = {natural->texture, silhouette_};
  // Forget copies nobody draws any more, so the table stays as small as the scene.
  std::erase_if(Silhouettes(), [](const auto& e) { return e.second.silhouette.expired(); });
  return silhouette_;
}

void UiImage::AppendPicture(Mesh& mesh, const Sprite& s, const Rect& local, const Camera* camera,
                            Color tint, float borderScale, int origin) const {
  const Quad dest = ScreenQuadOf(rect(), local, camera);
  if (type == ImageType::Sliced && !s.border.IsZero())
    AppendNineSlice(mesh, s, dest, tint, borderScale);
  else if (type == ImageType::Filled)
    AppendFilledQuad(mesh, dest, s.Uv(), tint, fillMethod, origin, fillAmount, fillClockwise);
  else
    AppendSpriteQuad(mesh, s, dest, tint);
}

void UiImage::Draw(DrawContext& ctx) {
  drawn_.reset();
  const Rect r = rect().rect();
  if (r.width <= 0 || r.height <= 0) return;
  const Color tint = EffectiveColor(ctx.groupAlpha);
  if (tint.a <= 0) return;
  mesh_.Clear();
  outlineMesh_.Clear();
  const int origin = type == ImageType::Filled ? CheckedFillOrigin() : 0;
  const std::shared_ptr<Sprite>& natural = sprite();
  if (!natural || !natural->texture || natural->rect.width <= 0 || natural->rect.height <= 0) {
    if (!drawWithoutPicture) return;
    const Quad whole = ScreenQuadOf(rect(), r, ctx.camera);
    if (type == ImageType::Filled)
      AppendFilledQuad(mesh_, whole, UvRect{}, tint, fillMethod, origin, fillAmount, fillClockwise);
    else
      AppendQuad(mesh_, whole, UvRect{}, tint);
    mesh_.Draw(ctx.renderer, nullptr);
    return;
  }

  const bool sliced = type == ImageType::Sliced && !natural->border.IsZero();
  const Rect local = PictureRect();
  const Quad dest = ScreenQuadOf(rect(), local, ctx.camera);
  const Outline* outline = DrawingOutline();
  const float ring = outline ? outline->effectDistance : 0;
  // A picture wholly outside the clip (off the screen, or outside the view
  // of a zoomed picture) is neither drawn nor rasterised for its size; its
  // outline reaches `ring` further.
  const Rect reach{local.x - ring, local.y - ring, local.width + 2 * ring, local.height + 2 * ring};
  if (!Overlaps(BoundsOf(ScreenQuadOf(rect(), reach, ctx.camera)), ctx.renderer.CurrentClipRect()))
    return;
  const Vec2 ppu = ScreenPixelsPerUnit(rect(), ctx.camera);
  if (outline) {
    const Color c = outline->effectColor;
    const Color ringColor = c.WithAlpha(c.a * tint.a);
    if (ringColor.a > 0) {
      if (std::shared_ptr<Texture> shape = SilhouetteOf(natural, ctx.renderer)) {
        // The natural sprite's geometry over the silhouette of its texture.
        Sprite s = *natural;
        s.texture = std::move(shape);
        for (Vec2 d : {Vec2{-ring, -ring}, Vec2{ring, -ring}, Vec2{ring, ring}, Vec2{-ring, ring}})
          AppendPicture(outlineMesh_, s, {local.x + d.x, local.y + d.y, local.width, local.height},
                        ctx.camera, ringColor, (ppu.x + ppu.y) / 2, origin);
        outlineMesh_.Draw(ctx.renderer, s.texture.get());
      }
    }
  }
  // Texture pixels the screen wants per natural sprite pixel: a sliced
  // image's borders are drawn at one layout unit a sprite pixel, a simple
  // image's whole sprite is stretched over the destination.
  const float need =
      sliced ? std::max(ppu.x, ppu.y)
             : std::max(dest.Width() / natural->rect.width, dest.Height() / natural->rect.height);
  drawn_ = SpriteForScale(natural, need);
  const float raster = drawn_->rect.width / natural->rect.width;
  AppendPicture(mesh_, *drawn_, local, ctx.camera, tint, (ppu.x + ppu.y) / 2 / raster, origin);
  mesh_.Draw(ctx.renderer, drawn_->texture.get());
}

void UiImage::Describe(nlohmann::json& entry) const {
  entry["picture"] = pictureName();
  // Clamped as drawn; NaN draws nothing, so it reads 0.
  if (type == ImageType::Filled)
    entry["fillAmount"] = fillAmount > 0 ? std::min(fillAmount, 1.0f) : 0.0f;
  if (DrawingOutline()) entry["outline"] = true;
}

}  // namespace eng
