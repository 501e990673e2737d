// Drawing straight into RGBA pixels in memory: the software renderer's
// copies, fills and textured triangles.
//
// SDL's software renderer blends a stretched copy through its slowest
// generic blitter (tens of nanoseconds a pixel for the byte order our
// textures have), its blended fills are little better, and its triangle
// filler is dearer still; the pictures of a scene are almost all stretched,
// blended or both. These routines do the same work in a few plain loops
// over the frame's own memory. They decide coverage as SDL's triangle filler
// does (a pixel is drawn when its centre lies inside, an edge through a
// centre belonging to the left or top side) and take the texel under the
// pixel's centre, so a picture looks as it did through SDL, within a level
// of rounding.
//
// Pixels are 4 bytes r, g, b, a (straight alpha), rows from the top; every
// coordinate here is in pixels with y down. Nothing is kept between calls.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

struct Rgba8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Rows of RGBA pixels that a routine writes into or reads from.
struct PixelRows {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;  // bytes from one row to the next
  // For a texture, optional: per row, the first texel with any alpha and
  // one past the last (`height` pairs), so a blended copy skips the clear
  // margins of a picture without reading them. Null: every texel counts.
  const uint16_t* shown = nullptr;
};

// The `shown` pairs of `rows` (see PixelRows) into `out`: (0, 0) for a
// row with no alpha at all.
void ShownSpans(const PixelRows& rows, std::vector<uint16_t>& out);

// The pixels [x0, x1) x [y0, y1) a routine may touch (the clip).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// First pixel whose centre lies at or past `x`: an edge at x starts or ends
// there.
int PixelEdgeAt(double x);

// Fills the pixels whose centres lie in [x0, x1) x [y0, y1), within `clip`,
// with `color`: stored when opaque, blended over what is there otherwise.
void FillRectangle(const PixelRows& dst, const PixelBox& clip, double x0, double y0, double x1,
                   double y1, Rgba8 color);

// Draws texels [tx0, tx1) x [ty0, ty1) of `src` (texel units, rows from the
// top) stretched over [x0, x1) x [y0, y1), within `clip`: each covered pixel
// takes the texel under its centre, times `tint`. `blend` false stores the
// result (an opaque picture in an opaque tint), true blends it.
void CopyStretched(const PixelRows& dst, const PixelBox& clip, double x0, double y0, double x1,
                   double y1, const PixelRows& src, double tx0, double ty0, double tx1,
                   double ty1, Rgba8 tint, bool blend);

// One corner of a textured triangle: its place in pixels and its texel
// coordinates (texel units; ignored without a texture).
struct RasterVertex {
  double x, y, u, v;
};

// Draws the triangle (a, b, c), within `clip`: each covered pixel takes the
// texel of `src` under its centre (the corners' texel coordinates spread
// evenly between them; clamped to the texture), times `tint`; with no
// texture (`src.pixels` null) just `tint`. Blends unless `blend` is false.
// Two triangles sharing an edge cover each pixel along it exactly once.
void FillTriangle(const PixelRows& dst, const PixelBox& clip, const RasterVertex& a,
                  const RasterVertex& b, const RasterVertex& c, const PixelRows& src, Rgba8 tint,
                  bool blend);

}  // namespace eng
