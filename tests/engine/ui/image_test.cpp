// Images on the headless renderer: placement, tint, nine-slicing, filling,
// outlines, the pixel under a point for alpha hit tests, native size and
// sharp SVGs.
#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/fields.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/register_draw.h"
#include "tests/support/ui_draw_fixture.h"

namespace eng {
namespace {

using namespace eng::testing;

// n x n in four blocks: red lower-left, green lower-right, blue upper-left,
// white upper-right. SDL's software triangle filler maps the far edge of a
// texture one texel short, so screenshots of stretched or turned pictures
// compare well only with more than a few texels.
eng::Image Quadrants(int n = 4) {
  eng::Image img(n, n);
  // Row 0 is the bottom row of an image, so y < n / 2 picks the lower blocks. With n = 4, pixel
  // (1, 0) is red and pixel (2, 3) is white.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      img.Set(x, y, y < n / 2 ? (x < n / 2 ? kRed : kGreen) : (x < n / 2 ? kBlue : kWhite));
  return img;
}

// 9x9 with 3-pixel borders: red corners, green edges, blue centre.
eng::Image Slices() {
  eng::Image img(9, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      // Each comparison pair adds 1 when the pixel lies in a border along that axis, so the sum is
      // 0, 1 or 2. Pixel (7, 1) gives 1 + 1 and is a red corner, (4, 1) gives 0 + 1 and is a green
      // edge, (4, 4) gives 0 and is blue.
      const int edges = (x < 3 || x >= 6) + (y < 3 || y >= 6);
      img.Set(x, y, edges == 2 ? kRed : edges == 1 ? kGreen : kBlue);
    }
  return img;
}

// 4x2: the left half red, the right half green.
eng::Image Wide() {
  eng::Image img(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) img.Set(x, y, x < 2 ? kRed : kGreen);
  return img;
}

// Fixture for the tests that draw a UiImage on the fixture's canvas and read the screenshot back.
// Textures keep their pixels here by default; a test that needs them unreadable turns that off
// before it adds its image.
class ImageTest : public UiDrawTest {
 protected:
  // The hit tests below read what is drawn through the textures' own copies.
  void SetUp() override {
    UiDrawTest::SetUp();
    res.SetKeepPixels(true);
  }
  // Adds an object named "Image" whose rectangle is given in layout units from the canvas's
  // lower-left corner. The picture's files and its .border file are written before this call,
  // since SetPicture names them here. Repeated calls add further images and leave the earlier ones
  // in place.
  UiImage* AddImage(const std::string& picture, Rect r) {
    auto* img = Element("Image", r)->AddComponent<UiImage>();
    img->SetPicture(picture);
    return img;
  }
};

TEST_F(ImageTest, DrawsItsPictureInItsRectangleTintedAndFaded) {
  Picture("quad", Quadrants());
  UiImage* img = AddImage("quad", {20, 10, 40, 40});  // screen x 20..60, y 10..50
  struct Case {
    const char* what;
    Color tint;
    int x, y;
    Color want;
  };
  // The rectangle is half open on the screen: columns 20 to 59 and rows 10 to 49 are lit, while 60
  // and 50 are already outside. Tint multiplies each channel, so white under a red tint of 0.5
  // gives (0.5, 1, 1). An alpha of 0.5 over the black background gives 0.5 * 1 + 0.5 * 0 = 0.5 in
  // each colour channel.
  const Case cases[] = {
      {"lower-left block", kWhite, 25, 15, kRed},
      {"lower-right block", kWhite, 55, 15, kGreen},
      {"upper-left block", kWhite, 25, 45, kBlue},
      {"upper-right block", kWhite, 55, 45, kWhite},
      {"first pixel inside", kWhite, 20, 10, kRed},
      {"last pixel inside", kWhite, 59, 49, kWhite},
      {"left of it", kWhite, 19, 30, kBlack},
      {"right of it", kWhite, 60, 30, kBlack},
      {"below it", kWhite, 40, 9, kBlack},
      {"above it", kWhite, 40, 50, kBlack},
      {"tint multiplies red", {0.5f, 1, 1, 1}, 25, 15, {0.5f, 0, 0, 1}},
      {"tint multiplies white", {0.5f, 1, 1, 1}, 55, 45, {0.5f, 1, 1, 1}},
      {"alpha blends over the background", {1, 1, 1, 0.5f}, 55, 45, {0.5f, 0.5f, 0.5f, 1}},
      {"zero alpha draws nothing", {1, 1, 1, 0}, 55, 45, kBlack},
  };
  // One image serves all the cases; only its colour changes, so every case needs a new screenshot.
  for (const Case& c : cases) {
    img->color = c.tint;
    EXPECT_TRUE(Near(Shot().At(c.x, c.y), c.want)) << c.what << " at (" << c.x << "," << c.y << ")";
  }
}

TEST_F(ImageTest, MissingPictureWarnsOnceAndDrawsOnlyWhenAskedTo) {
  // The capture starts before the image is added, so a warning counts whether it is logged when
  // the picture is set or when it is drawn.
  LogCapture log;
  UiImage* img = AddImage("Nope/missing", {10, 10, 30, 30});
  img->color = kGreen;
  EXPECT_TRUE(Near(Shot().At(20, 20), kBlack)) << "a missing picture draws nothing by default";
  // A second frame with the picture still missing; the count below would be 2 if the warning were
  // repeated for each frame.
  Shot();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u)
      << "one warning however many frames: " << log.Joined();
  EXPECT_TRUE(log.Contains("'Canvas/Image'", LogLevel::Warning))
      << "names the object: " << log.Joined();
  EXPECT_TRUE(log.Contains("'Nope/missing'", LogLevel::Warning))
      << "names the picture: " << log.Joined();
  EXPECT_EQ(img->pictureName(), "Nope/missing") << "the name stays for the dump";

  img->drawWithoutPicture = true;
  EXPECT_TRUE(Near(Shot().At(20, 20), kGreen)) << "drawWithoutPicture fills the rectangle";

  // The second image covers x 60..80, clear of the first at 10..40, so the pixel at (70, 20)
  // depends on this one alone.
  UiImage* flat = AddImage("", {60, 10, 20, 20});
  flat->color = kBlue;
  EXPECT_TRUE(Near(Shot().At(70, 20), kBlack)) << "no picture at all: nothing by default";
  flat->drawWithoutPicture = true;
  EXPECT_TRUE(Near(Shot().At(70, 20), kBlue)) << "no picture at all, drawWithoutPicture";
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "no picture is not a fault: " << log.Joined();
}

TEST_F(ImageTest, SlicedImageKeepsItsCornersAtTheirSizeAsTheCanvasScales) {
  Picture("slice", Slices());
  // The four borders are equal, so this test does not depend on the order in which the file lists
  // the sides.
  File("slice.border", "3 3 3 3");
  UiImage* img = AddImage("slice", {10, 10, 60, 30});
  img->type = ImageType::Sliced;
  struct Case {
    const char* what;
    float x, y;  // layout units from the image's lower-left corner
    Color want;
  };
  // At scale 1 a corner is 3x3 pixels; stretched simply it would be 20x10.
  const Case cases[] = {
      {"lower-left corner", 1, 1, kRed},       {"lower-right corner", 58.5f, 1, kRed},
      {"upper-left corner", 1, 28.5f, kRed},   {"upper-right corner", 58.5f, 28.5f, kRed},
      {"just past a corner: edge", 4, 1, kGreen}, {"left edge", 1, 15, kGreen},
      {"bottom edge", 30, 1, kGreen},          {"top edge", 30, 28.5f, kGreen},
      {"centre", 30, 15, kBlue},               {"centre near a corner", 4, 4, kBlue},
  };
  // The same layout points are checked at both scales. At scale 1 the corner is 3 pixels wide, at
  // scale 2 it is 6, while in layout units it stays 3.
  for (float scale : {1.0f, 2.0f}) {
    canvas->SetScaleFactor(scale);
    eng::Image shot = Shot();
    for (const Case& c : cases) {
      // The image's own offset of 10 is scaled together with the point. The lower-right corner at
      // 58.5 lands on pixel 68 at scale 1 and on 137 at scale 2; the right border covers 67..69
      // and 134..139 there.
      const int sx = static_cast<int>((10 + c.x) * scale),
                sy = static_cast<int>((10 + c.y) * scale);
      EXPECT_TRUE(Near(shot.At(sx, sy), c.want)) << c.what << " at canvas scale " << scale;
      // PixelAtLocal takes layout units, so the point is passed unscaled and must give the same
      // colour at both scales.
      EXPECT_TRUE(Near(img->PixelAtLocal({c.x, c.y}), c.want))
          << c.what << ": the hit test reads the pixel that is drawn";
    }
  }
}

TEST_F(ImageTest, PixelAtLocalMapsPointsAsTheyAreDrawn) {
  Picture("quad", Quadrants());
  Picture("wide", Wide());
  Picture("slice", Slices());
  File("slice.border", "3 3 3 3");
  struct Case {
    const char* what;
    const char* picture;
    ImageType type;
    bool preserveAspect;
    Vec2 size, at;
    Color want;
  };
  constexpr ImageType S = ImageType::Simple, N = ImageType::Sliced;
  constexpr Color kNone = Color::Clear();
  // The fitted cases follow from the picture's shape. The 4x2 picture in 40x40 becomes 40x20
  // centred at y 10..30, so y = 5 misses it and y = 15 hits. The square one in 80x20 becomes 20x20
  // at x 30..50, so x = 20 misses and x = 32 hits. Sliced borders of 3 + 3 do not fit in 4 units
  // and shrink to 2 each, which still leaves 1.9 in a corner.
  const Case cases[] = {
      {"simple lower-left", "quad", S, false, {40, 20}, {5, 5}, kRed},
      {"simple stretched upper-right", "quad", S, false, {40, 20}, {35, 15}, kWhite},
      {"simple lower edge of the upper half", "quad", S, false, {40, 20}, {5, 10}, kBlue},
      {"simple far corner counts as inside", "quad", S, false, {40, 20}, {40, 20}, kWhite},
      {"outside the rectangle", "quad", S, false, {40, 20}, {41, 5}, kNone},
      {"negative point", "quad", S, false, {40, 20}, {-1, 5}, kNone},
      {"stretched wide picture fills the height", "wide", S, false, {40, 40}, {5, 5}, kRed},
      {"aspect: below the fitted picture", "wide", S, true, {40, 40}, {5, 5}, kNone},
      {"aspect: inside the fitted picture", "wide", S, true, {40, 40}, {5, 15}, kRed},
      {"aspect: right half", "wide", S, true, {40, 40}, {35, 25}, kGreen},
      {"aspect: above the fitted picture", "wide", S, true, {40, 40}, {35, 35}, kNone},
      {"aspect in a wide rectangle: left margin", "quad", S, true, {80, 20}, {20, 5}, kNone},
      {"aspect in a wide rectangle: centred", "quad", S, true, {80, 20}, {32, 5}, kRed},
      {"sliced corner keeps its pixels", "slice", N, false, {90, 90}, {2, 2}, kRed},
      {"sliced edge stretches", "slice", N, false, {90, 90}, {45, 2}, kGreen},
      {"sliced centre", "slice", N, false, {90, 90}, {10, 10}, kBlue},
      {"sliced ignores preserveAspect", "slice", N, true, {90, 30}, {10, 1}, kGreen},
      {"sliced borders shrink to fit", "slice", N, false, {4, 4}, {1.9f, 1.9f}, kRed},
  };
  for (const Case& c : cases) {
    // Nothing is drawn in this test: the elements may overlap, because each image is asked
    // directly for its pixel.
    auto* img = Element(c.what, {0, 0, c.size.x, c.size.y})->AddComponent<UiImage>();
    img->SetPicture(c.picture);
    img->type = c.type;
    img->preserveAspect = c.preserveAspect;
    // Unreadable pixels also answer clear, so without this check the cases that expect kNone could
    // pass for the wrong reason.
    ASSERT_TRUE(img->ReadablePixels()) << c.what;
    EXPECT_TRUE(Near(img->PixelAtLocal(c.at), c.want, 0)) << c.what;
  }
}

TEST_F(ImageTest, PixelAtScreenAgreesWithTheScreenshotOfATurnedScaledImage) {
  // 64 texels a side keep the software renderer's one-texel loss at the far edge small enough for
  // a turned picture to be compared.
  Picture("quad", Quadrants(64));
  UiImage* img = AddImage("quad", {60, 40, 40, 30});
  img->preserveAspect = true;
  img->rect().SetLocalScale({1.5f, 1.5f, 1});
  img->rect().SetLocalRotation(30);
  canvas->SetScaleFactor(1.25f);
  // One screenshot is enough, since nothing about the image changes while the pixels are compared.
  eng::Image shot = Shot();
  int compared = 0;
  for (int y = 0; y < kH; y += 2)
    for (int x = 0; x < kW; x += 2) {
      // The centre of the pixel, which is where the screenshot's colour for pixel (x, y) belongs.
      const Vec2 at{x + 0.5f, y + 0.5f};
      const Color hit = img->PixelAtScreen(at, nullptr);
      // Pixels next to a block boundary may round either way.
      bool boundary = false;
      // The hit test is repeated 2 pixels away in four directions. If one answer differs, the
      // point is near a block boundary or the picture's rim, and rounding could decide its colour.
      for (Vec2 d : {Vec2{2, 0}, Vec2{-2, 0}, Vec2{0, 2}, Vec2{0, -2}})
        boundary |= img->PixelAtScreen(at + d, nullptr) != hit;
      if (boundary) continue;
      ++compared;
      // An alpha of 0 means the point missed the picture, so the screenshot must show the black
      // background there.
      EXPECT_TRUE(Near(shot.At(x, y), hit.a > 0 ? hit : kBlack))
          << "screen pixel (" << x << "," << y << ")";
    }
  // The loop samples 100 x 75 = 7500 points on the 200 x 150 screen. The lower bound stops the
  // test from passing when nearly all of them were skipped as boundaries.
  EXPECT_GT(compared, 1000) << "most of the screen should be compared";
}

TEST_F(ImageTest, PixelAtScreenFollowsRotationAndTheCanvasCamera) {
  Picture("quad", Quadrants());
  GameObject* cam = world().CreateObject("Camera");
  // The camera stands away from the origin, so a conversion that ignored its position would miss
  // the image.
  cam->rect().SetLocalPosition({500, 300, 0});
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = kH;  // half a pixel per world unit
  // The overlay pass runs first with a null camera; the second pass switches the same canvas to
  // the camera. The casts give both list elements one type, which the braced list in a range-for
  // needs.
  for (const Camera* through :
       {static_cast<const Camera*>(nullptr), static_cast<const Camera*>(camera)}) {
    if (through) {
      canvas->renderMode = RenderMode::ScreenSpaceCamera;
      canvas->worldCamera = camera;
      // The canvas is refreshed after both fields are set and before the image's points are turned
      // into world positions, so that those positions belong to the camera layout.
      canvas->Refresh();
    }
    UiImage* img = AddImage("quad", {60, 40, 40, 30});
    img->preserveAspect = true;  // the picture is the middle 30x30
    img->rect().SetLocalRotation(30);
    struct Case {
      Vec2 local;  // from the rectangle's lower-left corner
      Color want;
    };
    // The 40x30 rectangle holds a 30x30 picture at local x 5..35, split at x = 20 and y = 15. Thus
    // (12, 7) is in the lower-left block, while x = 2 and x = 38 fall in the empty margins.
    const Case cases[] = {{{12, 7}, kRed},           {{28, 7}, kGreen},
                          {{12, 23}, kBlue},         {{28, 23}, kWhite},
                          {{2, 15}, Color::Clear()}, {{38, 15}, Color::Clear()}};
    for (const Case& c : cases) {
      // The cases count from the rectangle's lower-left corner, but TransformPoint expects
      // coordinates around the transform's own origin. Adding the rectangle's minimum converts one
      // into the other before rotation applies.
      const Vec3 world = img->rect().TransformPoint(Vec3{c.local + img->rect().rect().min(), 0});
      const Vec2 screen = RectUtil::WorldToScreen(world, through);
      EXPECT_TRUE(Near(img->PixelAtScreen(screen, through), c.want, 0))
          << (through ? "camera canvas" : "overlay canvas") << ", local (" << c.local.x << ","
          << c.local.y << ")";
    }
  }
}

TEST_F(ImageTest, UnreadablePixelsAnswerClear) {
  Picture("quad", Quadrants());
  // This has to come before the image is added, as keeping pixels concerns textures when they are
  // loaded.
  res.SetKeepPixels(false);
  UiImage* img = AddImage("quad", {0, 0, 10, 10});
  // The sprite did load, so the clear answer below comes from the pixels being unreadable and not
  // from a missing picture.
  ASSERT_TRUE(img->sprite());
  EXPECT_FALSE(img->ReadablePixels());
  EXPECT_EQ(img->PixelAtLocal({2, 2}), Color::Clear());
  UiImage* none = AddImage("", {0, 0, 10, 10});
  EXPECT_FALSE(none->ReadablePixels());
  EXPECT_EQ(none->PixelAtLocal({2, 2}), Color::Clear());
}

TEST_F(ImageTest, SetNativeSizeTakesTheSpritePixelsAsLayoutUnits) {
  Picture("wide", Wide());
  UiImage* img = AddImage("wide", {10, 10, 50, 50});
  // The scale is set before the size is taken, so a native size that wrongly included it would
  // show up as 2x1 or 8x4.
  canvas->SetScaleFactor(2);
  img->SetNativeSize();
  EXPECT_EQ(img->rect().size(), Vec2(4, 2)) << "the canvas scale does not enter the layout size";
  // The 4x2 layout size at (10, 10) is multiplied by 2 only on the way to the screen: 8x4 pixels
  // at (20, 20).
  EXPECT_EQ(LitBox(Shot()), (Rect{20, 20, 8, 4})) << "and it draws at twice the pixels";

  UiImage* none = AddImage("", {0, 0, 7, 9});
  none->SetNativeSize();
  EXPECT_EQ(none->rect().size(), Vec2(7, 9)) << "without a sprite the size stays";
}

TEST_F(ImageTest, SvgPictureIsRasterisedAgainWhenDrawnMuchLarger) {
  // 4x4 natural pixels; the red bar ends at 1.5, half way through column 1.
  File("bar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" viewBox="0 0 4 4">
  <rect x="0" y="0" width="1.5" height="4" fill="#ff0000"/></svg>)");
  UiImage* img = AddImage("bar", {0, 0, 4, 4});
  ASSERT_TRUE(img->sprite() && img->sprite()->fromSvg);
  struct Case {
    float side;     // layout units, at canvas scale 1
    int wantWidth;  // texture width drawn
  };
  // Scales go up to the next power of sqrt(2): 10x lies above 8x and takes 11.31x, and 4 * 11.31 =
  // 45.25 gives a texture 45 wide. 5x takes 5.66x, and 22.6 gives 23. A scale of 1.25x still keeps
  // the natural raster, and nothing goes below it. The sizes rise and then fall, so the cache
  // limit is checked in both directions.
  const Case cases[] = {
      {4, 4},     // natural size
      {5, 4},     // 25% larger: still the natural raster
      {6, 8},     // 1.5x: the next step of sqrt(2) is 2x
      {8, 8},     // exactly 2x
      {9, 11},    // 2.25x: 2.83x
      {40, 45},   // 10x: 11.3x
      {20, 23},   // back down to 5x: 5.66x
      {3, 4},     // smaller than natural: the natural raster
  };
  for (const Case& c : cases) {
    img->rect().SetSizeDelta({c.side, c.side});
    // The raster is chosen while drawing, so drawnSprite is only up to date for the new size after
    // a frame.
    Shot();
    ASSERT_NE(img->drawnSprite(), nullptr);
    EXPECT_EQ(img->drawnSprite()->texture->width(), c.wantWidth)
        << "drawn " << c.side << " units wide";
    EXPECT_LE(res.CachedSvgSizes("bar"), 2u) << "the size in use and one other, drawn " << c.side;
  }

  // 40 units is 10x and 42 units is 10.5x. Both lie below the 11.31x step, so the second frame has
  // to reuse the very same sprite.
  img->rect().SetSizeDelta({40, 40});
  Shot();
  const Sprite* first = img->drawnSprite();
  img->rect().SetSizeDelta({42, 42});
  eng::Image shot = Shot();
  EXPECT_EQ(img->drawnSprite(), first) << "a size within the same step keeps its raster";
  // The bar's edge lands at 15.75 pixels: with the natural raster pixels
  // 10..20 would all be the half-covered column.
  EXPECT_TRUE(Near(shot.At(12, 20), kRed, 6.0f / 255)) << "sharp inside the bar";
  EXPECT_TRUE(Near(shot.At(18, 20), kBlack, 6.0f / 255)) << "sharp outside the bar";
  // sprite() stays the 4-pixel picture that was loaded, while drawnSprite() changes with the size
  // on screen.
  EXPECT_EQ(img->sprite()->texture->width(), 4) << "hit tests keep the natural sprite";

  img->rect().SetSizeDelta({4, 4});
  // 4 units at canvas scale 10 are 40 pixels, the same 10x as a 40-unit image at scale 1, and so
  // the same 45-wide raster.
  canvas->SetScaleFactor(10);
  Shot();
  EXPECT_EQ(img->drawnSprite()->texture->width(), 45)
      << "the canvas scale counts as much as the size";
  // Back to scale 1, since the images below are laid out in pixels.
  canvas->SetScaleFactor(1);

  File("strip.svg",
       R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="10" viewBox="0 0 1000 10">
  <rect x="0" y="0" width="1000" height="10" fill="#00ff00"/></svg>)");
  // 8000 x 80 is 8 times the natural 1000 x 10, a step that would need a raster 8000 wide; the
  // limit cuts it to 4096.
  UiImage* strip = AddImage("strip", {0, 100, 8000, 80});
  Shot();
  ASSERT_NE(strip->drawnSprite(), nullptr);
  EXPECT_EQ(strip->drawnSprite()->texture->width(), 4096) << "rasters stop at 4096 pixels a side";

  Picture("quad", Quadrants());
  UiImage* png = AddImage("quad", {100, 0, 80, 80});
  Shot();
  // Drawn at 20 times its size, the bitmap still uses the loaded sprite itself, so the pointers
  // are equal.
  EXPECT_EQ(png->drawnSprite(), png->sprite().get()) << "a PNG has nothing to rasterise again";
}

TEST_F(ImageTest, AnSvgWhollyOutsideTheClipIsNeitherDrawnNorRasterisedForItsSize) {
  // On a zoomed-in picture most items lie off the screen: each would
  // otherwise take a raster of its zoomed size and a copy that shows nothing.
  File("dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" viewBox="0 0 4 4">
  <rect width="4" height="4" fill="#ff0000"/></svg>)");
  GameObject* view = Element("View", {0, 0, 100, 100});
  // The mask clips its children to 100 x 100, smaller than the screen, which separates clipping by
  // the mask from clipping by the screen's edge.
  view->AddComponent<RectMask>();
  auto* img = Element("Dot", {0, 0, 40, 40}, view)->AddComponent<UiImage>();
  struct Case {
    Vec2 at;  // the image's lower-left corner, screen pixels (the screen is 200 x 150)
    bool drawn;
    const char* what;
  };
  // The image is 40 units wide and high. At x = 80 it covers 80..120 and the mask keeps half of
  // it; at -39 it covers -39..1 and one pixel is left; at -40 it ends exactly at 0, which counts
  // as outside.
  const Case cases[] = {
      {{300, 20}, false, "right of the screen"},
      {{20, -45}, false, "below it"},
      {{120, 20}, false, "on the screen but outside the view's mask"},
      {{80, 20}, true, "half inside the mask"},
      {{-39, -39}, true, "one pixel of it inside"},
      {{-40, 20}, false, "touching the left edge from outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with an empty cache. Otherwise a raster made for an earlier visible
    // position would still be counted in a case that must not make one.
    res.Clear();
    // Taking the picture off and setting it again makes the image load it anew after the cache was
    // cleared, instead of holding on to the sprite from the previous case.
    img->SetPicture("");
    img->SetPicture("dot");
    img->rect().SetAnchoredPosition(c.at);
    eng::Image shot = Shot();
    EXPECT_EQ(img->drawnSprite() != nullptr, c.drawn) << "a sprite drawn";
    EXPECT_EQ(res.CachedSvgSizes("dot"), c.drawn ? 1u : 0u) << "rasters of the zoomed size";
    if (c.drawn) {
      EXPECT_GT(LitBox(shot).width, 0) << "something shows";
    }
  }
  // A frame out of view comes first, so the next one checks that skipping the image did not leave
  // it unable to draw again.
  img->rect().SetAnchoredPosition({300, 20});
  Shot();
  img->rect().SetAnchoredPosition({10, 10});
  eng::Image back = Shot();
  ASSERT_NE(img->drawnSprite(), nullptr) << "back in view, it draws again";
  EXPECT_EQ(img->drawnSprite()->texture->width(), 45) << "at the raster of its size (10x: 11.3x)";
  EXPECT_TRUE(Near(back.At(30, 30), kRed)) << "and shows";
}

TEST_F(ImageTest, SlicedSvgRasterisedLargerKeepsItsCornersInLayoutUnits) {
  // 9x9: red 3x3 corners, green edges, blue centre; borders of 3.
  File("frame.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9" viewBox="0 0 9 9">
  <rect width="9" height="9" fill="#00ff00"/><rect x="3" y="3" width="3" height="3" fill="#0000ff"/>
  <rect width="3" height="3" fill="#ff0000"/><rect x="6" width="3" height="3" fill="#ff0000"/>
  <rect y="6" width="3" height="3" fill="#ff0000"/><rect x="6" y="6" width="3" height="3" fill="#ff0000"/>
</svg>)");
  File("frame.border", "3 3 3 3");
  UiImage* img = AddImage("frame", {0, 0, 40, 30});
  img->type = ImageType::Sliced;
  // 4 is itself a power of sqrt(2), so the raster is exactly 4 times 9 = 36 pixels wide and no
  // rounding blurs the border checks.
  canvas->SetScaleFactor(4);  // corners of 3 units are 12 pixels
  eng::Image shot = Shot();
  ASSERT_NE(img->drawnSprite(), nullptr);
  EXPECT_EQ(img->drawnSprite()->texture->width(), 36) << "rasterised at 4x for 4x borders";
  // The border grows with the raster, from 3 to 12 texels, and is drawn as 12 screen pixels, which
  // are 3 layout units. If the 12 were taken as layout units, the corner would be 48 pixels wide
  // and pixel (14, 5) would be red.
  EXPECT_EQ(img->drawnSprite()->border, (SpriteBorder{12, 12, 12, 12}));
  EXPECT_TRUE(Near(shot.At(10, 5), kRed, 6.0f / 255)) << "inside the corner";
  EXPECT_TRUE(Near(shot.At(14, 5), kGreen, 6.0f / 255)) << "past the 12-pixel corner";
  EXPECT_TRUE(Near(shot.At(80, 60), kBlue, 6.0f / 255)) << "the centre";
  // Local (3.5, 1.25) times 4 is screen pixel (14, 5), the same place as the edge check above, now
  // answered from the natural sprite.
  EXPECT_TRUE(Near(img->PixelAtLocal({3.5f, 1.25f}), kGreen, 6.0f / 255)) << "hit tests agree";
}

// Twice the signed area of the triangle a, b, c (positive anticlockwise).
float Cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Whether `p` lies inside one of the mesh's triangles.
bool Covers(const Mesh& m, Vec2 p) {
  // Adding 2 to i, rather than subtracting from size(), keeps the unsigned comparison right for an
  // empty mesh, which then covers nothing.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec2 a = m.vertices[m.indices[i]].pos, b = m.vertices[m.indices[i + 1]].pos,
               c = m.vertices[m.indices[i + 2]].pos;
    const float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    // Three cross products of one sign mean that p is on the same side of every edge. Both signs
    // are accepted, so the winding does not matter here, and a zero puts a point on an edge
    // inside.
    if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
  }
  return false;
}

// Works on the bare mesh, without a renderer. Signed areas check the amount and the winding,
// sample points check which part is filled, and the vertices check that the texture is cut and not
// squeezed.
TEST(FilledQuadTest, CoversTheFilledPartOfTheSquareWithMatchingTextureCoordinates) {
  using F = FillMethod;
  constexpr F H = F::Horizontal, V = F::Vertical, R = F::Radial360;
  struct Case {
    const char* what;
    F method;
    int origin;
    float amount;
    bool clockwise;
    float area;       // of the unit square: the sweep is by angle, so past
                      // an eighth of a turn the square's edge is a tangent
    Vec2 in, out;     // a point covered, a point left bare (unit square)
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // At 0.6 the left half gives 0.5, and the remaining 0.1 of a turn is 36 degrees past the top
  // centre: a triangle with legs 0.5 and 0.5 * tan(36 degrees), area 0.125 * tan(0.2 pi). At 0.99
  // the same formula gives the missing sliver of 3.6 degrees. A full quad has no bare point inside
  // the square, so its outside point is (-1, -1).
  const Case cases[] = {
      {"horizontal from the left", H, 0, 0.3f, true, 0.3f, {0.1f, 0.5f}, {0.5f, 0.5f}},
      {"horizontal from the right", H, 1, 0.3f, true, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
      {"vertical from the bottom", V, 0, 0.25f, true, 0.25f, {0.5f, 0.1f}, {0.5f, 0.5f}},
      {"vertical from the top", V, 1, 0.25f, true, 0.25f, {0.5f, 0.9f}, {0.5f, 0.5f}},
      {"radial bottom clockwise: lower left", R, 0, 0.25f, true, 0.25f, {0.25f, 0.25f}, {0.75f, 0.25f}},
      {"radial bottom anticlockwise: lower right", R, 0, 0.25f, false, 0.25f, {0.75f, 0.25f}, {0.25f, 0.25f}},
      {"radial right clockwise: lower right", R, 1, 0.25f, true, 0.25f, {0.75f, 0.25f}, {0.75f, 0.75f}},
      {"radial top clockwise: upper right", R, 2, 0.25f, true, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
      {"radial left clockwise: upper left", R, 3, 0.25f, true, 0.25f, {0.25f, 0.75f}, {0.25f, 0.25f}},
      {"radial top anticlockwise, an eighth", R, 2, 0.125f, false, 0.125f, {0.4f, 0.9f}, {0.6f, 0.9f}},
      {"radial past half way", R, 0, 0.6f, true, 0.5f + 0.125f * std::tan(0.2f * kPi), {0.55f, 0.9f}, {0.75f, 0.25f}},
      {"radial all but a sliver", R, 0, 0.99f, true, 1 - 0.125f * std::tan(0.02f * kPi), {0.75f, 0.25f}, {0.501f, 0.01f}},
      {"full", R, 0, 1, true, 1, {0.99f, 0.01f}, {-1, -1}},
      {"more than full clamps", H, 1, 1.5f, true, 1, {0.01f, 0.5f}, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh m;
    AppendFilledQuad(m, Quad::FromRect({0, 0, 1, 1}), UvRect{}, kWhite, c.method, c.origin,
                     c.amount, c.clockwise);
    float area = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const float a = Cross(m.vertices[m.indices[i]].pos, m.vertices[m.indices[i + 1]].pos,
                            m.vertices[m.indices[i + 2]].pos) / 2;
      // Every triangle must be anticlockwise or flat; the small negative limit allows for
      // rounding. This also keeps a wrongly turned triangle from cancelling area in the sum.
      EXPECT_GE(a, -1e-6f) << "triangle " << i / 3 << " turns clockwise";
      area += a;
    }
    EXPECT_NEAR(area, c.area, 1e-4f) << "covered area";
    EXPECT_TRUE(Covers(m, c.in)) << "expected (" << c.in.x << "," << c.in.y << ") covered";
    EXPECT_FALSE(Covers(m, c.out)) << "expected (" << c.out.x << "," << c.out.y << ") bare";
    for (const Vertex& v : m.vertices) {
      // The quad is the unit square and the default UvRect spans the whole texture, so u equals x,
      // and v equals 1 - y because it runs downwards from the top edge.
      EXPECT_NEAR(v.uv.x, v.pos.x, 1e-5f) << "u follows the cut";
      EXPECT_NEAR(v.uv.y, 1 - v.pos.y, 1e-5f) << "v follows the cut";
    }
  }
  // NaN is listed because every ordered comparison with it is false, so a plain test for amount <=
  // 0 would let it through.
  for (float none : {0.0f, -0.5f, nan}) {
    for (F method : {H, V, R}) {
      Mesh m;
      AppendFilledQuad(m, Quad::FromRect({0, 0, 1, 1}), UvRect{}, kWhite, method, 0, none, true);
      EXPECT_TRUE(m.empty()) << "an amount of " << none << " draws nothing";
    }
  }
}

TEST_F(ImageTest, FilledImageDrawsOnlyItsPartButIsHitWhole) {
  Picture("quad", Quadrants(8));
  Picture("wide", Wide());
  struct Case {
    const char* what;
    const char* picture;
    bool preserveAspect;
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    Rect lit;  // screen pixels; the image is at 20..60 x 10..50
  };
  // The wide picture is fitted to 40x20 at screen y 20..40, and its top half is therefore y
  // 30..40. A radial quarter covers one 20x20 block beside the bottom centre, left of it when
  // clockwise and right of it when anticlockwise.
  const Case cases[] = {
      {"left half", "quad", false, FillMethod::Horizontal, 0, 0.5f, true, {20, 10, 20, 40}},
      {"right quarter", "quad", false, FillMethod::Horizontal, 1, 0.25f, true, {50, 10, 10, 40}},
      {"top half of the fitted picture", "wide", true, FillMethod::Vertical, 1, 0.5f, true,
       {20, 30, 40, 10}},
      {"radial quarter from the bottom, clockwise", "quad", false, FillMethod::Radial360, 0,
       0.25f, true, {20, 10, 20, 20}},
      {"radial quarter from the bottom, anticlockwise", "quad", false, FillMethod::Radial360, 0,
       0.25f, false, {40, 10, 20, 20}},
      {"nothing", "quad", false, FillMethod::Radial360, 0, 0, true, {}},
      {"all", "quad", false, FillMethod::Vertical, 0, 1, true, {20, 10, 40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiImage* img = AddImage(c.picture, {20, 10, 40, 40});
    img->type = ImageType::Filled;
    img->preserveAspect = c.preserveAspect;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    img->fillClockwise = c.clockwise;
    const eng::Image shot = Shot();
    EXPECT_EQ(LitBox(shot), c.lit);
    if (c.lit.width > 0) {  // the part shows the picture's own pixels there
      // One pixel in from the lit part's lower-left corner. The local point subtracts the image's
      // position and adds half a pixel: in the right quarter, x = 51 becomes 31.5.
      const int x = static_cast<int>(c.lit.x) + 1, y = static_cast<int>(c.lit.y) + 1;
      EXPECT_TRUE(Near(shot.At(x, y), img->PixelAtLocal({x - 20 + 0.5f, y - 10 + 0.5f})))
          << "at (" << x << "," << y << ")";
    }
    // Local (38, 38) is bare in several of these fills and must still answer white. The fitted
    // case is left out, because its picture ends at local y = 30 and the point misses it.
    if (!c.preserveAspect) {
      EXPECT_TRUE(Near(img->PixelAtLocal({38, 38}), kWhite)) << "the hit test takes the whole picture";
    }
    // The images share one rectangle, so each is switched off before the next case, or its pixels
    // would add to the next lit box.
    img->gameObject()->SetActive(false);
  }
}

TEST_F(ImageTest, FillAmountChangesOnlyTheMesh) {
  Picture("quad", Quadrants(8));
  UiImage* img = AddImage("quad", {20, 10, 40, 40});
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Radial360;
  Shot();
  const Sprite* drawn = img->drawnSprite();
  // Counted after the first frame, so whatever the image loads for its first drawing is already
  // included.
  const size_t cached = res.CachedCount();
  for (float amount : {0.1f, 0.37f, 0.8f, 1.0f}) {
    img->fillAmount = amount;
    Shot();
    EXPECT_EQ(img->drawnSprite(), drawn) << "the same sprite at amount " << amount;
    EXPECT_EQ(res.CachedCount(), cached) << "no new resource at amount " << amount;
  }
}

TEST_F(ImageTest, FilledBarWithoutPictureAndABadOriginFillFromTheFirstEdge) {
  LogCapture log;
  UiImage* bar = AddImage("", {20, 10, 100, 10});
  bar->drawWithoutPicture = true;
  bar->color = kGreen;
  bar->type = ImageType::Filled;
  // No fill method is set, so this relies on the default: horizontal from the left, 0.3 * 100 = 30
  // pixels.
  bar->fillAmount = 0.3f;
  EXPECT_EQ(LitBox(Shot()), (Rect{20, 10, 30, 10})) << "a flat bar fills too";
  bar->fillOrigin = 7;
  EXPECT_EQ(LitBox(Shot()), (Rect{20, 10, 30, 10})) << "an origin the method lacks fills from 0";
  // The third frame, and the second with the bad origin, so a message logged every frame would be
  // counted twice.
  Shot();
  EXPECT_EQ(log.Count(LogLevel::Debug), 1u) << "one line, not one a frame: " << log.Joined();
  EXPECT_TRUE(log.Contains("'Canvas/Image'") && log.Contains("fillOrigin 7")) << log.Joined();
  EXPECT_EQ(bar->fillOrigin, 7) << "the field keeps what the scene says";
}

// 4x4: the left half clear, the right half red.
eng::Image HalfClear() {
  // The loop below writes only columns 2 and 3; the left half keeps the clear pixels that a new
  // image starts with.
  eng::Image img(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 4; ++x) img.Set(x, y, kRed);
  return img;
}

TEST_F(ImageTest, OutlineRingsThePictureShapeUnderIt) {
  Picture("half", HalfClear());
  // The red shape covers screen x 60..70, y 50..70; the rings are moved
  // 3 units along each diagonal, so the ring reaches x 57 and y 47.
  struct Case {
    const char* what;
    bool enabled;
    float distance;
    Color ring;
    float imageAlpha;
    int x, y;
    Color want;
  };
  const Color half{0, 0.5f, 0, 1};
  // With distance 3 the two copies moved left both start at x 57, one at y 47..67 and one at y
  // 53..73. Pixel (58, 60) lies in both, so half-clear copies would blend to 0.75 there. Pixel
  // (58, 48) lies only in the lower one, which is why the alpha cases use it and expect exactly
  // 0.5.
  const Case cases[] = {
      {"left of the shape", true, 3, kGreen, 1, 58, 60, kGreen},
      {"below the shape", true, 3, kGreen, 1, 65, 48, kGreen},
      {"beyond the ring", true, 3, kGreen, 1, 56, 60, kBlack},
      {"in the picture's clear part, far from the shape", true, 3, kGreen, 1, 52, 60, kBlack},
      {"the picture stays on top", true, 3, kGreen, 1, 65, 60, kRed},
      {"a wider ring", true, 6, kGreen, 1, 55, 60, kGreen},
      {"disabled", false, 3, kGreen, 1, 58, 60, kBlack},
      {"no distance", true, 0, kGreen, 1, 58, 60, kBlack},
      {"a negative distance", true, -2, kGreen, 1, 58, 60, kBlack},
      {"half the colour's alpha (one ring copy there)", true, 3, {0, 1, 0, 0.5f}, 1, 58, 48, half},
      {"half the image's alpha", true, 3, kGreen, 0.5f, 58, 48, half},
      {"a clear colour", true, 3, {0, 1, 0, 0}, 1, 58, 60, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiImage* img = AddImage("half", {50, 50, 20, 20});
    auto* outline = img->gameObject()->AddComponent<Outline>();
    outline->SetEnabled(c.enabled);
    outline->effectDistance = c.distance;
    outline->effectColor = c.ring;
    img->color = kWhite.WithAlpha(c.imageAlpha);
    EXPECT_TRUE(Near(Shot().At(c.x, c.y), c.want)) << "at (" << c.x << "," << c.y << ")";
    // The next case puts a new image in the same place, so this one must stop drawing.
    img->gameObject()->SetActive(false);
  }
}

TEST_F(ImageTest, OutlineFollowsSlicedAndFilledPictures) {
  Picture("quad", Quadrants(8));
  Picture("slice", Slices());
  File("slice.border", "3 3 3 3");
  // Set before the images are added, so their textures hold no readable copy.
  res.SetKeepPixels(false);  // the shape then comes from the picture file
  struct Case {
    const char* what;
    const char* picture;
    ImageType type;
    bool preserveAspect;
    Rect at, lit;  // screen pixels: the image, and all it draws with a ring of 2
  };
  // A ring of 2 adds 2 pixels on every side: 20..60 becomes 18..62, which is 44 wide. The fitted
  // square is 20x20 at x 30..50, so its lit box is 24x24 from x 28. The filled one is lit over
  // 20..40 and its ring over 18..42.
  const Case cases[] = {
      {"simple", "quad", ImageType::Simple, false, {20, 10, 40, 40}, {18, 8, 44, 44}},
      {"sliced", "slice", ImageType::Sliced, false, {20, 10, 40, 40}, {18, 8, 44, 44}},
      {"fitted in a wide rectangle", "quad", ImageType::Simple, true, {20, 20, 40, 20},
       {28, 18, 24, 24}},
      {"filled: only around the left half", "quad", ImageType::Filled, false, {20, 10, 40, 40},
       {18, 8, 24, 44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiImage* img = AddImage(c.picture, c.at);
    img->type = c.type;
    img->preserveAspect = c.preserveAspect;
    // Set in every case, but it matters only to the Filled one, which leaves the method and origin
    // at their defaults.
    img->fillAmount = 0.5f;
    auto* outline = img->gameObject()->AddComponent<Outline>();
    outline->effectDistance = 2;
    outline->effectColor = kGreen;
    const eng::Image shot = Shot();
    EXPECT_EQ(LitBox(shot), c.lit);
    // A point on the lit box's leftmost column, 10 rows up, so it is in the ring and outside the
    // picture.
    EXPECT_TRUE(Near(shot.At(static_cast<int>(c.lit.x), static_cast<int>(c.lit.y) + 10), kGreen))
        << "the ring is the outline's colour";
    img->gameObject()->SetActive(false);
  }
}

TEST_F(ImageTest, OutlineShapeIsMadeOncePerPictureAndColoursAreFree) {
  Picture("half", HalfClear());
  UiImage* a = AddImage("half", {10, 10, 20, 20});
  UiImage* b = AddImage("half", {50, 10, 20, 20});
  auto* ring = a->gameObject()->AddComponent<Outline>();
  b->gameObject()->AddComponent<Outline>();
  // The shape is made when the outline is drawn, so outlineShape is read after a frame.
  Shot();
  const Texture* shape = a->outlineShape();
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(b->outlineShape(), shape) << "two images of one picture share the shape";
  for (float alpha : {0.2f, 0.6f, 1.0f}) {
    ring->effectColor = Color{1, 1, 0, alpha};
    Shot();
    EXPECT_EQ(a->outlineShape(), shape) << "a pulse of alpha " << alpha << " makes no texture";
  }
  // Clearing the name first makes the second call a real change of picture; the shape must still
  // be found again and not rebuilt.
  a->SetPicture("");
  a->SetPicture("half");
  Shot();
  EXPECT_EQ(a->outlineShape(), shape) << "the same picture again keeps its shape";

  LogCapture log;
  // This sprite is built straight from a renderer texture and has no picture file to read the
  // shape from. The outline on the object stays enabled, so the lack of a ring comes from the
  // sprite alone.
  a->SetSprite(Sprite::FromTexture(platform.renderer().CreateTexture(HalfClear(), false)));
  Shot();
  // The second frame with this sprite; both are within the capture, so the single debug line shows
  // that the message is not repeated.
  const eng::Image shot = Shot();
  EXPECT_EQ(a->outlineShape(), nullptr) << "a sprite whose pixels cannot be read has no shape";
  EXPECT_EQ(log.Count(LogLevel::Debug), 1u) << "said once, not every frame: " << log.Joined();
  EXPECT_TRUE(Near(shot.At(25, 20), kRed)) << "the picture itself still draws";
  // The red shape starts at x 20, so pixel 18 is in the picture's clear half, just left of it,
  // where only a ring could show.
  EXPECT_TRUE(Near(shot.At(18, 20), kBlack)) << "without a ring";
}

TEST_F(ImageTest, SceneFieldsSetThePictureAndTheDumpNamesIt) {
  RegisterDrawComponents();
  Picture("quad", Quadrants());
  auto* img = Element("Icon", {0, 0, 10, 10})->AddComponent<UiImage>();
  struct Case {
    const char* field;
    const char* value;
  };
  const Case cases[] = {{"picture", "quad"},       {"type", "sliced"},
                        {"preserveAspect", "true"}, {"drawWithoutPicture", "true"},
                        {"color", "#ff000080"},    {"raycastTarget", "false"}};
  for (const Case& c : cases) {
    // SetFieldText returns an empty string on success and an error text otherwise, as the refused
    // image type further down shows.
    EXPECT_EQ(SetFieldText(*img, c.field, c.value), "") << c.field;
    std::string back;
    ASSERT_TRUE(GetFieldText(*img, c.field, back)) << c.field;
    if (std::string(c.field) != "color") {  // colours read back as numbers
      EXPECT_EQ(back, c.value) << c.field;
    }
  }
  EXPECT_EQ(img->type, ImageType::Sliced);
  EXPECT_TRUE(img->preserveAspect);
  EXPECT_FALSE(img->raycastTarget);
  EXPECT_NE(SetFieldText(*img, "type", "tiled"), "") << "an unknown image type is refused";
  ASSERT_TRUE(img->sprite());
  // Setting the picture as text loaded the 4x4 sprite as well, not only the name.
  EXPECT_EQ(img->sprite()->rect.width, 4);
  nlohmann::json entry;
  img->Describe(entry);
  EXPECT_EQ(entry["picture"], "quad");
  EXPECT_FALSE(entry.contains("fillAmount")) << "only a filled image shows its amount";
  EXPECT_FALSE(entry.contains("outline")) << "no outline: " << entry.dump();

  const Case fills[] = {{"type", "filled"},       {"fillMethod", "radial360"},
                        {"fillOrigin", "2"},      {"fillAmount", "0.25"},
                        {"fillClockwise", "false"}};
  for (const Case& c : fills) EXPECT_EQ(SetFieldText(*img, c.field, c.value), "") << c.field;
  auto* outline = img->gameObject()->AddComponent<Outline>();
  // The same json object is written again: the keys from the first dump stay, and those for the
  // fill and the outline are added.
  img->Describe(entry);
  EXPECT_EQ(entry["fillAmount"], 0.25f);
  EXPECT_EQ(entry["outline"], true);
  img->fillAmount = 3;
  outline->SetEnabled(false);
  // Emptied first, since the "outline" key from the previous dump would otherwise still be there
  // and the check for its absence would fail.
  entry = {};
  img->Describe(entry);
  // The field itself holds 3; the dump gives the amount clamped to 1.
  EXPECT_EQ(entry["fillAmount"], 1.0f) << "the amount as drawn";
  EXPECT_FALSE(entry.contains("outline")) << "a disabled outline: " << entry.dump();

  // Removing the sprite also clears the name, so the name read after the next call can only come
  // from the new sprite.
  img->SetSprite(nullptr);
  EXPECT_EQ(img->pictureName(), "");
  img->SetSprite(res.LoadSprite("quad"));
  EXPECT_EQ(img->pictureName(), "quad") << "a set sprite is named by its resource path";
}

}  // namespace
}  // namespace eng
