#include "engine/gfx/pixel_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace eng {
namespace {

// x * y / 255, rounded, for bytes.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// What one texel becomes under a tint (straight alpha).
struct Tinted {
  uint32_t r, g, b, a;
};

inline Tinted Tint(const uint8_t* s, Rgba8 t, bool white) {
  if (white) return {s[0], s[1], s[2], s[3]};
  return {Mul255(s[0], t.r), Mul255(s[1], t.g), Mul255(s[2], t.b), Mul255(s[3], t.a)};
}

// SDL's blend: colour src * a + dst * (1 - a), alpha a + dst * (1 - a).
inline void Blend(uint8_t* d, const Tinted& s) {
  if (s.a == 0) return;
  if (s.a == 255) {
    d[0] = static_cast<uint8_t>(s.r);
    d[1] = static_cast<uint8_t>(s.g);
    d[2] = static_cast<uint8_t>(s.b);
    d[3] = 255;
    return;
  }
  const uint32_t inv = 255 - s.a;
  d[0] = static_cast<uint8_t>(Mul255(s.r, s.a) + Mul255(d[0], inv));
  d[1] = static_cast<uint8_t>(Mul255(s.g, s.a) + Mul255(d[1], inv));
  d[2] = static_cast<uint8_t>(Mul255(s.b, s.a) + Mul255(d[2], inv));
  d[3] = static_cast<uint8_t>(s.a + Mul255(d[3], inv));
}

// The same blend for an untinted texel, two channels to a multiply: the
// pictures of a scene are drawn untinted, and this is most of a frame.
// Each channel rounds its sum once (SDL rounds each product: a level apart
// at most).
inline void BlendTexel(uint8_t* d, const uint8_t* texel) {
  uint32_t s;
  std::memcpy(&s, texel, 4);
  const uint32_t a = texel[3];
  if (a == 0) return;
  if (a == 255) {
    std::memcpy(d, texel, 4);
    return;
  }
  uint32_t v;
  std::memcpy(&v, d, 4);
  const uint32_t inv = 255 - a;
  // Bytes 0 and 2 (red, blue), then 1 and 3 (green, and alpha as 255 * a).
  uint32_t rb = (s & 0x00FF00FFu) * a + (v & 0x00FF00FFu) * inv + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ga = (((s >> 8) & 0xFFu) | 0x00FF0000u) * a + ((v >> 8) & 0x00FF00FFu) * inv + 0x00800080u;
  ga = (ga + ((ga >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  v = rb | ga;
  std::memcpy(d, &v, 4);
}

inline void Store(uint8_t* d, const Tinted& s) {
  d[0] = static_cast<uint8_t>(s.r);
  d[1] = static_cast<uint8_t>(s.g);
  d[2] = static_cast<uint8_t>(s.b);
  d[3] = static_cast<uint8_t>(s.a);
}

inline uint8_t* Row(const PixelRows& p, int y) { return p.pixels + static_cast<std::ptrdiff_t>(y) * p.pitch; }

// A texel coordinate in 16.16 fixed point, within what any texture needs.
inline int64_t ToFixed(double x) { return static_cast<int64_t>(std::floor(std::clamp(x, -1e6, 1e6) * 65536.0)); }

bool IsWhite(Rgba8 t) { return t.r == 255 && t.g == 255 && t.b == 255 && t.a == 255; }

// The pixels [p0, p1) covered along one axis by [a, b) within [c0, c1).
std::pair<int, int> Covered(double a, double b, int c0, int c1) {
  return {std::max(c0, PixelEdgeAt(a)), std::min(c1, PixelEdgeAt(b))};
}

// The texel under the centre of each pixel in [p0, p1) when texels
// [ta, tb) lie over pixels [a, b); kept within the texels asked for, so a
// nine-slice piece never shows its neighbour's edge.
void TexelsUnder(double a, double b, double ta, double tb, int p0, int p1, int size,
                 std::vector<int>& out) {
  const double perPixel = (tb - ta) / (b - a);
  const int lo = std::clamp(static_cast<int>(std::floor(ta)), 0, size - 1);
  const int hi = std::clamp(static_cast<int>(std::ceil(tb)) - 1, lo, size - 1);
  out.resize(static_cast<size_t>(std::max(0, p1 - p0)));
  for (int p = p0; p < p1; ++p) {
    const int t = static_cast<int>(std::floor(ta + (p + 0.5 - a) * perPixel));
    out[static_cast<size_t>(p - p0)] = std::clamp(t, lo, hi);
  }
}

// A piece of a row that reads consecutive texels: `n` pixels from pixel
// `p` (counted from the row's first covered pixel) take texels from `t` on.
struct Run {
  int p, t, n;
};

// The row of `columns` as runs of consecutive texels.
void RunsOf(const std::vector<int>& columns, std::vector<Run>& out) {
  out.clear();
  const int n = static_cast<int>(columns.size());
  for (int i = 0; i < n;) {
    int j = i + 1;
    while (j < n && columns[static_cast<size_t>(j)] == columns[static_cast<size_t>(j - 1)] + 1) ++j;
    out.push_back({i, columns[static_cast<size_t>(i)], j - i});
    i = j;
  }
}

// Runs shorter than this on average copy faster texel by texel.
constexpr int kShortestCopiedRun = 4;

// x of the edge between `a` and `b` at height y, the same number whichever
// triangle asks (so a shared edge splits its pixels exactly once).
double EdgeX(const RasterVertex& a, const RasterVertex& b, double y) {
  const RasterVertex& top = a.y < b.y || (a.y == b.y && a.x < b.x) ? a : b;
  const RasterVertex& bottom = &top == &a ? b : a;
  return top.x + (y - top.y) * (bottom.x - top.x) / (bottom.y - top.y);
}

}  // namespace

int PixelEdgeAt(double x) {
  if (!(x > -1e9)) return -1000000000;
  if (!(x < 1e9)) return 1000000000;
  return static_cast<int>(std::ceil(x - 0.5));
}

void ShownSpans(const PixelRows& rows, std::vector<uint16_t>& out) {
  out.assign(static_cast<size_t>(std::max(0, rows.height)) * 2, 0);
  for (int y = 0; y < rows.height; ++y) {
    const uint8_t* r = Row(rows, y);
    int first = 0, last = rows.width;
    while (first < last && r[first * 4 + 3] == 0) ++first;
    while (last > first && r[(last - 1) * 4 + 3] == 0) --last;
    if (first == last) first = last = 0;
    out[static_cast<size_t>(y) * 2] = static_cast<uint16_t>(first);
    out[static_cast<size_t>(y) * 2 + 1] = static_cast<uint16_t>(last);
  }
}

void FillRectangle(const PixelRows& dst, const PixelBox& clip, double x0, double y0, double x1,
                   double y1, Rgba8 color) {
  const auto [px0, px1] = Covered(x0, x1, std::max(0, clip.x0), std::min(dst.width, clip.x1));
  const auto [py0, py1] = Covered(y0, y1, std::max(0, clip.y0), std::min(dst.height, clip.y1));
  if (px1 <= px0 || py1 <= py0 || color.a == 0) return;
  const Tinted s{color.r, color.g, color.b, color.a};
  for (int y = py0; y < py1; ++y) {
    uint8_t* d = Row(dst, y) + px0 * 4;
    if (color.a == 255) {
      // The first row pixel by pixel, the others copies of it: an opaque
      // panel is a wide fill.
      if (y == py0) {
        for (int x = px0; x < px1; ++x, d += 4) Store(d, s);
      } else {
        std::memcpy(d, Row(dst, py0) + px0 * 4, static_cast<size_t>(px1 - px0) * 4);
      }
    } else {
      for (int x = px0; x < px1; ++x, d += 4) Blend(d, s);
    }
  }
}

void CopyStretched(const PixelRows& dst, const PixelBox& clip, double x0, double y0, double x1,
                   double y1, const PixelRows& src, double tx0, double ty0, double tx1,
                   double ty1, Rgba8 tint, bool blend) {
  if (!src.pixels || src.width <= 0 || src.height <= 0) return;
  if (!(x1 > x0) || !(y1 > y0) || !(tx1 > tx0) || !(ty1 > ty0)) return;
  const auto [px0, px1] = Covered(x0, x1, std::max(0, clip.x0), std::min(dst.width, clip.x1));
  const auto [py0, py1] = Covered(y0, y1, std::max(0, clip.y0), std::min(dst.height, clip.y1));
  if (px1 <= px0 || py1 <= py0) return;
  static thread_local std::vector<int> columns, rows;
  TexelsUnder(x0, x1, tx0, tx1, px0, px1, src.width, columns);
  TexelsUnder(y0, y1, ty0, ty1, py0, py1, src.height, rows);
  const bool white = IsWhite(tint);
  const int n = px1 - px0;
  static thread_local std::vector<Run> runs;
  bool byRuns = false;
  if (!blend && white) {
    RunsOf(columns, runs);
    byRuns = runs.size() * kShortestCopiedRun <= static_cast<size_t>(n);
  }
  for (int y = py0; y < py1; ++y) {
    const uint8_t* s = Row(src, rows[static_cast<size_t>(y - py0)]);
    uint8_t* d = Row(dst, y) + px0 * 4;
    // Stored (not blended), a row that shows the same texels as the one
    // above it is the same pixels: a zoomed picture repeats its rows.
    if (!blend && y > py0 && rows[static_cast<size_t>(y - py0)] == rows[static_cast<size_t>(y - 1 - py0)]) {
      std::memcpy(d, Row(dst, y - 1) + px0 * 4, static_cast<size_t>(n) * 4);
      continue;
    }
    if (!blend && white) {
      // A picture drawn near its own size (the background at most zooms)
      // reads long runs of consecutive texels: a copy each, not a texel a
      // pixel.
      if (byRuns) {
        for (const Run& r : runs) std::memcpy(d + r.p * 4, s + r.t * 4, static_cast<size_t>(r.n) * 4);
        continue;
      }
      for (int i = 0; i < n; ++i, d += 4) std::memcpy(d, s + columns[static_cast<size_t>(i)] * 4, 4);
      continue;
    }
    int i0 = 0, i1 = n;
    if (blend && src.shown) {
      // Only the pixels over texels with any alpha: the clear margins
      // around a shape would blend nothing.
      const uint16_t* span = src.shown + static_cast<size_t>(rows[static_cast<size_t>(y - py0)]) * 2;
      i0 = static_cast<int>(std::lower_bound(columns.begin(), columns.end(), int{span[0]}) - columns.begin());
      i1 = static_cast<int>(std::lower_bound(columns.begin() + i0, columns.end(), int{span[1]}) - columns.begin());
      d += i0 * 4;
    }
    if (blend && white) {
      for (int i = i0; i < i1; ++i, d += 4) BlendTexel(d, s + columns[static_cast<size_t>(i)] * 4);
      continue;
    }
    for (int i = i0; i < i1; ++i, d += 4) {
      const Tinted t = Tint(s + columns[static_cast<size_t>(i)] * 4, tint, white);
      if (blend)
        Blend(d, t);
      else
        Store(d, t);
    }
  }
}

void FillTriangle(const PixelRows& dst, const PixelBox& clip, const RasterVertex& a,
                  const RasterVertex& b, const RasterVertex& c, const PixelRows& src, Rgba8 tint,
                  bool blend) {
  const RasterVertex* v[3] = {&a, &b, &c};
  std::sort(v, v + 3, [](const RasterVertex* p, const RasterVertex* q) { return p->y < q->y; });
  const RasterVertex &top = *v[0], &mid = *v[1], &bottom = *v[2];
  const int cx0 = std::max(0, clip.x0), cx1 = std::min(dst.width, clip.x1);
  const auto [py0, py1] = Covered(top.y, bottom.y, std::max(0, clip.y0),
                                  std::min(dst.height, clip.y1));
  if (py1 <= py0 || cx1 <= cx0) return;

  const bool textured = src.pixels && src.width > 0 && src.height > 0;
  // The texel coordinates as a plane over the screen.
  const double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (textured && std::fabs(det) < 1e-12) return;
  double dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;
  if (textured) {
    dudx = ((b.u - a.u) * (c.y - a.y) - (c.u - a.u) * (b.y - a.y)) / det;
    dudy = ((c.u - a.u) * (b.x - a.x) - (b.u - a.u) * (c.x - a.x)) / det;
    dvdx = ((b.v - a.v) * (c.y - a.y) - (c.v - a.v) * (b.y - a.y)) / det;
    dvdy = ((c.v - a.v) * (b.x - a.x) - (b.v - a.v) * (c.x - a.x)) / det;
  }
  const bool white = IsWhite(tint);
  const Tinted flat{tint.r, tint.g, tint.b, tint.a};
  for (int y = py0; y < py1; ++y) {
    const double yc = y + 0.5;
    const double xLong = EdgeX(top, bottom, yc);
    const double xShort = yc < mid.y ? EdgeX(top, mid, yc) : EdgeX(mid, bottom, yc);
    const auto [px0, px1] = Covered(std::min(xLong, xShort), std::max(xLong, xShort), cx0, cx1);
    if (px1 <= px0) continue;
    uint8_t* d = Row(dst, y) + px0 * 4;
    if (!textured) {
      for (int x = px0; x < px1; ++x, d += 4) {
        if (blend)
          Blend(d, flat);
        else
          Store(d, flat);
      }
      continue;
    }
    // Texel coordinates in 16.16 fixed point along the row.
    const double xc = px0 + 0.5;
    int64_t u = ToFixed(a.u + dudx * (xc - a.x) + dudy * (yc - a.y));
    int64_t w = ToFixed(a.v + dvdx * (xc - a.x) + dvdy * (yc - a.y));
    const int64_t du = ToFixed(dudx), dw = ToFixed(dvdx);
    const int64_t maxU = src.width - 1, maxV = src.height - 1;
    if (blend && white) {
      // A turned picture, as most are drawn: one texel fetch and blend a
      // pixel, nothing else in the loop.
      const uint8_t* texels = src.pixels;
      const std::ptrdiff_t pitch = src.pitch;
      for (int x = px0; x < px1; ++x, d += 4, u += du, w += dw) {
        const std::ptrdiff_t tu = std::clamp<int64_t>(u >> 16, 0, maxU);
        const std::ptrdiff_t tv = std::clamp<int64_t>(w >> 16, 0, maxV);
        const uint8_t* texel = texels + tv * pitch + tu * 4;
        if (texel[3] != 0) BlendTexel(d, texel);
      }
      continue;
    }
    for (int x = px0; x < px1; ++x, d += 4, u += du, w += dw) {
      const int tu = static_cast<int>(std::clamp<int64_t>(u >> 16, 0, maxU));
      const int tv = static_cast<int>(std::clamp<int64_t>(w >> 16, 0, maxV));
      const Tinted t = Tint(Row(src, tv) + tu * 4, tint, white);
      if (blend)
        Blend(d, t);
      else
        Store(d, t);
    }
  }
}

}  // namespace eng
