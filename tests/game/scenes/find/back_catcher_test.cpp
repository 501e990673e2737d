// The tap catcher: the density and the 3 mm reach, how near an item lies,
// which candidate wins, the alpha test at the nearest point, the scenes'
// candidate lists and the fallback button, and taps through the event
// system that land beside an item.
#include "game/scenes/find/back_catcher.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/operations.h"
#include "engine/core/screen.h"
#include "game/register.h"
#include "game/scenes/find/level_controller.h"
#include "tests/game/scenes/find/tap_fixture.h"

namespace game {
namespace {

using eng::LogCapture;
using eng::LogLevel;
using eng::Rect;
using eng::Vec2;

// Plays the controller of a pair scene for the catcher, which knows it through PairSceneItemsApi
// alone. The list is handed out by reference, so a test can refill items after the component was
// added and the next tap sees the new contents.
class FakePairScene : public eng::Component, public PairSceneItemsApi {
  HA_COMPONENT(FakePairScene)
 public:
  ItemList items;
  const ItemList& PairActiveItems() const override { return items; }
};

// Plays the controller of a difference scene. Each side comes back as a pointer, so a test can
// tell an empty list (pointer to an empty ItemList) from one that is absent (null).
class FakeDifferenceScene : public eng::Component, public DifferenceSceneItemsApi {
  HA_COMPONENT(FakeDifferenceScene)
 public:
  ItemList left, right;
  // Clearing a flag turns that side's list into null without touching its contents.
  bool hasLeft = true, hasRight = true;
  const ItemList* SelectedElementsLeft() const override { return hasLeft ? &left : nullptr; }
  const ItemList* SelectedElementsRight() const override { return hasRight ? &right : nullptr; }
};

// Works on two levels: Tap sends a screen position through the event system and the catcher works
// out its own reach, while ProcessForFindScene is called directly with a local point and a reach
// chosen by the test. Clicked names gather in clicks, each closed by a semicolon, so "cup;" is
// exactly one click and "" is none.
class BackCatcherTest : public testing::TapTest {
 protected:
  // An item whose mask lets every point of its rectangle through, so that
  // only the geometry decides.
  eng::GameObject* PlainItem(const std::string& name, Rect r) {
    eng::GameObject* o = Item(name, r);
    o->GetComponent<AlphaTapMask>()->AlphaThreshhold = 0;
    return o;
  }
  // Runs the nearest-item search at (120, 120) within 10 units and checks
  // what was clicked; when nothing was, that no candidate was found.
  void ExpectCandidatePicked(const std::string& want) {
    // Clicks of an earlier case would otherwise be joined to this one's, since callers loop over
    // their cases within one fixture.
    clicks.clear();
    LogCapture log;
    catcher->ProcessForFindScene({120, 120}, 10);
    EXPECT_EQ(clicks, want) << log.Joined();
    // An empty clicks alone would also fit a candidate that was too far or transparent. The log
    // line tells that the candidate list itself was empty.
    if (want.empty()) { EXPECT_TRUE(log.Contains("CATCHER : no items to check")) << log.Joined(); }
  }
  // Sets the canvas zoom. Apply has to follow the new factor so that the canvas has it before the
  // next tap is converted.
  void SetScale(float scale) {
    scaler->scaleFactor = scale;
    scaler->Apply();
  }
};

TEST_F(BackCatcherTest, TheDensityFallsBackTo240AndStaysWithin40To640) {
  struct Case {
    float dpi, want;
  };
  // A reading of 0 is not clamped up to 40 but replaced by 240, while 30 does go up to 40. Both
  // bounds map to themselves, and 96 and 320 pass unchanged.
  const Case cases[] = {{0, 240}, {800, 640}, {30, 40}, {40, 40}, {640, 640}, {320, 320}, {96, 96}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(BackCatcher::ClampDpi(c.dpi), c.want) << "a device reporting " << c.dpi << " dpi";
}

// The reach is dpi / 2.54 x 0.3 pixels, turned into local units by the number of units that 100
// pixels span. For the last row 320 / 2.54 x 0.3 = 37.7953 pixels, and 50 units for 100 pixels
// halve that to 18.8976.
TEST_F(BackCatcherTest, TheCriticalDistanceIsThreeMillimetresInLocalUnits) {
  struct Case {
    float per100, dpi, want;
  };
  const Case cases[] = {
      {100, 240, 28.3465f},  // 240 / 2.54 x 0.3
      {100, 320, 37.7953f},
      {100, 640, 75.5906f},
      {50, 320, 18.8976f},  // a canvas zoomed 2: 100 pixels are 50 units
  };
  for (const Case& c : cases)
    EXPECT_NEAR(BackCatcher::CriticalDistance(c.per100, c.dpi), c.want, 1e-3)
        << c.per100 << " units a 100 pixels at " << c.dpi << " dpi";
}

TEST_F(BackCatcherTest, ATapBesideAnItemPicksItWithinReachOfTheScreensDensity) {
  // The item covers local 300..400 x 200..300; the tap lies `gap` units to
  // its right, seen through a canvas of `scale`.
  eng::GameObject* item = PlainItem("cup", {300, 200, 100, 100});
  FindScene()->activeItems = {item};
  struct Case {
    const char* what;
    float dpi, scale, gap;
    bool picked;
  };
  // The rows come in pairs just inside and just outside the reach, so a small change of the
  // formula or of the limits breaks one of the two. For 30 dpi, counted as 40, the reach is 40 /
  // 2.54 x 0.3 = 4.72 units, between 4.5 and 5.
  const Case cases[] = {
      {"240 dpi reaches 28.3 units", 240, 1, 27, true},
      {"240 dpi: 29 is too far", 240, 1, 29, false},
      {"320 dpi reaches 37.8", 320, 1, 37, true},
      {"320 dpi: 38.5 is too far", 320, 1, 38.5f, false},
      {"0 dpi counts as 240", 0, 1, 27, true},
      {"0 dpi counts as 240: 29 too far", 0, 1, 29, false},
      {"800 dpi counts as 640: 75 reaches", 800, 1, 75, true},
      {"800 dpi counts as 640: 76 too far", 800, 1, 76, false},
      {"30 dpi counts as 40: 4.5 reaches", 30, 1, 4.5f, true},
      {"30 dpi counts as 40: 5 too far", 30, 1, 5, false},
      {"zoomed 2 at 320 dpi: 3 mm are 18.9 units", 320, 2, 18.5f, true},
      {"zoomed 2 at 320 dpi: 19.5 too far", 320, 2, 19.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same catcher serves all rows, so the reach has to follow the density and zoom in force
    // at the tap. A value kept from an earlier tap would fail the rows after it.
    eng::Screen::Set(1280, 720, c.dpi);
    SetScale(c.scale);
    clicks.clear();
    LogCapture log;
    // Local units times the scale give screen pixels: at zoom 2 with a gap of 18.5 the tap lands
    // on (837, 500), which the catcher has to turn back into (418.5, 250).
    Tap({(400 + c.gap) * c.scale, 250 * c.scale});
    EXPECT_EQ(clicks, c.picked ? "cup;" : "") << log.Joined();
    // The misses must log the nearest item too. That shows the tap reached the catcher and was
    // turned down for its distance, not lost on the way.
    EXPECT_TRUE(log.Contains(c.picked ? "CATCHER : selected item cup dst=" : "CATCHER : nearest item cup dst="))
        << log.Joined();
  }
}

TEST_F(BackCatcherTest, OnAFittedPictureTheReachStaysThreeMillimetresOfTheScreen) {
  // The 2560 x 1440 picture fitted to the screen: the cup, painted at
  // 600..800 x 400..600, covers 300..400 x 200..300, and 3 mm at 240 dpi
  // are 28.3 screen pixels at every zoom.
  panel->rect().SetSizeDelta({2560, 1440});
  items->rect().SetSizeDelta({2560, 1440});
  eng::GameObject* item = PlainItem("cup", {600, 400, 200, 200});
  // Added after the cup is in place, because this is what fits the picture: 2560 to 1280 halves
  // the cup from 200 to 100 units. The assertion below stops the test if that did not happen, as
  // the taps count on the halved size.
  panel->AddComponent<LevelController>();
  ASSERT_EQ(item->rect().size(), Vec2(100, 100));
  FindScene()->activeItems = {item};
  eng::Screen::Set(1280, 720, 240);
  struct Case {
    float scale, gapPixels;
    bool picked;
  };
  const Case cases[] = {{1, 27, true}, {1, 29, false}, {2.5f, 27, true}, {2.5f, 29, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "zoom " << c.scale << ", " << c.gapPixels << " px beside the cup");
    SetScale(c.scale);
    clicks.clear();
    LogCapture log;
    // The gap is added after scaling because it is meant in screen pixels. At zoom 2.5 the cup's
    // right edge is at 1000, so the taps fall on 1027 and 1029. In local units these gaps are 10.8
    // and 11.6, on either side of a reach of 28.35 / 2.5 = 11.34.
    Tap({400 * c.scale + c.gapPixels, 250 * c.scale});
    EXPECT_EQ(clicks, c.picked ? "cup;" : "") << log.Joined();
  }
}

TEST_F(BackCatcherTest, AFingerTapIsTakenWhereTheFingerWas) {
  // On a phone the finger, not the mouse, says where the tap was.
  eng::Screen::Set(1280, 720, 240);
  eng::GameObject* item = PlainItem("cup", {300, 200, 100, 100});
  FindScene()->activeItems = {item};
  // Without a mouse its position stays at (0, 0), about 360 units from the cup. A catcher that
  // read the mouse here would find the item far out of reach, so the click shows that the finger's
  // position was used.
  eng::Input::SetMousePresent(false);
  // Down and up go in separate steps, so the press and the release are seen in different frames,
  // as with a real finger.
  Step([] { eng::Input::Touch(0, eng::TouchAction::Down, {410, 250}); });
  Step([] { eng::Input::Touch(0, eng::TouchAction::Up, {410, 250}); });
  EXPECT_EQ(clicks, "cup;") << "a finger 10 beside the item";
  EXPECT_EQ(eng::Input::mousePosition(), (Vec2{0, 0})) << "the mouse never moved";
}

// The measure adds the squares of the horizontal and vertical gaps, each 0 where the tap lies
// within the rectangle's span, and takes the root only when the sum is above 1. For (7, 64) the
// gaps are 3 and 4, the sum 25 and the result 5; for (9.2, 30) the sum 0.64 is returned as it is.
TEST_F(BackCatcherTest, MeasuresTheGapToTheRectangleSquaredUpToOne) {
  const Rect r{10, 20, 30, 40};  // 10..40 x 20..60
  struct Case {
    const char* what;
    Vec2 tap;
    float want;
  };
  const Case cases[] = {
      {"inside", {25, 30}, 0},
      {"on the corner", {40, 60}, 0},
      {"0.8 to the left: squared", {9.2f, 30}, 0.64f},
      {"0.6 and 0.8 off the corner: 0.36 + 0.64 squared", {40.6f, 60.8f}, 1.0f},
      {"2 below: the square root of 4", {25, 18}, 2},
      {"3 and 4 off the corner: 5", {7, 64}, 5},
  };
  // The tolerance is for float rounding: 9.2 and 40.6 have no exact float value, so their squared
  // gaps come out slightly off.
  for (const Case& c : cases)
    EXPECT_NEAR(BackCatcher::Measure(r, c.tap), c.want, 1e-4) << c.what;
}

TEST_F(BackCatcherTest, TakesRectanglesFromTheParentsLowerLeftCorner) {
  eng::GameObject* parent = MakeBox("Holder", panel, {100, 100, 400, 200}, false);
  // A child's local position counts from its parent's pivot, so the middle pivot makes
  // RectInParent add half the parent's size. The parent's own place in the panel must not enter
  // the result.
  parent->rect().SetPivot({0.5f, 0.5f});
  eng::GameObject* item = world().CreateObject("item", parent);
  eng::RectTransform& rt = item->rect();
  rt.SetPivot({0.25f, 1});
  rt.SetSizeDelta({40, 20});
  rt.SetLocalPosition({-50, 10, 0});
  // Pivot at parent-centre (200, 100) + (-50, 10); the rectangle hangs
  // below it and reaches a quarter of its width to the left.
  const Rect got = BackCatcher::RectInParent(*item);
  // The pivot lands on (150, 110). A pivot of 0.25 across gives x = 150 - 0.25 x 40 = 140, and a
  // pivot of 1 upwards gives y = 110 - 20 = 90.
  EXPECT_EQ(got, (Rect{140, 90, 40, 20})) << "got " << got.x << " " << got.y << " " << got.width << " "
                                          << got.height;
}

TEST_F(BackCatcherTest, TheFirstOfEquallyNearCandidatesWins) {
  eng::GameObject* left = PlainItem("left", {100, 100, 50, 50});
  eng::GameObject* right = PlainItem("right", {170, 100, 50, 50});
  testing::WaitingScene* find = FindScene();
  struct Case {
    ItemList order;
    const char* want;
    const char* line;
  };
  // Running both orders over the same two objects shows that the list order breaks the tie, not
  // the order of creation. A later candidate has to be strictly nearer to replace an earlier one.
  const Case cases[] = {{{left, right}, "left;", "CATCHER : selected item left dst=10 critical=20"},
                        {{right, left}, "right;", "CATCHER : selected item right dst=10 critical=20"}};
  for (const Case& c : cases) {
    find->activeItems = c.order;
    clicks.clear();
    LogCapture log;
    // The left item ends at x 150 and the right one starts at 170, and y 125 is within both, so x
    // 160 is 10 from either.
    catcher->ProcessForFindScene({160, 125}, 20);  // 10 from each
    EXPECT_EQ(clicks, c.want) << "the first in activeItems order";
    EXPECT_TRUE(log.Contains(c.line)) << log.Joined();
  }
}

TEST_F(BackCatcherTest, ComparesTheMeasureNotTheDistance) {
  // Below 1 unit the measure is the squared gap, so a gap of 0.8 counts as 0.64.
  PlainItem("cup", {100, 100, 50, 50});
  FindScene()->activeItems = {world().Find("LevelPanel/Items/cup")};
  struct Case {
    float gap, critical;
    bool picked;
    const char* line;
  };
  // The first and third rows are picked although the plain gap is larger than the critical value:
  // 0.8 against 0.7, and 0.75 against 0.6. Their squares, 0.64 and 0.5625, are below it. From 1
  // unit up the measure is the gap itself, as the rows with 1.5 show.
  const Case cases[] = {
      {0.8f, 0.7f, true, "dst=0.64"},
      {0.8f, 0.6f, false, "dst=0.64"},
      {0.75f, 0.6f, true, "dst=0.5625 critical=0.6"},
      {1.5f, 1.6f, true, "dst=1.5 critical=1.6"},
      {1.5f, 1.5f, false, "dst=1.5 critical=1.5"},  // strictly below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    clicks.clear();
    LogCapture log;
    catcher->ProcessForFindScene({150 + c.gap, 120}, c.critical);
    EXPECT_EQ(clicks, c.picked ? "cup;" : "");
    EXPECT_TRUE(log.Contains(c.line)) << log.Joined();
  }
}

TEST_F(BackCatcherTest, PicksOnlyWhereThePictureIsOpaqueNearTheNearestPoint) {
  // The bar picture on 100 x 100 at screen 300..400 x 200..300; the masks
  // test 19 pixels around the point (96 dpi), the catcher reaches 28.3
  // units (240 dpi). Taps go through the event system: a tap the mask
  // turns down falls through to the catcher behind.
  Metrics(96);
  eng::Screen::Set(1280, 720, 240);
  // Made with Item, not PlainItem, so that the mask keeps its alpha threshold and the picture's
  // transparent parts count.
  eng::GameObject* bar = Item("bar", {300, 200, 100, 100});
  FindScene()->activeItems = {bar};
  struct Case {
    const char* what;
    Vec2 screen;
    const char* clicks;
    const char* line;  // "" for no catcher line
  };
  // The alpha test is made around the rectangle's point nearest to the tap. For (415, 250) that is
  // (400, 250), close to the bar; for (285, 250) it is (300, 250), and the bar lies 40 away,
  // beyond the 19 pixels tested. Both taps are 15 from the rectangle, so only the picture tells
  // them apart.
  const Case cases[] = {
      {"on the bar: the item itself takes the tap", {350, 250}, "bar;", ""},
      {"the transparent corner: measure 0, nothing opaque near", {305, 205}, "",
       "they are all transparent"},
      {"15 right of it: its right edge is near the bar", {415, 250}, "bar;", "CATCHER : selected item bar dst=15"},
      {"15 left of it: its left edge is 40 from the bar", {285, 250}, "", "they are all transparent"},
      {"40 right of it: out of reach", {440, 250}, "", "CATCHER : nearest item bar dst=40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    LogCapture log;
    Tap(c.screen);
    EXPECT_EQ(clicks, c.clicks) << log.Joined();
    // An empty line stands for a tap the item took by itself. The catcher must then stay silent,
    // or one tap could be handled twice.
    if (*c.line) EXPECT_TRUE(log.Contains(c.line)) << log.Joined();
    else EXPECT_FALSE(log.Contains("CATCHER")) << "the catcher should not be asked: " << log.Joined();
  }
}

TEST_F(BackCatcherTest, ACandidateWithoutAMaskIsNeverPicked) {
  eng::GameObject* item = PlainItem("cup", {100, 100, 50, 50});
  FindScene()->activeItems = {item};
  world().Destroy(item->GetComponent<AlphaTapMask>());
  // Destroy takes effect with the frame, so the search has to wait for it; otherwise it could
  // still find the mask.
  Frames(1);
  LogCapture log;
  // The point is inside the rectangle and measures 0, so distance cannot be what rules the item
  // out. A missing mask is logged like a transparent one.
  catcher->ProcessForFindScene({120, 120}, 10);
  EXPECT_EQ(clicks, "") << "inside the rectangle, but nothing to test it with";
  EXPECT_TRUE(log.Contains("they are all transparent")) << log.Joined();
}

TEST_F(BackCatcherTest, WithoutWaitedItemsTheSceneButtonIsTheOnlyCandidate) {
  testing::WaitingScene* find = FindScene();
  struct Case {
    const char* what;
    bool active, interactable, hasButton, goneItem;
    const char* clicks;
  };
  // The tap point lies inside the button's rectangle in each row, so a refusal comes from the
  // button's state and not from distance. The refused rows also have to log that there was nothing
  // to check.
  const Case cases[] = {
      {"an active, interactable Button", true, true, true, false, "Button;"},
      {"an item that is gone counts as none", true, true, true, true, "Button;"},
      {"an inactive one", false, true, true, false, ""},
      {"one that is not interactable", true, false, true, false, ""},
      {"an object without a button", true, true, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::GameObject* button = PlainItem("Button", {100, 100, 50, 50});
    button->GetComponent<eng::Button>()->interactable = c.interactable;
    if (!c.hasButton) {
      world().Destroy(button->GetComponent<eng::Button>());
      Frames(1);
    }
    button->SetActive(c.active);
    find->activeItems.clear();
    // The item is destroyed after it was listed, so activeItems is not empty but holds an entry
    // for a dead object. The search has to skip that entry and still reach the button.
    if (c.goneItem) {
      eng::GameObject* gone = PlainItem("gone", {100, 100, 50, 50});
      find->activeItems = {gone};
      world().DestroyImmediate(gone);
    }
    ExpectCandidatePicked(c.clicks);
    // Removed at once, not at the end of a frame, so that the next case does not find two objects
    // named Button.
    world().DestroyImmediate(button);
  }
}

TEST_F(BackCatcherTest, ATapInASceneWithoutAGameControllerIsIgnored) {
  eng::GameObject* item = PlainItem("cup", {300, 200, 100, 100});
  testing::WaitingScene* find = FindScene();
  find->activeItems = {item};
  // The item is still listed as waited for. Only the object's name changes, and that alone must
  // keep the catcher from finding a running find scene, so it logs nothing at all.
  find->gameObject()->SetName("SomethingElse");
  LogCapture log;
  Tap({405, 250});
  EXPECT_EQ(clicks, "") << "5 beside the item, but no find scene runs";
  EXPECT_FALSE(log.Contains("CATCHER")) << log.Joined();
}

TEST_F(BackCatcherTest, PairAndDifferenceScenesHandTheirOwnCandidates) {
  // Both items cover the same rectangle, so geometry cannot favour either one. Which name is
  // clicked depends only on the list the scene hands over.
  eng::GameObject* a = PlainItem("a", {100, 100, 50, 50});
  eng::GameObject* b = PlainItem("b", {100, 100, 50, 50});
  struct Case {
    const char* what;
    const char* tag;
    bool pair, hasLeft, hasRight;
    const char* clicks;
  };
  // The tag on the panel picks the side in a difference scene, and a pair scene needs none. The
  // last row has a filled left list and a left tag, yet yields nothing: both lists must be present
  // before either is used.
  const Case cases[] = {
      {"a pair scene's items", "Untagged", true, true, true, "a;"},
      {"the left picture's differences", "LeftBackground", false, true, true, "a;"},
      {"the right picture's differences", "RightBackground", false, true, true, "b;"},
      {"an untagged catcher in a difference scene", "Untagged", false, true, true, ""},
      {"a difference scene missing its right list", "LeftBackground", false, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::GameObject* scene = world().CreateObject("Controller");
    if (c.pair) scene->AddComponent<FakePairScene>()->items = {a};
    else {
      auto* difference = scene->AddComponent<FakeDifferenceScene>();
      difference->left = {a};
      difference->right = {b};
      difference->hasLeft = c.hasLeft;
      difference->hasRight = c.hasRight;
    }
    panel->SetTag(c.tag);
    ExpectCandidatePicked(c.clicks);
    // The scene object goes at once, so that the next case meets a single controller and not the
    // previous one as well.
    world().DestroyImmediate(scene);
  }
}

TEST_F(BackCatcherTest, ATaggedPictureConvertsThroughItsCamera) {
  // The cameras exist before any catcher is added, because the catcher's camera is checked right
  // after AddComponent, with no frame in between.
  eng::Camera* left = world().CreateObject("CameraLeft")->AddComponent<eng::Camera>();
  eng::Camera* right = world().CreateObject("CameraRight")->AddComponent<eng::Camera>();
  struct Case {
    const char* tag;
    eng::Camera* want;
  };
  const Case cases[] = {{"LeftBackground", left}, {"RightBackground", right}, {"Untagged", nullptr}};
  for (const Case& c : cases) {
    eng::GameObject* picture = world().CreateObject("Background");
    // The tag must be set before the catcher is added, since it decides which camera the catcher
    // takes at that moment. An untagged picture ends up with no camera.
    picture->SetTag(c.tag);
    EXPECT_EQ(picture->AddComponent<BackCatcher>()->activeCamera.get(), c.want) << c.tag;
    world().DestroyImmediate(picture);
  }
}

TEST_F(BackCatcherTest, ButtonsInScenesCanCallOnBackgroundTap) {
  // Fills the registries that the lookups below read by name.
  RegisterGameComponents();
  const auto* ops = eng::OperationRegistry::Get().Find("BackCatcher");
  ASSERT_NE(ops, nullptr) << "BackCatcher should declare operations";
  // Exactly one operation is expected, so adding another to BackCatcher means updating this test
  // as well.
  ASSERT_EQ(ops->size(), 1u);
  EXPECT_EQ(ops->front().name, "OnBackgroundTap");
  EXPECT_NE(eng::ComponentRegistry::Get().Find("AlphaTapMask"), nullptr);
}

}  // namespace
}  // namespace game
