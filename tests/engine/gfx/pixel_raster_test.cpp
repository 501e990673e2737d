// The frame's own drawing routines: a blended picture made of two triangles
// is blended once everywhere (no seam drawn twice, no gap), nothing lands
// outside the clip or the frame whatever the coordinates, the blend is
// SDL's, a stretched piece of a texture never shows its neighbours, and
// the quick ways through a copy (runs of texels, skipped clear margins,
// repeated rows and fills) show what a texel a pixel would.
#include "engine/gfx/pixel_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace eng {
namespace {

// A frame of w x h pixels, all `fill`.
struct Frame {
  int w, h;
  std::vector<uint8_t> bytes;
  Frame(int w_, int h_, Rgba8 fill) : w(w_), h(h_), bytes(static_cast<size_t>(w_) * h_ * 4) {
    for (size_t i = 0; i < bytes.size(); i += 4) {
      bytes[i] = fill.r;
      bytes[i + 1] = fill.g;
      bytes[i + 2] = fill.b;
      bytes[i + 3] = fill.a;
    }
  }
  PixelRows rows() { return {bytes.data(), w, h, w * 4}; }
  Rgba8 at(int x, int y) const {
    const uint8_t* p = &bytes[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

bool Same(Rgba8 a, Rgba8 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
// Within `levels` in every channel (where rounding may differ).
bool Near(Rgba8 a, Rgba8 b, int levels) {
  auto close = [&](uint8_t x, uint8_t y) { return std::abs(int(x) - int(y)) <= levels; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}
std::string Str(Rgba8 c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a);
}

constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kHalfRed{255, 0, 0, 128};

TEST(PixelRasterTest, TwoTrianglesOfAQuadBlendEveryCoveredPixelExactlyOnce) {
  // Quads on fractional corners, straight, turned and thin: pixels are
  // either untouched or blended once, and the count of covered pixels is
  // the quad's area within its outline.
  struct Case {
    const char* what;
    RasterVertex a, b, c, d;  // corners in order around the quad
  };
  const Case cases[] = {
      {"straight on fractions", {10.3, 5.7, 0, 0}, {40.6, 5.7, 0, 0}, {40.6, 30.2, 0, 0},
       {10.3, 30.2, 0, 0}},
      {"turned", {30, 2.5, 0, 0}, {55.5, 20, 0, 0}, {33, 45.2, 0, 0}, {8.1, 24, 0, 0}},
      {"thin sliver", {5, 10, 0, 0}, {60, 12.4, 0, 0}, {60, 13.1, 0, 0}, {5, 10.7, 0, 0}},
  };
  const Rgba8 once{128, 0, 127, 255};  // half red over blue, blended once
  for (const Case& c : cases) {
    Frame f(64, 48, kBlue);
    const PixelBox all{0, 0, 64, 48};
    FillTriangle(f.rows(), all, c.a, c.b, c.c, {}, kHalfRed, true);
    FillTriangle(f.rows(), all, c.a, c.c, c.d, {}, kHalfRed, true);
    int covered = 0, wrong = 0;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        const Rgba8 p = f.at(x, y);
        if (Same(p, once))
          ++covered;
        else if (!Same(p, kBlue))
          ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c.what << ": pixels neither untouched nor blended once (first: "
                        << Str(f.at(0, 0)) << ")";
    // The shoelace area of the quad.
    const RasterVertex* q[4] = {&c.a, &c.b, &c.c, &c.d};
    double area = 0, perimeter = 0;
    for (int i = 0; i < 4; ++i) {
      const RasterVertex &p = *q[i], &n = *q[(i + 1) % 4];
      area += p.x * n.y - n.x * p.y;
      perimeter += std::hypot(n.x - p.x, n.y - p.y);
    }
    area = std::fabs(area) / 2;
    EXPECT_NEAR(covered, area, perimeter / 2 + 2) << c.what << ": covered pixels vs the area";
  }
}

TEST(PixelRasterTest, NothingLandsOutsideTheClipOrTheFrameWhateverTheCoordinates) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  uint8_t texels[4 * 4 * 4];
  for (uint8_t& t : texels) t = 200;
  const PixelRows tex{texels, 4, 4, 16};
  struct Case {
    const char* what;
    double x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"far larger than the frame", -1e7, -1e7, 1e7, 1e7},
      {"infinite", -inf, -inf, inf, inf},
      {"not a number", nan, 0, 30, nan},
      {"across the clip's corner", 5.5, 5.5, 14.5, 14.5},
  };
  const PixelBox clip{8, 8, 16, 12};
  for (const Case& c : cases) {
    Frame f(24, 20, kBlue);
    FillRectangle(f.rows(), clip, c.x0, c.y0, c.x1, c.y1, {255, 0, 0, 255});
    CopyStretched(f.rows(), clip, c.x0, c.y0, c.x1, c.y1, tex, 0, 0, 4, 4, {}, false);
    FillTriangle(f.rows(), clip, {c.x0, c.y0, 0, 0}, {c.x1, c.y0, 4, 0}, {c.x0, c.y1, 0, 4}, tex,
                 {}, true);
    int outside = 0;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x)
        if ((x < clip.x0 || x >= clip.x1 || y < clip.y0 || y >= clip.y1) && !Same(f.at(x, y), kBlue))
          ++outside;
    EXPECT_EQ(outside, 0) << c.what << ": pixels changed outside the clip";
  }
}

TEST(PixelRasterTest, BlendsAndTintsAsSdlDoes) {
  struct Case {
    const char* what;
    Rgba8 dst, color, want;
  };
  const Case cases[] = {
      {"half red over blue", kBlue, kHalfRed, {128, 0, 127, 255}},
      {"opaque replaces", kBlue, {10, 20, 30, 255}, {10, 20, 30, 255}},
      {"clear leaves it", kBlue, {255, 0, 0, 0}, kBlue},
      {"over a clear frame the alpha adds up", {0, 0, 0, 0}, {255, 255, 255, 64}, {64, 64, 64, 64}},
      {"a quarter over half", {200, 100, 50, 128}, {0, 255, 100, 64}, {150, 139, 63, 160}},
  };
  for (const Case& c : cases) {
    // As a flat fill, and as an untinted texel (blended two channels at a time).
    Frame fill(2, 2, c.dst), copy(2, 2, c.dst);
    FillRectangle(fill.rows(), {0, 0, 2, 2}, 0, 0, 2, 2, c.color);
    uint8_t texel[4] = {c.color.r, c.color.g, c.color.b, c.color.a};
    CopyStretched(copy.rows(), {0, 0, 2, 2}, 0, 0, 2, 2, {texel, 1, 1, 4}, 0, 0, 1, 1, {}, true);
    // Rounding each product or each sum: a level apart at most.
    EXPECT_TRUE(Near(fill.at(1, 1), c.want, 1)) << c.what << " (fill): want " << Str(c.want) << ", got "
                                             << Str(fill.at(1, 1));
    EXPECT_TRUE(Near(copy.at(1, 1), c.want, 1)) << c.what << " (texel): want " << Str(c.want) << ", got "
                                             << Str(copy.at(1, 1));
  }
  // A tinted texel: white times the tint, blended.
  uint8_t white[4] = {255, 255, 255, 255};
  Frame f(2, 2, kBlue);
  CopyStretched(f.rows(), {0, 0, 2, 2}, 0, 0, 2, 2, {white, 1, 1, 4}, 0, 0, 1, 1, kHalfRed, true);
  EXPECT_TRUE(Same(f.at(0, 0), (Rgba8{128, 0, 127, 255}))) << "got " << Str(f.at(0, 0));
}

TEST(PixelRasterTest, AStretchedPieceShowsOnlyItsOwnTexels) {
  // A 3x1 texture red | green | blue; the middle texel alone, stretched
  // over 10 pixels from fractional edges, shows green and only green.
  uint8_t texels[12] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
  const PixelRows tex{texels, 3, 1, 12};
  Frame f(16, 4, {0, 0, 0, 255});
  CopyStretched(f.rows(), {0, 0, 16, 4}, 2.4, 0, 12.6, 4, tex, 1, 0, 2, 1, {}, false);
  for (int x = 2; x < 13; ++x)
    EXPECT_TRUE(Same(f.at(x, 1), (Rgba8{0, 255, 0, 255})) || Same(f.at(x, 1), (Rgba8{0, 0, 0, 255})))
        << "pixel " << x << ": want green (or untouched at the edges), got " << Str(f.at(x, 1));
  EXPECT_TRUE(Same(f.at(7, 1), (Rgba8{0, 255, 0, 255}))) << "the middle is green";
}

// A texture of w x h texels, each a colour of its own, with a clear margin
// of `margin` texels left and right and a row of half alpha below it.
struct Texture {
  int w, h;
  std::vector<uint8_t> texels;
  std::vector<uint16_t> shown;
  Texture(int w_, int h_, int margin) : w(w_), h(h_), texels(static_cast<size_t>(w_) * h_ * 4) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* t = &texels[(static_cast<size_t>(y) * w + x) * 4];
        t[0] = static_cast<uint8_t>(x * 7);
        t[1] = static_cast<uint8_t>(y * 11);
        t[2] = static_cast<uint8_t>(x + y);
        const bool clear = x < margin || x >= w - margin || (margin > 0 && y == 0);
        t[3] = clear ? 0 : (y == 1 ? 128 : 255);
      }
    ShownSpans(rows(), shown);
  }
  PixelRows rows() { return {texels.data(), w, h, w * 4}; }
  Rgba8 at(int x, int y) const {
    const uint8_t* p = &texels[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

TEST(PixelRasterTest, ShownSpansBoundTheTexelsWithAnyAlpha) {
  Texture t(10, 4, 3);
  const std::vector<uint16_t> want = {0, 0, 3, 7, 3, 7, 3, 7};
  EXPECT_EQ(t.shown, want) << "row 0 clear; the others texels 3..6";
  Texture full(5, 2, 0);
  EXPECT_EQ(full.shown, (std::vector<uint16_t>{0, 5, 0, 5}));
}

TEST(PixelRasterTest, ACopyAtAnyScaleShowsTheTexelUnderEachPixelsCentre) {
  // Each case is drawn twice over a blue frame, stored and blended, with
  // the texture's clear margins measured; every covered pixel must show the
  // texel its centre falls on (blended over blue where the texel is not
  // opaque), and every other pixel stay blue.
  struct Case {
    const char* what;
    int texW, texH, margin;
    double x0, y0, x1, y1;  // where the whole texture is drawn
    PixelBox clip;
  };
  const Case cases[] = {
      {"its own size", 40, 6, 0, 3, 2, 43, 8, {0, 0, 64, 16}},
      {"a little larger, as a fitted background", 60, 6, 0, 0, 0, 64, 6.4, {0, 0, 64, 16}},
      {"a little smaller", 64, 6, 0, 0.3, 0, 60.3, 5.6, {0, 0, 64, 16}},
      {"half its size", 64, 8, 5, 1, 1, 33, 5, {0, 0, 64, 16}},
      {"twice its size, zoomed in", 20, 5, 2, -3.5, 0, 36.5, 10, {0, 0, 64, 16}},
      {"three and a third times", 9, 4, 1, 2, 1, 32, 14.3, {0, 0, 64, 16}},
      {"cut by the clip", 64, 8, 6, -10, -2, 70, 14, {5, 3, 50, 11}},
  };
  for (const Case& c : cases) {
    for (const bool blend : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (blend ? ", blended" : ", stored"));
      Texture tex(c.texW, c.texH, blend ? c.margin : 0);
      Frame f(64, 16, kBlue);
      CopyStretched(f.rows(), c.clip, c.x0, c.y0, c.x1, c.y1, tex.rows(), 0, 0, c.texW, c.texH, {}, blend);
      int wrong = 0;
      std::string first;
      for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
          const double cx = x + 0.5, cy = y + 0.5;
          const bool covered = cx >= c.x0 && cx < c.x1 && cy >= c.y0 && cy < c.y1 && x >= c.clip.x0 &&
                               x < c.clip.x1 && y >= c.clip.y0 && y < c.clip.y1;
          Rgba8 want = kBlue;
          if (covered) {
            const int tx = std::min(c.texW - 1, static_cast<int>((cx - c.x0) / (c.x1 - c.x0) * c.texW));
            const int ty = std::min(c.texH - 1, static_cast<int>((cy - c.y0) / (c.y1 - c.y0) * c.texH));
            const Rgba8 t = tex.at(tx, ty);
            if (!blend || t.a == 255)
              want = t;
            else if (t.a > 0)
              want = {static_cast<uint8_t>((t.r * t.a + 127) / 255), static_cast<uint8_t>((t.g * t.a + 127) / 255),
                      static_cast<uint8_t>((t.b * t.a + 255 * (255 - t.a) + 127) / 255), 255};
          }
          if (!Near(f.at(x, y), want, 1) && wrong++ == 0)
            first = "pixel " + std::to_string(x) + "," + std::to_string(y) + ": want " + Str(want) + ", got " +
                    Str(f.at(x, y));
        }
      EXPECT_EQ(wrong, 0) << "pixels not showing the texel under their centre; the first: " << first;
    }
  }
}

TEST(PixelRasterTest, AnOpaqueFillCoversEveryRowOfItsRectangleAndNoMore) {
  Frame f(12, 8, kBlue);
  const Rgba8 green{0, 200, 0, 255};
  FillRectangle(f.rows(), {0, 0, 10, 8}, 2.5, 1, 14, 6.5, green);
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      const bool inside = x >= 2 && x < 10 && y >= 1 && y < 6;
      EXPECT_TRUE(Same(f.at(x, y), inside ? green : kBlue))
          << "pixel " << x << "," << y << ": want " << (inside ? "green" : "blue") << ", got " << Str(f.at(x, y));
    }
}

}  // namespace
}  // namespace eng
