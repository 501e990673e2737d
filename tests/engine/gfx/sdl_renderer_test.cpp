// Drawing through the SDL backend on the headless software surface: the y-up
// flip, texture orientation, tinting, blending, clips and texture lifetime.
#include "engine/gfx/sdl_renderer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/log.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/headless_platform.h"

namespace eng {
namespace {

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

std::string Str(Color c) {
  return fmt::format("({:.3f} {:.3f} {:.3f} {:.3f})", c.r, c.g, c.b, c.a);
}

::testing::AssertionResult Near(Color got, Color want, float tol = 2.5f / 255) {
  // Alpha counts as well. The default tolerance is two and a half levels of 255, room for 8-bit
  // rounding: 0.5 stored as 128 reads back as 0.502.
  if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol &&
      std::fabs(got.b - want.b) <= tol && std::fabs(got.a - want.a) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << Str(want) << ", got " << Str(got);
}

class SdlRendererTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use r() without
  // checking the platform.
  void SetUp() override {
    PlatformConfig c;
    c.width = 100;
    c.height = 80;
    ASSERT_TRUE(platform.Init(c));
  }
  Renderer& r() { return platform.renderer(); }
  HeadlessPlatform platform;
};

TEST_F(SdlRendererTest, RedQuadLandsWhereYUpSaysAndTheRowsAreFlipped) {
  EXPECT_EQ(r().OutputSize(), (PixelSize{100, 80}));
  r().Clear(Color::Black());
  r().FillRect({10, 5, 30, 20}, kRed);  // x 10..40, y 5..25: near the BOTTOM of the output
  Image img = r().ReadPixels();
  ASSERT_EQ(img.size(), (PixelSize{100, 80}));

  struct Case {
    int x, y;
    Color want;
  };
  // The first three lie near two corners and in the middle, the next four just outside each side,
  // and (25, 65) is where the rectangle would show if y ran down.
  const Case cases[] = {{11, 6, kRed},           {38, 23, kRed},          {25, 15, kRed},
                        {8, 15, Color::Black()}, {42, 15, Color::Black()}, {25, 3, Color::Black()},
                        {25, 27, Color::Black()}, {25, 65, Color::Black()}};
  for (const Case& c : cases)
    EXPECT_TRUE(Near(img.At(c.x, c.y), c.want)) << "pixel (" << c.x << "," << c.y << ") y-up";

  // Raw memory is top row first, so the red rows sit near the END of it.
  auto redAtRow = [&](int rowFromTop) { return img.rgba[(rowFromTop * 100 + 25) * 4] == 255; };
  // Four bytes per pixel, 100 pixels per row; column 25 runs through the rectangle, and the red
  // byte alone tells red from black.
  EXPECT_TRUE(redAtRow(80 - 1 - 15)) << "y = 15 from the bottom is memory row 64";
  EXPECT_FALSE(redAtRow(15)) << "memory row 15 is near the top of the picture and must be black";
}

TEST_F(SdlRendererTest, ScreenshotPngMatchesReadPixels) {
  r().Clear(kBlue);
  r().FillRect({0, 0, 50, 10}, kRed);
  auto dir = std::filesystem::path(::testing::TempDir()) / "ha_renderer_shot";
  std::string file = (dir / "sub" / "shot.png").string();
  ASSERT_TRUE(r().SavePng(file)) << "SavePng should create the missing folders";
  std::optional<Image> back = DecodeImageFile(file);
  ASSERT_TRUE(back.has_value());
  Image now = r().ReadPixels();
  ASSERT_EQ(back->size(), now.size());
  // PNG is lossless, so the bytes can be compared exactly. The two probes after it tie the picture
  // to y-up, which two equally flipped images would not show.
  EXPECT_EQ(back->rgba, now.rgba) << "the PNG must hold exactly what ReadPixels read";
  EXPECT_TRUE(Near(back->At(5, 5), kRed));
  EXPECT_TRUE(Near(back->At(5, 75), kBlue));
  std::filesystem::remove_all(dir);
}

// A 4x4 texture of 2x2 blocks given top row first: red green / blue white.
// (SDL's software triangle filler samples 2x2 textures wrongly, so 4x4.)
std::shared_ptr<Texture> Checker(Renderer& r, bool keep) {
  const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255},
                blue[4] = {0, 0, 255, 255}, white[4] = {255, 255, 255, 255};
  std::vector<uint8_t> px;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      // Row 0 is the top, so in y-up terms blue is at the lower left and green at the upper right.
      const uint8_t* c = row < 2 ? (col < 2 ? red : green) : (col < 2 ? blue : white);
      px.insert(px.end(), c, c + 4);
    }
  return r.CreateTexture(4, 4, px.data(), keep);
}

TEST_F(SdlRendererTest, TextureTopRowShowsAtTheTopAndPixelAtIsLowerLeft) {
  auto tex = Checker(r(), true);
  ASSERT_TRUE(tex);
  ASSERT_TRUE(tex->Readable());
  EXPECT_TRUE(Near(tex->PixelAt(0, 0), kBlue)) << "PixelAt(0,0) is the lower-left texel";
  EXPECT_TRUE(Near(tex->PixelAt(3, 3), kGreen)) << "PixelAt(3,3) is the upper-right texel";
  EXPECT_TRUE(Near(tex->PixelAt(0, 3), kRed)) << "PixelAt(0,3) is the upper-left texel";
  // Column 4 is one past the last: the answer is transparent, neither wrapped nor clamped to the
  // edge texel.
  EXPECT_TRUE(Near(tex->PixelAt(4, 0), Color::Clear())) << "outside the texture";

  r().Clear(Color::Black());
  Mesh mesh;
  // Ten pixels per texel, so the probes at 5 and 35 fall in the middle of the corner texels, away
  // from the seams between colours.
  AppendSpriteQuad(mesh, *Sprite::FromTexture(tex), Quad::FromRect({0, 0, 40, 40}), Color::White());
  mesh.Draw(r(), tex.get());
  Image img = r().ReadPixels();
  EXPECT_TRUE(Near(img.At(5, 35), kRed)) << "upper-left quarter";
  EXPECT_TRUE(Near(img.At(35, 35), kGreen)) << "upper-right quarter";
  EXPECT_TRUE(Near(img.At(5, 5), kBlue)) << "lower-left quarter";
  EXPECT_TRUE(Near(img.At(35, 5), Color::White())) << "lower-right quarter";

  auto unread = Checker(r(), false);
  EXPECT_FALSE(unread->Readable());
  EXPECT_EQ(unread->PixelAt(0, 0), Color::Clear());
}

TEST_F(SdlRendererTest, TextureSubRectangleOnThirdsTakesOnlyItsOwnTexels) {
  // 9x9, top row first: three rows red, three green, three blue.
  std::vector<uint8_t> px;
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 9; ++col) {
      const uint8_t c[4] = {uint8_t(row < 3 ? 255 : 0), uint8_t(row >= 3 && row < 6 ? 255 : 0),
                            uint8_t(row >= 6 ? 255 : 0), 255};
      px.insert(px.end(), c, c + 4);
    }
  auto tex = r().CreateTexture(9, 9, px.data(), false);
  ASSERT_TRUE(tex);
  // The middle rows as nine-slicing computes them: 1 - 6/9 lands a rounding
  // error below texel 3.
  const float vTop = 1 - 6 / 9.0f, vBottom = 1 - 3 / 9.0f;
  // Rounded down, this edge would be texel row 2, the last red one, and red would bleed into the
  // top of the quad. An exact 3 would hide that.
  ASSERT_LT(vTop * 9, 3.0f) << "the fixture needs the rounding error";
  r().Clear(Color::Black());
  Mesh mesh;
  // v counts from the texture's top: the quad's lower edge takes 6/9 and its upper edge 3/9, which
  // are texel rows 3 to 5. Each texel row covers 16 pixels of height, so a wrong one shows
  // clearly.
  AppendQuad(mesh, Quad::FromRect({10, 10, 6, 48}), {0, vBottom, 1 / 3.0f, vTop}, Color::White());
  mesh.Draw(r(), tex.get());
  Image img = r().ReadPixels();
  for (int y = 10; y < 58; ++y)
    ASSERT_TRUE(Near(img.At(12, y), kGreen)) << "row " << y << " stretched from the green band only";
}

TEST_F(SdlRendererTest, VertexColourTintsAndAlphaBlendsStraight) {
  const uint8_t white[4] = {255, 255, 255, 255};
  auto tex = r().CreateTexture(1, 1, white, false);
  r().Clear(kBlue);
  Mesh tinted;
  AppendQuad(tinted, Quad::FromRect({0, 0, 20, 20}), {}, {1, 0.5f, 0, 1});
  tinted.Draw(r(), tex.get());
  r().FillRect({50, 0, 20, 20}, {1, 0, 0, 0.5f});
  Image img = r().ReadPixels();
  EXPECT_TRUE(Near(img.At(10, 10), {1, 0.5f, 0, 1}, 3.0f / 255)) << "white texture times orange";
  // Straight alpha: 0.5 times red plus 0.5 times blue gives (0.5, 0, 0.5), and over the opaque
  // background alpha stays 0.5 + 0.5 = 1.
  EXPECT_TRUE(Near(img.At(60, 10), {0.5f, 0, 0.5f, 1}, 3.0f / 255))
      << "half-transparent red over blue";
}

TEST_F(SdlRendererTest, RotatedQuadCoversTheRotatedArea) {
  r().Clear(Color::Black());
  // A 60x10 bar around (50, 40) turned 90 degrees becomes 10 wide, 60 tall.
  Affine m = Affine::TRS({50, 40, 0}, 90, {1, 1});
  Mesh mesh;
  // The turned bar spans x 45 to 55 and y 10 to 70. The probe at (70, 40) lies within the unturned
  // bar's x 20 to 80 and y 35 to 45, so a lost rotation fails it.
  AppendQuad(mesh, Quad::Transformed(m, {-30, -5, 60, 10}), {}, kGreen);
  mesh.Draw(r(), nullptr);
  Image img = r().ReadPixels();
  EXPECT_TRUE(Near(img.At(50, 65), kGreen)) << "inside the turned bar, above the centre";
  EXPECT_TRUE(Near(img.At(50, 15), kGreen)) << "inside the turned bar, below the centre";
  EXPECT_TRUE(Near(img.At(70, 40), Color::Black())) << "where the unturned bar would be";
}

TEST_F(SdlRendererTest, NestedClipsIntersectAndPopRestores) {
  struct Step {
    const char* what;
    std::vector<Rect> pushes;
    Rect wantClip;
    std::vector<std::pair<Vec2, bool>> probes;  // point, painted?
  };
  // The disjoint pair gives an empty clip, not an unclipped output. In the last step the edges 9.6
  // and 20.4 paint pixels 10 to 19, while the reported clip keeps its fractions.
  const Step steps[] = {
      {"one clip", {{0, 0, 50, 40}}, {0, 0, 50, 40}, {{{10, 10}, true}, {{60, 10}, false}, {{10, 50}, false}}},
      {"nested clips intersect",
       {{0, 0, 50, 40}, {25, 20, 50, 50}},
       {25, 20, 25, 20},
       {{{30, 30}, true}, {{10, 10}, false}, {{60, 30}, false}, {{30, 45}, false}}},
      {"disjoint clips draw nothing",
       {{0, 0, 10, 10}, {50, 50, 10, 10}},
       {50, 50, 0, 0},
       {{{5, 5}, false}, {{55, 55}, false}}},
      {"fractional edges snap to whole pixels", {{9.6f, 0, 10.8f, 80}}, {9.6f, 0, 10.8f, 80},
       {{{10, 5}, true}, {{19, 5}, true}, {{9, 5}, false}, {{20, 5}, false}}},
  };
  for (const Step& s : steps) {
    r().Clear(Color::Black());
    for (const Rect& p : s.pushes) r().PushClipRect(p);
    EXPECT_EQ(r().CurrentClipRect(), s.wantClip) << s.what;
    r().FillRect({0, 0, 100, 80}, kRed);
    Image img = r().ReadPixels();
    for (auto [pt, painted] : s.probes)
      EXPECT_TRUE(Near(img.At(int(pt.x), int(pt.y)), painted ? kRed : Color::Black()))
          << s.what << " at (" << pt.x << "," << pt.y << ")";
    // Pushes and pops have to balance, or the next step would start inside this one's clip. With
    // the stack empty the clip is the whole output.
    for (size_t i = 0; i < s.pushes.size(); ++i) r().PopClipRect();
    EXPECT_EQ(r().ClipDepth(), 0);
    EXPECT_EQ(r().CurrentClipRect(), (Rect{0, 0, 100, 80})) << s.what;
  }
  // After the pops the whole output paints again.
  r().FillRect({0, 0, 100, 80}, kGreen);
  // This corner lies outside every clip used in the steps, so a leftover one would keep it from
  // turning green.
  EXPECT_TRUE(Near(r().ReadPixels().At(95, 75), kGreen));
}

TEST_F(SdlRendererTest, TexturesOutliveTheirRendererSafely) {
  auto tex = Checker(r(), true);
  // Without a live handle first, the null check after the shutdown would prove nothing.
  ASSERT_NE(tex->NativeHandle(), nullptr);
  platform.Shutdown();
  EXPECT_EQ(tex->NativeHandle(), nullptr) << "the handle dies with the renderer";
  EXPECT_EQ(tex->width(), 4);
  EXPECT_TRUE(Near(tex->PixelAt(0, 0), kBlue)) << "kept pixels stay readable";
  tex.reset();  // must not touch the freed SDL renderer (asan watches)
}

TEST_F(SdlRendererTest, CpuOnlyTexturesDrawNothingAndBadSizesFail) {
  auto cpu = std::make_shared<Texture>(Image(4, 4, kRed));
  r().Clear(Color::Black());
  Mesh mesh;
  AppendQuad(mesh, Quad::FromRect({0, 0, 100, 80}), {}, Color::White());
  // The quad is white: filled flat, as a mesh with no texture is, it would turn the centre white.
  // A texture made straight from an image, without the renderer, has to leave it black.
  mesh.Draw(r(), cpu.get());
  EXPECT_TRUE(Near(r().ReadPixels().At(50, 40), Color::Black()));

  // Has to exist before the call it watches: a zero width gives null and a warning that names the
  // size as 0x5.
  LogCapture log;
  EXPECT_EQ(r().CreateTexture(0, 5, nullptr, false), nullptr);
  EXPECT_TRUE(log.Contains("0x5", LogLevel::Warning)) << log.Joined();
}

}  // namespace
}  // namespace eng
