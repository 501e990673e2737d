// Images on the headless renderer: placement, tint, nine-slicing, the pixel
// under a point for alpha hit tests, native size and sharp SVGs.
#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/fields.h"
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

class ImageTest : public UiDrawTest {
 protected:
  // The hit tests below read what is drawn through the textures' own copies.
  void SetUp() override {
    UiDrawTest::SetUp();
    res.SetKeepPixels(true);
  }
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
  for (const Case& c : cases) {
    img->color = c.tint;
    EXPECT_TRUE(Near(Shot().At(c.x, c.y), c.want)) << c.what << " at (" << c.x << "," << c.y << ")";
  }
}

TEST_F(ImageTest, MissingPictureWarnsOnceAndDrawsOnlyWhenAskedTo) {
  LogCapture log;
  UiImage* img = AddImage("Nope/missing", {10, 10, 30, 30});
  img->color = kGreen;
  EXPECT_TRUE(Near(Shot().At(20, 20), kBlack)) << "a missing picture draws nothing by default";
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

  UiImage* flat = AddImage("", {60, 10, 20, 20});
  flat->color = kBlue;
  EXPECT_TRUE(Near(Shot().At(70, 20), kBlack)) << "no picture at all: nothing by default";
  flat->drawWithoutPicture = true;
  EXPECT_TRUE(Near(Shot().At(70, 20), kBlue)) << "no picture at all, drawWithoutPicture";
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "no picture is not a fault: " << log.Joined();
}

TEST_F(ImageTest, SlicedImageKeepsItsCornersAtTheirSizeAsTheCanvasScales) {
  Picture("slice", Slices());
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
  for (float scale : {1.0f, 2.0f}) {
    canvas->SetScaleFactor(scale);
    eng::Image shot = Shot();
    for (const Case& c : cases) {
      const int sx = static_cast<int>((10 + c.x) * scale),
                sy = static_cast<int>((10 + c.y) * scale);
      EXPECT_TRUE(Near(shot.At(sx, sy), c.want)) << c.what << " at canvas scale " << scale;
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
    auto* img = Element(c.what, {0, 0, c.size.x, c.size.y})->AddComponent<UiImage>();
    img->SetPicture(c.picture);
    img->type = c.type;
    img->preserveAspect = c.preserveAspect;
    ASSERT_TRUE(img->ReadablePixels()) << c.what;
    EXPECT_TRUE(Near(img->PixelAtLocal(c.at), c.want, 0)) << c.what;
  }
}

TEST_F(ImageTest, PixelAtScreenAgreesWithTheScreenshotOfATurnedScaledImage) {
  Picture("quad", Quadrants(64));
  UiImage* img = AddImage("quad", {60, 40, 40, 30});
  img->preserveAspect = true;
  img->rect().SetLocalScale({1.5f, 1.5f, 1});
  img->rect().SetLocalRotation(30);
  canvas->SetScaleFactor(1.25f);
  eng::Image shot = Shot();
  int compared = 0;
  for (int y = 0; y < kH; y += 2)
    for (int x = 0; x < kW; x += 2) {
      const Vec2 at{x + 0.5f, y + 0.5f};
      const Color hit = img->PixelAtScreen(at, nullptr);
      // Pixels next to a block boundary may round either way.
      bool boundary = false;
      for (Vec2 d : {Vec2{2, 0}, Vec2{-2, 0}, Vec2{0, 2}, Vec2{0, -2}})
        boundary |= img->PixelAtScreen(at + d, nullptr) != hit;
      if (boundary) continue;
      ++compared;
      EXPECT_TRUE(Near(shot.At(x, y), hit.a > 0 ? hit : kBlack))
          << "screen pixel (" << x << "," << y << ")";
    }
  EXPECT_GT(compared, 1000) << "most of the screen should be compared";
}

TEST_F(ImageTest, PixelAtScreenFollowsRotationAndTheCanvasCamera) {
  Picture("quad", Quadrants());
  GameObject* cam = world().CreateObject("Camera");
  cam->rect().SetLocalPosition({500, 300, 0});
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = kH;  // half a pixel per world unit
  for (const Camera* through :
       {static_cast<const Camera*>(nullptr), static_cast<const Camera*>(camera)}) {
    if (through) {
      canvas->renderMode = RenderMode::ScreenSpaceCamera;
      canvas->worldCamera = camera;
      canvas->Refresh();
    }
    UiImage* img = AddImage("quad", {60, 40, 40, 30});
    img->preserveAspect = true;  // the picture is the middle 30x30
    img->rect().SetLocalRotation(30);
    struct Case {
      Vec2 local;  // from the rectangle's lower-left corner
      Color want;
    };
    const Case cases[] = {{{12, 7}, kRed},           {{28, 7}, kGreen},
                          {{12, 23}, kBlue},         {{28, 23}, kWhite},
                          {{2, 15}, Color::Clear()}, {{38, 15}, Color::Clear()}};
    for (const Case& c : cases) {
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
  res.SetKeepPixels(false);
  UiImage* img = AddImage("quad", {0, 0, 10, 10});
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
  canvas->SetScaleFactor(2);
  img->SetNativeSize();
  EXPECT_EQ(img->rect().size(), Vec2(4, 2)) << "the canvas scale does not enter the layout size";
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
    Shot();
    ASSERT_NE(img->drawnSprite(), nullptr);
    EXPECT_EQ(img->drawnSprite()->texture->width(), c.wantWidth)
        << "drawn " << c.side << " units wide";
    EXPECT_LE(res.CachedSvgSizes("bar"), 2u) << "the size in use and one other, drawn " << c.side;
  }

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
  EXPECT_EQ(img->sprite()->texture->width(), 4) << "hit tests keep the natural sprite";

  img->rect().SetSizeDelta({4, 4});
  canvas->SetScaleFactor(10);
  Shot();
  EXPECT_EQ(img->drawnSprite()->texture->width(), 45)
      << "the canvas scale counts as much as the size";
  canvas->SetScaleFactor(1);

  File("strip.svg",
       R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="10" viewBox="0 0 1000 10">
  <rect x="0" y="0" width="1000" height="10" fill="#00ff00"/></svg>)");
  UiImage* strip = AddImage("strip", {0, 100, 8000, 80});
  Shot();
  ASSERT_NE(strip->drawnSprite(), nullptr);
  EXPECT_EQ(strip->drawnSprite()->texture->width(), 4096) << "rasters stop at 4096 pixels a side";

  Picture("quad", Quadrants());
  UiImage* png = AddImage("quad", {100, 0, 80, 80});
  Shot();
  EXPECT_EQ(png->drawnSprite(), png->sprite().get()) << "a PNG has nothing to rasterise again";
}

TEST_F(ImageTest, AnSvgWhollyOutsideTheClipIsNeitherDrawnNorRasterisedForItsSize) {
  // On a zoomed-in picture most items lie off the screen: each would
  // otherwise take a raster of its zoomed size and a copy that shows nothing.
  File("dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" viewBox="0 0 4 4">
  <rect width="4" height="4" fill="#ff0000"/></svg>)");
  GameObject* view = Element("View", {0, 0, 100, 100});
  view->AddComponent<RectMask>();
  auto* img = Element("Dot", {0, 0, 40, 40}, view)->AddComponent<UiImage>();
  struct Case {
    Vec2 at;  // the image's lower-left corner, screen pixels (the screen is 200 x 150)
    bool drawn;
    const char* what;
  };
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
    res.Clear();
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
  canvas->SetScaleFactor(4);  // corners of 3 units are 12 pixels
  eng::Image shot = Shot();
  ASSERT_NE(img->drawnSprite(), nullptr);
  EXPECT_EQ(img->drawnSprite()->texture->width(), 36) << "rasterised at 4x for 4x borders";
  EXPECT_EQ(img->drawnSprite()->border, (SpriteBorder{12, 12, 12, 12}));
  EXPECT_TRUE(Near(shot.At(10, 5), kRed, 6.0f / 255)) << "inside the corner";
  EXPECT_TRUE(Near(shot.At(14, 5), kGreen, 6.0f / 255)) << "past the 12-pixel corner";
  EXPECT_TRUE(Near(shot.At(80, 60), kBlue, 6.0f / 255)) << "the centre";
  EXPECT_TRUE(Near(img->PixelAtLocal({3.5f, 1.25f}), kGreen, 6.0f / 255)) << "hit tests agree";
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
  EXPECT_EQ(img->sprite()->rect.width, 4);
  nlohmann::json entry;
  img->Describe(entry);
  EXPECT_EQ(entry["picture"], "quad");

  img->SetSprite(nullptr);
  EXPECT_EQ(img->pictureName(), "");
  img->SetSprite(res.LoadSprite("quad"));
  EXPECT_EQ(img->pictureName(), "quad") << "a set sprite is named by its resource path";
}

}  // namespace
}  // namespace eng
