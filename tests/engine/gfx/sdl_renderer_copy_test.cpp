// Straight pictures drawn as copies must look as they did drawn as SDL
// triangles: the same pixels within rounding at any zoom, under clips that
// cut texels, nine-sliced, tinted and blended; turned and mirrored ones
// drawn by the renderer's own triangles likewise; corners in differing
// colours still go through SDL's triangles unchanged. And a picture as large as the screen must
// come out in one piece (SDL's triangle filler overflows on triangles that
// large and draws the half below the diagonal wrong).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "engine/gfx/sdl_renderer.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/headless_platform.h"

namespace eng {
namespace {

// A texture whose every texel differs from its neighbours by one level in
// red (across) and green (up): the triangle filler itself lands up to a
// texel off (it spreads a picture over one texel fewer than it has), so
// only a smooth picture can be compared with it; a picture turned, flipped
// or taken from the wrong part of the texture still differs by far more.
// `alpha` fades it across when set.
Image Gradient(int w, int h, bool alpha) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float a = alpha ? 0.35f + 0.6f * x / (w - 1) : 1.0f;
      img.Set(x, y, {(60 + x) / 255.0f, (40 + y) / 255.0f, 0.4f, a});
    }
  return img;
}

struct Diff {
  int inside = 0;  // the largest channel difference well inside `area`
  int edge = 0;    // pixels near the edges of `area` differing by more than 2
};

// Compares two shots: where `inside` holds for a pixel centre (screen
// pixels, y up) every channel, elsewhere how many pixels differ (where
// edges fall).
Diff Compare(const Image& a, const Image& b, const std::function<bool(float, float)>& inside) {
  Diff d;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const size_t i = static_cast<size_t>(a.OffsetOf(x, y));
      int m = 0;
      for (int c = 0; c < 4; ++c) m = std::max(m, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
      if (inside(x + 0.5f, y + 0.5f))
        d.inside = std::max(d.inside, m);
      else if (m > 2)
        ++d.edge;
    }
  return d;
}

// The same, "inside" meaning more than two pixels within any of `areas`.
Diff Compare(const Image& a, const Image& b, const std::vector<Rect>& areas) {
  return Compare(a, b, [&](float px, float py) {
    return std::any_of(areas.begin(), areas.end(), [&](const Rect& r) {
      return px > r.x + 2 && px < r.x + r.width - 2 && py > r.y + 2 && py < r.y + r.height - 2;
    });
  });
}

// Whether a point lies more than `margin` pixels inside a convex quad
// (either winding).
bool WellInside(const Quad& q, float px, float py, float margin) {
  const Vec2 c[4] = {q.bl, q.br, q.tr, q.tl};
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const Vec2 a = c[i], b = c[(i + 1) % 4];
    const float len = Vec2::Distance(a, b);
    const float cross = ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) / len;
    if (std::fabs(cross) <= margin) return false;
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

// Pixels within two of the rectangle's outline: where coverage may differ.
int Outline(const Rect& r) { return static_cast<int>(4 * 2 * (r.width + r.height)); }

class SdlRendererCopyTest : public ::testing::Test {
 protected:
  void Open(int w, int h) {
    PlatformConfig c;
    c.width = w;
    c.height = h;
    ASSERT_TRUE(platform.Init(c));
  }
  SdlRenderer& r() { return static_cast<SdlRenderer&>(platform.renderer()); }

  // What `draw` paints over a teal background, as triangles and as the
  // renderer draws it now.
  std::pair<Image, Image> Both(const std::function<void()>& draw) {
    Image shots[2];
    for (bool geometry : {true, false}) {
      r().SetGeometryOnly(geometry);
      r().Clear({0.1f, 0.5f, 0.5f, 1});
      draw();
      shots[geometry ? 0 : 1] = r().ReadPixels();
    }
    r().SetGeometryOnly(false);
    return {std::move(shots[0]), std::move(shots[1])};
  }

  HeadlessPlatform platform;
};

TEST_F(SdlRendererCopyTest, StraightPicturesMatchTheTrianglesAtEveryZoomAndClip) {
  Open(200, 150);
  auto opaque = r().CreateTexture(Gradient(40, 30, false), false);
  auto faded = r().CreateTexture(Gradient(40, 30, true), false);
  ASSERT_TRUE(opaque && faded);
  struct Case {
    const char* what;
    const Texture* texture;
    Rect dest;                   // screen pixels, y up
    UvRect uv;                   // the part of the texture shown
    Color tint;
    std::optional<Rect> clip;    // a mask's clip, if any
  };
  const UvRect whole{};
  const UvRect middle{0.25f, 0.8f, 0.75f, 0.2f};  // texels 10..30 x 6..24
  const Case cases[] = {
      {"zoom 1, whole pixels", opaque.get(), {20, 30, 40, 30}, whole, Color::White(), {}},
      {"zoom 1, half a pixel off", opaque.get(), {20.5f, 30.5f, 40, 30}, whole, Color::White(), {}},
      {"zoom 2", opaque.get(), {13.25f, 7.75f, 80, 60}, whole, Color::White(), {}},
      {"zoom 3", opaque.get(), {-10.4f, 2.6f, 120, 90}, whole, Color::White(), {}},
      {"zoom 3, partly off the screen", opaque.get(), {100.3f, 90.2f, 120, 90}, whole, Color::White(), {}},
      {"zoom 2.5 cut by a mask mid-texel", opaque.get(), {11.3f, 9.1f, 100, 75}, whole,
       Color::White(), Rect{31, 22, 57, 41}},
      {"part of the texture at zoom 2", opaque.get(), {30.6f, 20.2f, 40, 36}, middle, Color::White(), {}},
      {"tinted, half transparent", opaque.get(), {20.5f, 10, 80, 60}, whole, {1, 0.6f, 0.3f, 0.5f}, {}},
      {"texture with alpha, zoom 3", faded.get(), {5, 5, 120, 90}, whole, Color::White(), {}},
      {"shrunk to a third", opaque.get(), {50.2f, 60.7f, 13.3f, 10}, whole, Color::White(), {}},
  };
  for (const Case& c : cases) {
    auto [triangles, copies] = Both([&] {
      if (c.clip) r().PushClipRect(*c.clip);
      Mesh mesh;
      AppendQuad(mesh, Quad::FromRect(c.dest), c.uv, c.tint);
      mesh.Draw(r(), c.texture);
      if (c.clip) r().PopClipRect();
    });
    Rect area = IntersectRects(c.dest, {0, 0, 200, 150});
    if (c.clip) area = IntersectRects(area, *c.clip);
    const Diff d = Compare(triangles, copies, {area});
    // SDL's copy blender rounds a level or two differently from its
    // triangle blender; an opaque copy only where a texel edge falls.
    const bool blended = c.tint.a < 1 || c.texture == faded.get();
    EXPECT_LE(d.inside, blended ? 4 : 2) << c.what;
    EXPECT_LE(d.edge, Outline(area)) << c.what;
  }
}

// Where the triangles are a texel out, copies on whole pixels are exact:
// every pixel shows the texel under its centre, also where a mask cuts a
// texel (the cut texel is copied on its own, so the rest does not shift).
// A picture with clear margins skips them and shows the same.
TEST_F(SdlRendererCopyTest, WholePixelCopiesShowTheTexelUnderEveryPixel) {
  Open(200, 150);
  Image opaque(8, 6), margins(8, 6);  // every texel its own colour
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      opaque.Set(x, y, {x * 30 / 255.0f, y * 40 / 255.0f, 0.5f, 1});
      // Clear margins of one or two texels on every other row, and a clear row.
      const bool clear = y == 2 || (y % 2 == 1 && (x == 0 || x >= 6));
      margins.Set(x, y, clear ? Color::Clear() : opaque.At(x, y));
    }
  struct Case {
    const char* what;
    int zoom;
    std::optional<Rect> clip;
  };
  const Case cases[] = {{"zoom 1", 1, {}},
                        {"zoom 2", 2, {}},
                        {"zoom 3", 3, {}},
                        {"zoom 3 cut mid-texel on every side", 3, Rect{14, 12, 13, 10}},
                        {"zoom 2 cut mid-texel on the left", 2, Rect{13, 0, 200, 150}}};
  for (const Image* texels : {&opaque, &margins}) {
    SCOPED_TRACE(texels == &opaque ? "opaque" : "with clear margins");
    auto tex = r().CreateTexture(*texels, false);
    ASSERT_TRUE(tex);
    for (const Case& c : cases) {
      r().Clear(Color::Black());
      const Rect dest{10, 10, 8.0f * c.zoom, 6.0f * c.zoom};
      if (c.clip) r().PushClipRect(*c.clip);
      Mesh mesh;
      AppendQuad(mesh, Quad::FromRect(dest), {}, Color::White());
      mesh.Draw(r(), tex.get());
      if (c.clip) r().PopClipRect();
      const Image shot = r().ReadPixels();
      const Rect shown = c.clip ? IntersectRects(dest, *c.clip) : dest;
      int wrong = 0;
      for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
          const bool in = x >= shown.x && x < shown.x + shown.width && y >= shown.y &&
                          y < shown.y + shown.height;
          const Color texel = in ? texels->At((x - 10) / c.zoom, (y - 10) / c.zoom) : Color::Clear();
          const Color want = texel.a > 0 ? texel : Color::Black();
          if (shot.At(x, y) != want) ++wrong;
        }
      EXPECT_EQ(wrong, 0) << c.what << ": pixels not showing the texel under their centre";
    }
  }
}

// The accelerated renderer's copies (placed exactly, clipped by the GPU)
// drawn here by the software renderer, which cuts them to whole pixels
// itself: the right texels in the right place, within a pixel.
TEST_F(SdlRendererCopyTest, ExactlyPlacedCopiesShowTheSamePicture) {
  Open(200, 150);
  r().SetWholePixelCopies(false);
  auto tex = r().CreateTexture(Gradient(40, 30, true), false);
  ASSERT_TRUE(tex);
  struct Case {
    const char* what;
    Rect dest;
    UvRect uv;
    std::optional<Rect> clip;
  };
  const Case cases[] = {
      {"zoom 2", {13.25f, 7.75f, 80, 60}, {}, {}},
      {"zoom 3 past the screen's edges", {-10.4f, 2.6f, 240, 180}, {}, {}},
      {"part of the texture, under a mask", {30.6f, 20.2f, 80, 72}, {0.25f, 0.8f, 0.75f, 0.2f},
       Rect{41, 33, 50, 40}},
  };
  for (const Case& c : cases) {
    auto [triangles, copies] = Both([&] {
      if (c.clip) r().PushClipRect(*c.clip);
      Mesh mesh;
      AppendQuad(mesh, Quad::FromRect(c.dest), c.uv, Color::White());
      mesh.Draw(r(), tex.get());
      if (c.clip) r().PopClipRect();
    });
    Rect area = IntersectRects(c.dest, {0, 0, 200, 150});
    if (c.clip) area = IntersectRects(area, *c.clip);
    const Diff d = Compare(triangles, copies, {area});
    EXPECT_LE(d.inside, 6) << c.what;
    EXPECT_LE(d.edge, Outline(area)) << c.what;
  }
}

TEST_F(SdlRendererCopyTest, NineSlicedPicturesMatchTheTriangles) {
  Open(200, 150);
  auto tex = r().CreateTexture(Gradient(30, 30, true), false);
  ASSERT_TRUE(tex);
  Sprite sprite = *Sprite::FromTexture(tex);
  sprite.border = {6, 8, 7, 5};
  struct Case {
    const char* what;
    Rect dest;
    float borderScale;
    bool fillCenter;
  };
  const Case cases[] = {
      {"stretched wide", {10.5f, 20.25f, 170, 40}, 1, true},
      {"borders at zoom 2", {20, 10, 150, 120}, 2, true},
      {"borders at zoom 3, no centre", {5.7f, 5.3f, 180, 130}, 3, false},
      {"squeezed below its borders", {60.4f, 60.6f, 9, 11}, 1, true},
  };
  for (const Case& c : cases) {
    auto [triangles, copies] = Both([&] {
      Mesh mesh;
      AppendNineSlice(mesh, sprite, Quad::FromRect(c.dest), Color::White(), c.borderScale,
                      c.fillCenter);
      mesh.Draw(r(), tex.get());
    });
    // Every cell is compared inside; its outline is an edge.
    const NineSliceLayout n = ComputeNineSlice(sprite, c.dest.width, c.dest.height, c.borderScale);
    std::vector<Rect> cells;
    int outline = 0;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        if (i == 1 && j == 1 && !c.fillCenter) continue;
        const Rect cell{c.dest.x + n.xs[i], c.dest.y + n.ys[j], n.xs[i + 1] - n.xs[i],
                        n.ys[j + 1] - n.ys[j]};
        cells.push_back(cell);
        outline += Outline(cell);
      }
    const Diff d = Compare(triangles, copies, cells);
    EXPECT_LE(d.inside, 4) << c.what << " (a blended texture)";
    EXPECT_LE(d.edge, outline) << c.what;
  }
}

// Turned and mirrored pictures are drawn into the frame by the renderer's
// own triangles: the same picture as SDL's within rounding, and a blended
// one blended once along the diagonal its two triangles share. Corners in
// different colours still go through SDL unchanged.
TEST_F(SdlRendererCopyTest, TurnedAndMirroredQuadsMatchTheTriangles) {
  Open(200, 150);
  auto opaque = r().CreateTexture(Gradient(40, 30, false), false);
  auto faded = r().CreateTexture(Gradient(40, 30, true), false);
  ASSERT_TRUE(opaque && faded);
  const Rect local{-40, -30, 80, 60};
  Quad flipped = Quad::FromRect({30, 30, 80, 60});
  std::swap(flipped.bl, flipped.br);
  std::swap(flipped.tl, flipped.tr);
  const Quad turned30 = Quad::Transformed(Affine::TRS({100, 75, 0}, 30, {1, 1}), local);
  struct Case {
    const char* what;
    const Texture* texture;
    Quad dest;
    Color tint;
    std::optional<Rect> clip;
    std::optional<Quad> reference;  // what SDL draws right where it draws `dest` wrong
  };
  // SDL takes a quad turned by exactly 90 degrees for a copy and turns it
  // the wrong way: its triangles a hair off 90 degrees are the reference.
  const Case cases[] = {
      {"turned 30 degrees", opaque.get(), turned30, Color::White(), {}, {}},
      {"turned 90 degrees", opaque.get(),
       Quad::Transformed(Affine::TRS({100, 75, 0}, 90, {1, 1}), local), Color::White(), {},
       Quad::Transformed(Affine::TRS({100, 75, 0}, 89.95f, {1, 1}), local)},
      {"turned 200 degrees, zoom 2.5", opaque.get(),
       Quad::Transformed(Affine::TRS({90, 70, 0}, 200, {2.5f, 2.5f}), local), Color::White(), {}},
      {"mirrored", opaque.get(), flipped, Color::White(), {}},
      {"turned, texture with alpha, tinted half transparent", faded.get(), turned30,
       {1, 0.6f, 0.3f, 0.5f}, {}},
      {"turned, cut by a mask", opaque.get(), turned30, Color::White(), Rect{70.4f, 40.6f, 60, 50}},
      {"turned, partly off the screen", faded.get(),
       Quad::Transformed(Affine::TRS({190, 140, 0}, 33, {1.5f, 1.5f}), local), Color::White(), {}},
  };
  for (const Case& c : cases) {
    auto draw = [&](const Quad& dest) {
      if (c.clip) r().PushClipRect(*c.clip);
      Mesh mesh;
      AppendQuad(mesh, dest, {}, c.tint);
      mesh.Draw(r(), c.texture);
      if (c.clip) r().PopClipRect();
    };
    auto [triangles, now] = Both([&] { draw(c.dest); });
    if (c.reference) triangles = Both([&] { draw(*c.reference); }).first;
    const Diff d = Compare(triangles, now, [&](float px, float py) {
      if (c.clip && !(px > c.clip->x + 2 && px < c.clip->x + c.clip->width - 2 &&
                      py > c.clip->y + 2 && py < c.clip->y + c.clip->height - 2))
        return false;
      return WellInside(c.dest, px, py, 2);
    });
    // SDL's filler spreads a picture over one texel fewer than it has: a
    // level of the gradient; its blender rounds a level or two apart.
    const bool blended = c.tint.a < 1 || c.texture == faded.get();
    EXPECT_LE(d.inside, blended ? 6 : 3) << c.what << ": largest difference well inside";
    const float perimeter = 2 * (c.dest.Width() + c.dest.Height());
    EXPECT_LE(d.edge, static_cast<int>(8 * perimeter)) << c.what << ": pixels differing at the edges";
  }

  // Shaded corners: SDL's triangles, exactly as before.
  auto [triangles, now] = Both([&] {
    Mesh mesh;
    AppendQuad(mesh, Quad::FromRect({30, 30, 80, 60}), {}, Color::White());
    mesh.vertices[2].color = {1, 0, 0, 1};
    mesh.Draw(r(), opaque.get());
  });
  EXPECT_EQ(triangles.rgba, now.rgba) << "a quad with one corner tinted is drawn as before";
}

TEST_F(SdlRendererCopyTest, FlatRectanglesFillAsTheTrianglesDid) {
  Open(200, 150);
  struct Case {
    const char* what;
    Rect rect;
    Color color;
  };
  const Case cases[] = {
      {"opaque on whole pixels", {10, 20, 50, 40}, {0.9f, 0.2f, 0.1f, 1}},
      {"opaque on fractions", {10.4f, 20.6f, 50.3f, 40.5f}, {0.9f, 0.2f, 0.1f, 1}},
      {"opaque, wider than the screen", {-30.5f, 20.6f, 260, 40.5f}, {0.9f, 0.2f, 0.1f, 1}},
      {"half transparent", {30.5f, 10, 100, 90}, {0.2f, 0.3f, 0.9f, 0.5f}},
  };
  for (const Case& c : cases) {
    auto [triangles, fills] = Both([&] { r().FillRect(c.rect, c.color); });
    const Diff d = Compare(triangles, fills, {c.rect});
    EXPECT_LE(d.inside, 2) << c.what;
    EXPECT_LE(d.edge, Outline(c.rect)) << c.what;
  }
}

// The seam: a picture as large as a phone or tablet screen in one colour,
// framed by a one-texel red ring that sits just off the screen. Every screen
// pixel must show the picture's colour. (SDL's triangle filler multiplies a
// texel coordinate by the triangle's area in an int; at these sizes that
// overflows and the lower triangle samples the wrong texels.)
TEST_F(SdlRendererCopyTest, ScreenSizedPictureIsOneColourEverywhere) {
  const Color teal{0.1f, 0.6f, 0.55f, 1};
  struct Case {
    const char* what;
    int w, h;
  };
  const Case cases[] = {{"phone", 1280, 720}, {"tablet", 2048, 1536}};
  for (const Case& c : cases) {
    platform.Shutdown();
    Open(c.w, c.h);
    Image picture(c.w + 8, c.h + 8, {1, 0, 0, 1});
    for (int y = 1; y < picture.height - 1; ++y)
      for (int x = 1; x < picture.width - 1; ++x) picture.Set(x, y, teal);
    auto tex = r().CreateTexture(picture, false);
    ASSERT_TRUE(tex) << c.what;
    r().Clear(Color::Black());
    Mesh mesh;
    AppendQuad(mesh, Quad::FromRect({-4, -4, c.w + 8.0f, c.h + 8.0f}), {}, Color::White());
    mesh.Draw(r(), tex.get());
    const Image shot = r().ReadPixels();
    ASSERT_EQ(shot.size(), (PixelSize{c.w, c.h})) << c.what;
    const Color want = picture.At(4, 4);  // the colour as stored
    int wrong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        if (shot.At(x, y) != want) ++wrong;
    EXPECT_EQ(wrong, 0) << c.what << ": every pixel in the picture's colour";
  }
}

}  // namespace
}  // namespace eng
