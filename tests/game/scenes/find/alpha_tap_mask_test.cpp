// Taps on hidden items: the square of texture pixels around the tap, how it
// follows density, zoom and puzzle scenes, the alpha threshold, simple and
// nine-sliced mapping, pictures without readable pixels, and taps through
// the engine's event system.
#include "game/scenes/find/alpha_tap_mask.h"

#include <gtest/gtest.h>

#include "engine/core/fields.h"
#include "engine/platform/headless_platform.h"
#include "engine/resources/resources.h"
#include "game/register.h"
#include "game/scenes/find/level_controller.h"
#include "tests/game/scenes/find/tap_fixture.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using eng::LogCapture;
using eng::LogLevel;
using eng::Rect;
using eng::Vec2;

// A running puzzle scene, as far as the masks can tell.
class FakePuzzle : public eng::Component, public PuzzleSceneApi {
  HA_COMPONENT(FakePuzzle)
};

// A texture that kept no pixels, as a picture loaded without them would.
class UnreadableTexture : public eng::Texture {
 public:
  // The size is given apart from the empty image, so the texture still has a 100 x 100 extent to
  // map taps onto.
  UnreadableTexture() : eng::Texture(100, 100, eng::Image{}) {}
};

class AlphaTapMaskTest : public testing::TapTest {};

TEST_F(AlphaTapMaskTest, HitsWhenAPixelWithinTheSquareIsOpaque) {
  // The bar starts at x = 40; a tap at texture column X reaches it when
  // X + R >= 40, R = DPI / (5 x zoom) (1 in a puzzle scene), whole pixels.
  GUIParameters* metrics = Metrics(96);
  eng::GameObject* item = Item("bar", {0, 0, 100, 100});
  auto* mask = item->GetComponent<AlphaTapMask>();
  struct Case {
    const char* what;
    float dpi, zoom;
    bool puzzle;
    Vec2 p;
    bool hit;
    float size;
  };
  // The expected size is the unrounded half side, while the reach counts whole pixels: 96 / 5 =
  // 19.2 tests 19 pixels each way, so column 21 touches column 40 and column 20 stops at 39. Zoom
  // shrinks the reach, as in 320 / (5 x 2) = 32. The puzzle cases use 320 dpi, where the usual
  // rule would give 64, to show that density no longer counts.
  const Case cases[] = {
      {"96 dpi: R 19 reaches the bar from column 21", 96, 1, false, {21.5f, 50.5f}, true, 19.2f},
      {"96 dpi: column 20 is one pixel short", 96, 1, false, {20.5f, 50.5f}, false, 19.2f},
      {"96 dpi above the bar: row 78 reaches its top row 59", 96, 1, false, {50.5f, 78.5f}, true, 19.2f},
      {"96 dpi above the bar: row 79 does not", 96, 1, false, {50.5f, 79.5f}, false, 19.2f},
      {"160 dpi: R 32 from column 8", 160, 1, false, {8.5f, 50.5f}, true, 32},
      {"160 dpi: not from column 7", 160, 1, false, {7.5f, 50.5f}, false, 32},
      {"320 dpi: R 64 covers the whole margin", 320, 1, false, {0.5f, 50.5f}, true, 64},
      {"320 dpi zoomed 2: R 32, column 8 reaches", 320, 2, false, {8.5f, 50.5f}, true, 32},
      {"320 dpi zoomed 2: column 7 does not", 320, 2, false, {7.5f, 50.5f}, false, 32},
      {"160 dpi zoomed 2: R 16", 160, 2, false, {23.5f, 50.5f}, false, 16},
      {"puzzle scene: 3 x 3, column 39 touches the bar", 320, 1, true, {39.5f, 50.5f}, true, 1},
      {"puzzle scene: column 38 does not", 320, 1, true, {38.5f, 50.5f}, false, 1},
      {"puzzle scene: column 90 touches its last column 89", 320, 1, true, {90.5f, 50.5f}, true, 1},
      {"puzzle scene: column 91 does not", 320, 1, true, {91.5f, 50.5f}, false, 1},
      {"on the bar", 96, 1, false, {60.5f, 50.5f}, true, 19.2f},
      {"the square is cut at the texture's corner", 96, 1, false, {0, 0}, false, 19.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device.screen.dpi = c.dpi;
    {
      LogCapture quiet;  // the metrics describe themselves in the log
      // Run again after each change of density, so that the metrics hold this case's dpi and not
      // that of the case before.
      metrics->InitGUIParameters();
    }
    scaler->scaleFactor = c.zoom;
    eng::GameObject* puzzle = nullptr;
    if (c.puzzle) {
      puzzle = world().CreateObject("PuzzleController");
      puzzle->AddComponent<FakePuzzle>();
    }
    // The mask is asked directly, with points in the item's own rectangle. Rectangle and picture
    // are both 100 units wide, so one unit is one pixel, and the .5 puts a point at a pixel's
    // centre. This call also works out Size, which is why Size is read after it.
    EXPECT_EQ(mask->IsRaycastLocationValid(c.p, nullptr, true), c.hit)
        << "at " << c.p.x << ", " << c.p.y << " expected " << (c.hit ? "a hit" : "a miss");
    EXPECT_FLOAT_EQ(mask->Size.x, c.size) << "half side of the tested square";
    EXPECT_FLOAT_EQ(mask->Size.y, c.size);
    // Removed at once, because no frame passes between cases; a puzzle left alive would shrink the
    // next case's square to 1.
    if (puzzle) world().DestroyImmediate(puzzle);
  }
}

TEST_F(AlphaTapMaskTest, OnlyAPuzzleControllerOnAnActiveObjectShrinksTheSquare) {
  Metrics(96);
  auto* mask = Item("bar", {0, 0, 100, 100})->GetComponent<AlphaTapMask>();
  eng::GameObject* puzzle = world().CreateObject("PuzzleController");
  puzzle->SetActive(false);
  puzzle->AddComponent<FakePuzzle>();
  struct Step {
    const char* what;
    bool active, destroy;
    float size;
  };
  // The steps act on the same objects and build on each other. One mask gives 19.2, then 1, then
  // 19.2 again, so it must look for the puzzle on every test and may not remember an earlier
  // answer.
  const Step steps[] = {
      {"on an inactive object", false, false, 19.2f},
      {"once the object is active", true, false, 1},
      {"after the controller is destroyed", true, true, 19.2f},
  };
  for (const Step& step : steps) {
    puzzle->SetActive(step.active);
    if (step.destroy) {
      // Unlike DestroyImmediate, Destroy is deferred, so a frame has to pass before the component
      // is gone.
      world().Destroy(puzzle->GetComponent<FakePuzzle>());
      Frames(1);
    }
    // The point lies on the bar and would hit with either square, so the result is ignored and
    // only Size is compared.
    mask->IsRaycastLocationValid({50, 50}, nullptr, true);
    EXPECT_FLOAT_EQ(mask->Size.x, step.size) << step.what;
  }
}

TEST_F(AlphaTapMaskTest, WithoutScreenMetricsTheDeviceDensityAndAnUnzoomedSceneCount) {
  // No metrics object, and no "LevelPanel" to read the zoom from.
  device.screen.dpi = 160;
  world().DestroyImmediate(panel);
  // The panel is gone, so the item is given the canvas as its parent.
  eng::GameObject* item = Item("bar", {0, 0, 100, 100}, {}, canvas);
  auto* mask = item->GetComponent<AlphaTapMask>();
  // 160 / (5 x 1) = 32, and column 8 + 32 = 40 just touches the bar.
  EXPECT_TRUE(mask->IsRaycastLocationValid({8.5f, 50.5f}, nullptr, true));
  EXPECT_FLOAT_EQ(mask->Size.x, 32) << "160 dpi at zoom 1";
}

TEST_F(AlphaTapMaskTest, OnAFittedPictureTheSquareCoversAsMuchOfTheScreenAsOnAPaintedSizeOne) {
  // The 2560 x 1440 picture fitted to the 1280 x 720 screen: the 100 x 100
  // texture of the bar is drawn 50 units wide, so the square must hold
  // twice the texture pixels (96 dpi: R 38.4 instead of 19.2).
  Metrics(96);
  panel->rect().SetSizeDelta({2560, 1440});
  items->rect().SetSizeDelta({2560, 1440});
  auto* mask = Item("bar", {0, 0, 100, 100})->GetComponent<AlphaTapMask>();
  panel->AddComponent<LevelController>();
  ASSERT_EQ(mask->rect().size(), Vec2(50, 50)) << "the fit halves the item";
  struct Case {
    float zoom;
    Vec2 local;  // in the item, units from its lower-left corner
    bool hit;
    float size;
    const char* what;
  };
  const Case cases[] = {
      {1, {1.25f, 25.25f}, true, 38.4f, "texture column 2 reaches the bar at 40"},
      {1, {0.5f, 25.25f}, false, 38.4f, "column 1 does not"},
      {2, {10.75f, 25.25f}, true, 19.2f, "zoomed 2: as a painted-size picture at 1, column 21 reaches"},
      {2, {10.25f, 25.25f}, false, 19.2f, "and column 20 does not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scaler->scaleFactor = c.zoom;
    EXPECT_EQ(mask->IsRaycastLocationValid(c.local, nullptr, true), c.hit);
    EXPECT_FLOAT_EQ(mask->Size.x, c.size) << "half side of the tested square, texture pixels";
  }
}

TEST_F(AlphaTapMaskTest, APixelCountsWhenItsAlphaIsAboveTheThreshold) {
  Metrics(96);  // R 19 covers the whole 9 x 9 picture
  struct Case {
    const char* what;
    int alphaByte;  // of the centre pixel; the rest is clear
    float threshold;
    bool hit;
  };
  // The comparison is strict: an opaque pixel is exactly 1 and does not pass a threshold of 1. A
  // threshold of 0 is a case apart, since alpha 0 is not above 0 and yet the tap hits.
  const Case cases[] = {
      {"46/255 = 0.1804 is above the default 0.18", 46, 0.18f, true},
      {"45/255 = 0.1765 is not", 45, 0.18f, false},
      {"an opaque pixel", 255, 0.18f, true},
      {"nothing is above 1", 255, 1, false},
      {"threshold 0: a clear picture still hits", 0, 0, true},
      {"the faintest pixel above a tiny threshold", 1, 0.001f, true},
      {"a clear picture misses", 0, 0.18f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Image img(9, 9);
    // The fourth byte of a pixel is its alpha. The colour bytes stay as they were, so alpha alone
    // decides.
    img.rgba[img.OffsetOf(4, 4) + 3] = static_cast<uint8_t>(c.alphaByte);
    eng::GameObject* item = Item("dot", {0, 0, 9, 9}, testing::SpriteOf(img));
    auto* mask = item->GetComponent<AlphaTapMask>();
    mask->AlphaThreshhold = c.threshold;
    // The tap is at the corner, 4 pixels from the centre in each direction, so a hit has to come
    // from the square around it and not from the tapped pixel.
    EXPECT_EQ(mask->IsRaycastLocationValid({0.5f, 0.5f}, nullptr, true), c.hit)
        << "alpha byte " << c.alphaByte << " against " << c.threshold;
    world().DestroyImmediate(item);
  }
}

TEST_F(AlphaTapMaskTest, ThresholdZeroHitsAnywhereEvenWithoutAPicture) {
  eng::GameObject* item = Item("bar", {0, 0, 100, 100});
  auto* mask = item->GetComponent<AlphaTapMask>();
  mask->AlphaThreshhold = 0;
  // Without a sprite there is nothing to map the tap onto, so the zero threshold has to be
  // answered before the picture is looked at.
  item->GetComponent<eng::UiImage>()->SetSprite(nullptr);
  EXPECT_TRUE(mask->IsRaycastLocationValid({1, 1}, nullptr, true));
  mask->AlphaThreshhold = 0.18f;
  EXPECT_FALSE(mask->IsRaycastLocationValid({1, 1}, nullptr, true)) << "no picture, nothing opaque to hit";
}

TEST_F(AlphaTapMaskTest, MapsPointsToTexturePixels) {
  // A 30 x 30 sprite at (40, 20) of its texture with borders of 10 (left,
  // bottom) and 5 (right, top), shown on a 100 x 60 rectangle.
  eng::Sprite sprite;
  sprite.rect = {40, 20, 30, 30};
  sprite.border = {10, 10, 5, 5};
  struct Case {
    const char* what;
    bool sliced;
    Vec2 p;
    TexturePixel want;
  };
  // Fractions are cut off. In the sliced middle, x 52.5 is 42.5 units past the left border: 42.5 x
  // 15 / 85 = 7.5, and 40 + 10 + 7.5 gives column 57. Upwards, 45 units share 15 pixels: 22.5 x 15
  // / 45 = 7.5 gives row 37. On the right, 97.5 is 2.5 short of the end, so 70 - 2.5 gives column
  // 67.
  const Case cases[] = {
      {"simple: stretched, x 30/100 of 30, y 30/60 of 30", false, {30, 30}, {49, 35}},
      {"simple: the lower-left corner", false, {0, 0}, {40, 20}},
      {"simple: just inside the upper-right corner", false, {99.9f, 59.9f}, {69, 49}},
      {"sliced: in the left and bottom borders one to one", true, {3.5f, 7.5f}, {43, 27}},
      {"sliced: in the right and top borders from the sprite's end", true, {97.5f, 58.5f}, {67, 48}},
      {"sliced: the middle scaled, 85 units onto 15 pixels", true, {52.5f, 32.5f}, {57, 37}},
      {"sliced: the start of the middle", true, {10, 10}, {50, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mapping is called on the class, with a sprite that has no texture, so it may use nothing
    // but the numbers passed in.
    const TexturePixel got = AlphaTapMask::MapToTexture(sprite, c.sliced, c.p, 100, 60);
    EXPECT_EQ(got, c.want) << "expected (" << c.want.x << ", " << c.want.y << "), got (" << got.x << ", "
                           << got.y << ")";
  }
}

TEST_F(AlphaTapMaskTest, ASlicedItemTestsThePixelItsBorderShows) {
  // 30 x 30 with borders of 10; only column 2 is opaque. On a 100 wide
  // rectangle x = 2.5 shows column 2 when sliced, column 0 when simple.
  Metrics(96);
  world().CreateObject("PuzzleController")->AddComponent<FakePuzzle>();  // a 3 x 3 square
  eng::Image img(30, 30);
  for (int y = 0; y < 30; ++y) img.Set(2, y, {1, 1, 1, 1});
  auto sprite = testing::SpriteOf(img);
  sprite->border = {10, 10, 10, 10};
  eng::GameObject* item = Item("frame", {0, 0, 100, 100}, sprite);
  auto* image = item->GetComponent<eng::UiImage>();
  auto* mask = item->GetComponent<AlphaTapMask>();
  // Sliced, x 2.5 and 6.5 fall in the left border and map to columns 2 and 6, whose squares cover
  // 1..3 and 5..7. Simple scaling gives 2.5 x 0.3 = 0.75, column 0, which reaches only to 1, and
  // 6.5 x 0.3 = 1.95, column 1, which reaches 2. The column is opaque over the full height, so y
  // plays no part.
  image->type = eng::ImageType::Sliced;
  EXPECT_TRUE(mask->IsRaycastLocationValid({2.5f, 50}, nullptr, true)) << "sliced: x 2.5 shows column 2";
  EXPECT_FALSE(mask->IsRaycastLocationValid({6.5f, 50}, nullptr, true)) << "sliced: x 6.5 shows column 6";
  image->type = eng::ImageType::Simple;
  EXPECT_FALSE(mask->IsRaycastLocationValid({2.5f, 50}, nullptr, true)) << "simple: x 2.5 shows column 0";
  EXPECT_TRUE(mask->IsRaycastLocationValid({6.5f, 50}, nullptr, true)) << "simple: x 6.5 shows column 1";
}

TEST_F(AlphaTapMaskTest, AnUnreadablePictureRemovesTheMaskAndTheItemTakesTapsByRectangle) {
  Metrics(96);
  auto sprite = std::make_shared<eng::Sprite>();
  sprite->texture = std::make_shared<UnreadableTexture>();
  sprite->rect = {0, 0, 100, 100};
  sprite->name = "Images/Items/ghost";
  eng::GameObject* item = Item("ghost", {100, 100, 100, 100}, sprite);
  {
    LogCapture log;
    Tap({150, 150});
    EXPECT_EQ(clicks, "") << "the tap that found the texture unreadable misses";
    // One error for the whole tap: the mask gives up at the first failed read and does not report
    // each pixel of the square.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << log.Joined();
    EXPECT_TRUE(log.Contains("Images/Items/ghost is not readable with exeption: ", LogLevel::Error))
        << log.Joined();
  }
  EXPECT_EQ(item->GetComponent<AlphaTapMask>(), nullptr) << "the mask removed itself";
  LogCapture quiet;
  // This point is one unit inside the corner. With the mask gone no pixel is read, so the
  // rectangle alone decides and no second error appears.
  Tap({101, 101});
  EXPECT_EQ(clicks, "ghost;") << "anywhere in the rectangle is a hit now";
  EXPECT_EQ(quiet.Count(LogLevel::Error), 0u) << quiet.Joined();
}

TEST_F(AlphaTapMaskTest, OnATextureWithoutPixelsTheMaskTestsTheCachesCopyWhileItLives) {
  // Pictures loaded through a renderer keep no CPU copy; the mask asks the
  // cache for one at Start, and only masked pictures have one.
  Metrics(96);
  testing_support::TempDir dir;
  ASSERT_TRUE(eng::SavePng(testing::BarPicture(), (dir / "Images/Items/masked.png").string()));
  ASSERT_TRUE(eng::SavePng(testing::BarPicture(), (dir / "Images/Items/plain.png").string()));
  eng::HeadlessPlatform platform;
  ASSERT_TRUE(platform.Init({}));
  eng::Resources res;
  res.SetRoots({dir.path().string()});
  res.SetRenderer(&platform.renderer());
  eng::Resources* previous = eng::Resources::Current();
  // Made current before SetPicture is called, so that the pictures come from the temporary folder
  // through this renderer. The previous cache is kept, because this one is a local and ends with
  // the test.
  eng::Resources::SetCurrent(&res);

  eng::GameObject* item = Item("bar", {0, 0, 100, 100});
  item->GetComponent<eng::UiImage>()->SetPicture("Images/Items/masked");
  eng::GameObject* plain = MakeBox("plain", items, {0, 0, 100, 100}, false);
  plain->AddComponent<eng::UiImage>()->SetPicture("Images/Items/plain");
  // The picture has to be in place before this frame, since the mask asks for its pixels when it
  // starts.
  Frames(1);  // the mask starts
  auto* mask = item->GetComponent<AlphaTapMask>();
  ASSERT_NE(mask, nullptr);
  ASSERT_TRUE(item->GetComponent<eng::UiImage>()->sprite());
  ASSERT_TRUE(plain->GetComponent<eng::UiImage>()->sprite());
  EXPECT_FALSE(item->GetComponent<eng::UiImage>()->ReadablePixels()) << "the texture itself keeps none";
  EXPECT_EQ(res.KeptPixelsCount(), 1u) << "the unmasked picture keeps no copy";

  struct Case {
    Vec2 p;
    bool hit;
  };
  // The reach is the same as with a readable texture: 21 + 19 = 40 touches the bar and 20 + 19 =
  // 39 does not. Row 95 reaches down only to 76, well above the bar's top row 59.
  const Case cases[] = {{{60.5f, 50.5f}, true}, {{21.5f, 50.5f}, true}, {{20.5f, 50.5f}, false}, {{50.5f, 95.5f}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(mask->IsRaycastLocationValid(c.p, nullptr, true), c.hit) << "at " << c.p.x << ", " << c.p.y;
  EXPECT_NE(item->GetComponent<AlphaTapMask>(), nullptr) << "a mask with a copy stays";

  // Only the mask is destroyed. The item keeps its picture, so a count of 0 shows that the copy
  // belongs to the mask and not to the picture.
  world().Destroy(mask);
  Frames(1);
  EXPECT_EQ(res.KeptPixelsCount(), 0u) << "the copy goes with the mask";
  // The objects go while the local cache and platform that their pictures were loaded through
  // still exist.
  world().DestroyImmediate(item);
  world().DestroyImmediate(plain);
  eng::Resources::SetCurrent(previous);
}

TEST_F(AlphaTapMaskTest, TapsThroughTheEventSystemHitOnlyNearTheOpaquePart) {
  // The item covers screen 300..400 x 200..300 on an unzoomed overlay
  // canvas; at 96 dpi the mask tests 19 pixels around the tap. No find
  // controller, so the catcher behind it stays out of the way.
  Metrics(96);
  Item("bar", {300, 200, 100, 100});
  struct Case {
    const char* what;
    Vec2 screen;
    const char* clicks;
  };
  // The item's corner is at (300, 200), so screen x 325 is column 25, and 25 + 19 = 44 reaches the
  // bar, while 315 is column 15 and stops at 34. The corner tap at column 5 gets only to 24.
  const Case cases[] = {
      {"on the bar", {350, 250}, "bar;"},
      {"in the transparent corner", {305, 205}, ""},
      {"in the margin within reach of the bar", {325, 250}, "bar;"},
      {"in the margin out of reach", {315, 250}, ""},
      {"outside the rectangle", {290, 250}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taps append to this string, so an earlier "bar;" would otherwise spoil a case that expects
    // no click.
    clicks.clear();
    Tap(c.screen);
    EXPECT_EQ(clicks, c.clicks) << "tap at " << c.screen.x << ", " << c.screen.y;
  }
}

TEST_F(AlphaTapMaskTest, ScenesSetTheThresholdByName) {
  // Registration comes first, because the threshold is then set through its field name. Scenes use
  // that exact spelling, so renaming the field would break them.
  RegisterGameComponents();
  eng::GameObject* item = Item("bar", {0, 0, 100, 100});
  auto* mask = item->GetComponent<AlphaTapMask>();
  EXPECT_FLOAT_EQ(mask->AlphaThreshhold, 0.18f) << "the default";
  EXPECT_EQ(eng::SetFieldText(*mask, "AlphaThreshhold", "0.5"), "");
  EXPECT_FLOAT_EQ(mask->AlphaThreshhold, 0.5f);
}

}  // namespace
}  // namespace game
