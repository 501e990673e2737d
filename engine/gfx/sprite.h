// Sprites (a rectangle of a shared texture) and the quads that show them.
//
// The mesh helpers turn a sprite plus a destination quad into vertices for
// Renderer::DrawTriangles: a plain quad, or a nine-sliced one whose borders
// keep their size while the centre stretches (buttons, panels). The
// destination is four corner points, so rotated and scaled UI works.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"

namespace eng {

// Nine-slice borders in texture pixels, measured inwards from each edge.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  constexpr bool operator==(const SpriteBorder&) const = default;
  bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

// Texture coordinates of a rectangle: u0/u1 left/right, vTop/vBottom in the
// renderer's uv convention (v = 0 at the top of the image).
struct UvRect {
  float u0 = 0, vBottom = 1, u1 = 1, vTop = 0;
  constexpr bool operator==(const UvRect&) const = default;
};

struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;                  // in texture pixels, lower-left origin
  SpriteBorder border;        // nine-slice borders in texture pixels
  std::string name;           // the resource path it was loaded from
  float pixelsPerUnit = 100;  // texture pixels per scene unit
  Vec2 pivot{0.5f, 0.5f};     // 0..1 within rect, (0, 0) = lower-left
  // Rasterised from an SVG (set by the resource loader): the picture can be
  // rasterised again at a larger size through Resources::LoadSvgSized(name).
  bool fromSvg = false;

  // A sprite showing the whole texture (null texture gives an empty rect).
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture,
                                             std::string name = {});

  Vec2 size() const { return rect.size(); }
  // The sprite rect in uv; the full 0..1 range without a texture.
  UvRect Uv() const;
  // Pixel at (x, y) in sprite pixels from the lower-left of `rect` (for
  // alpha hit tests); Color::Clear() when unreadable or outside the rect.
  Color PixelAt(float x, float y) const;
};

// Four corners of a destination in screen pixels, y up. For a rectangle
// they are its lower-left, lower-right, upper-right and upper-left corners;
// a transform maps each of them.
struct Quad {
  Vec2 bl, br, tr, tl;

  static Quad FromRect(const Rect& r);
  // `local` (lower-left origin) carried through `m`.
  static Quad Transformed(const Affine& m, const Rect& local);
  // Point at fractions (s across, t up) of the quad, bilinear.
  Vec2 At(float s, float t) const;
  float Width() const { return Vec2::Distance(bl, br); }
  float Height() const { return Vec2::Distance(bl, tl); }
};

// Geometry to hand to Renderer::DrawTriangles; the helpers append to it so a
// caller can batch many quads of one texture into one draw.
struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
  bool empty() const { return indices.empty(); }
  // Draws it with `texture` (null = flat colour).
  void Draw(Renderer& renderer, const Texture* texture) const;
};

// Appends one quad: `uv` stretched over `dest`, tinted by `color`.
void AppendQuad(Mesh& mesh, const Quad& dest, const UvRect& uv, Color color);
// Appends the whole sprite stretched over `dest`.
void AppendSpriteQuad(Mesh& mesh, const Sprite& sprite, const Quad& dest, Color color);

// Where the slice lines of a nine-sliced quad fall. xs/ys are distances from
// the destination's left/bottom edge in destination pixels; us/vs are the
// matching texture coordinates (vs in uv, v = 0 at the image top).
struct NineSliceLayout {
  float xs[4], ys[4];
  float us[4], vs[4];
};
// Border sizes on screen are the sprite's border times `borderScale`; when
// two opposite borders do not fit the destination they shrink in proportion
// so they meet.
NineSliceLayout ComputeNineSlice(const Sprite& sprite, float destWidth, float destHeight,
                                 float borderScale = 1);
// Appends the nine-sliced sprite over `dest`: 16 vertices, row by row from
// the bottom-left, and the non-empty cells as triangles (the centre only
// when `fillCenter`).
void AppendNineSlice(Mesh& mesh, const Sprite& sprite, const Quad& dest, Color color,
                     float borderScale = 1, bool fillCenter = true);

}  // namespace eng
