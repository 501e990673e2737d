// The panorama view and its parallax layers: the wrap rule, the vertical
// limit, a picture of three tiles that never shows a hole whichever way
// and however far it is dragged (also after a new screen), a tap on an
// object that wrapped, the parallax layer's speed and a second view.
#include "game/story/panorama_scrolling_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/scroll_rect.h"
#include "game/scenes/find/level_controller.h"
#include "tests/support/ui_fixture.h"

namespace game {
namespace {

using eng::GameObject;
using eng::Vec2;

// Positive distances mean left of the centre and give positive steps to the right. Each result is
// fed back in: after its jump an object must need no other, or it would flicker between two places
// from frame to frame.
TEST(PanoramaWrap, AnObjectJumpsAPeriodOnlyPastTheThreshold) {
  struct Case {
    float distance, threshold, period;
    int steps;
    const char* what;
  };
  // For 20000, two periods leave 4640, still past 4000, and the third leaves -3040, so the answer
  // is 3. For 10000 with a period of 16896 one jump lands at -6896, beyond the threshold on the
  // other side, and it must stay there all the same.
  const Case cases[] = {
      {4001, 4000, 7680, 1, "just past, left of the centre: jumps right"},
      {4000, 4000, 7680, 0, "exactly at the threshold: stays"},
      {-4000, 4000, 7680, 0, "exactly at the threshold on the right: stays"},
      {-4001, 4000, 7680, -1, "just past, right of the centre: jumps left"},
      {0, 4000, 7680, 0, "in the middle"},
      {20000, 4000, 7680, 3, "dragged far in one frame: as many periods as needed"},
      {-20000, 4000, 7680, -3, "far the other way"},
      {10000, 4000, 16896, 1, "a period over twice the threshold: once, not back and forth"},
      {5000, 4000, 0, 0, "no period: nothing wraps"},
  };
  for (const Case& c : cases) {
    const int got = PanoramaLayer::WrapSteps(c.distance, c.threshold, c.period);
    EXPECT_EQ(got, c.steps) << c.what << ": expected " << c.steps << " periods, got " << got;
    const float after = c.distance - static_cast<float>(got) * c.period;
    EXPECT_EQ(PanoramaLayer::WrapSteps(after, c.threshold, c.period), 0)
        << c.what << ": an object that jumped to " << after << " must stay there";
  }
}

TEST(PanoramaWrap, TheVerticalLimitIsHalfThePictureTheZoomHidesBeyondTheScreen) {
  struct Case {
    float height, zoom, scale, offset;
  };
  // Worked for the third row: 1440 at zoom 0.5 is 720 high, scale 2 shows 360 of it, and half of
  // the hidden 360 is 180. At scale 0.5 the same sum would go below zero, and at scale 0 it would
  // divide by zero; both rows expect 0.
  const Case cases[] = {
      {1536, 1, 2, 384},   // zoomed in twice: a quarter of the picture either way
      {1440, 0.5f, 1, 0},  // at the fit the picture just covers the screen
      {1440, 0.5f, 2, 180},
      {1440, 0.5f, 0.5f, 0},  // zoomed out: never a negative limit
      {1440, 0.5f, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(PanoramaLayer::OffsetFor(c.height, c.zoom, c.scale), c.offset)
        << c.height << " high at zoom " << c.zoom << " and scale " << c.scale;
}

// A panorama of three 2560 x 1440 tiles (7680 wide) on an overlay canvas
// whose scale is the zoom, the fit on the panel, an item with a button on
// the second tile, and a parallax layer beside the panel with one rock.
class PanoramaTest : public eng::testing::UiTest {
 protected:
  void TearDown() override {
    // The screen size is global and outlives the fixture, so it is put back for the tests that
    // follow.
    eng::Screen::Set(1280, 720, 96);
    UiTest::TearDown();
  }
  // Builds the scene anew and runs one frame so the view has fitted itself to the screen. It adds
  // to tiles without emptying it; a test that builds twice must clear the list and destroy the old
  // canvas first.
  void Build(int width = 1280, int height = 720, bool parallax = false, float parallaxValue = 0) {
    eng::Screen::Set(width, height, 96);
    canvas = MakeCanvas("LevelCanvas");
    scaler = canvas->AddComponent<eng::CanvasScaler>();
    GameObject* scroll = MakeBox("Scroll View", canvas, {0, 0, 0, 0}, false);
    scroll->rect().SetAnchors({0, 0}, {1, 1});
    GameObject* viewport = MakeBox("Viewport", scroll, {0, 0, 0, 0}, false);
    viewport->rect().SetAnchors({0, 0}, {1, 1});
    panel = Centred(MakeBox("LevelPanel", viewport, {0, 0, 7680, 1440}, false));
    // The tiles start at 0, 2560 and 5120 and touch without overlap, so one that jumps a frame
    // late leaves a visible gap.
    for (int i = 0; i < 3; ++i) tiles.push_back(OnPicture("Tile", panel, {2560.0f * i, 0, 2560, 1440}));
    item = OnPicture("axe", panel, {3000, 600, 100, 100});
    item->AddComponent<eng::Button>()->onClick.AddListener([this] { ++clicks; });
    panel->AddComponent<LevelController>();
    auto* rect = scroll->AddComponent<eng::ScrollRect>();
    rect->content = panel;
    rect->viewport = viewport;
    // Set to Clamped on purpose, so that a later test can see the panorama change it.
    rect->movementType = eng::MovementType::Clamped;
    view = panel->AddComponent<PanoramaScrollingManager>();
    view->scrollPanel = panel;
    view->sizeBG = {7680, 1440};
    for (GameObject* t : tiles) view->buttonsArray.push_back(t);
    // The order gives the indices used with Wraps: tiles 0 to 2, the axe 3, and the unset entry,
    // if asked for, 4.
    view->buttonsArray.push_back(item);
    if (unsetEntry) view->buttonsArray.push_back(nullptr);
    if (parallax) {
      GameObject* layerPanel = Centred(MakeBox("Parallax", viewport, {0, 0, 7680, 1440}, false));
      rock = OnPicture("rock", layerPanel, {1000, 1300, 100, 100});
      layer = layerPanel->AddComponent<ParallaxScrollviewManager>();
      layer->parallaxValue = parallaxValue;
      layer->scrollPanel = layerPanel;
      layer->sizeBG = {7680, 1440};
      layer->buttonsArray.push_back(rock);
    }
    Step();
  }
  // With anchors and pivot in the middle, position 0 means the panel's middle lies on the view's
  // middle, from which the distances are measured.
  GameObject* Centred(GameObject* o) {
    o->rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    o->rect().SetPivot({0.5f, 0.5f});
    o->rect().SetAnchoredPosition({0, 0});
    return o;
  }
  // Placed from the picture's top-left corner, y down, as the authoring step does.
  GameObject* OnPicture(const std::string& name, GameObject* parent, eng::Rect r) {
    GameObject* o = MakeBox(name, parent, {0, 0, r.width, r.height});
    o->rect().SetAnchors({0, 1}, {0, 1});
    o->rect().SetPivot({0, 1});
    o->rect().SetAnchoredPosition({r.x, -r.y});
    return o;
  }
  // Moves the panel straight to the place, as a drag would leave it, and runs a frame in which the
  // view may wrap objects and limit y.
  void ScrollTo(float x, float y = 0) {
    panel->rect().SetAnchoredPosition({x, y});
    Step();
  }
  struct Span {
    float lo, hi;
  };
  // Corner 0 is the lower left and corner 2 the upper right, so their x values are the object's
  // left and right edges.
  Span WorldSpan(const GameObject* o) const {
    eng::Vec3 c[4];
    o->rect().GetWorldCorners(c);
    return {c[0].x, c[2].x};
  }
  // The first screen column no tile covers, or -1.
  float FirstHole() const {
    // Sorts the tiles from left to right and extends the covered stretch from 0 while the next one
    // touches it, with half a pixel allowed for rounding. At rest on a 1280 wide screen the tiles
    // span -1280 to 0, 0 to 1280 and 1280 to 2560, so there is no hole. A tile beginning past the
    // covered part is passed over, which leaves covered at the hole's edge.
    std::vector<Span> spans;
    for (const GameObject* t : tiles) spans.push_back(WorldSpan(t));
    std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.lo < b.lo; });
    float covered = 0;
    for (const Span& s : spans)
      if (s.lo <= covered + 0.5f) covered = std::max(covered, s.hi);
    return covered >= static_cast<float>(eng::Screen::width()) - 0.5f ? -1 : covered;
  }

  GameObject* canvas = nullptr;
  eng::CanvasScaler* scaler = nullptr;
  GameObject* panel = nullptr;
  std::vector<GameObject*> tiles;
  GameObject* item = nullptr;
  GameObject* rock = nullptr;
  PanoramaScrollingManager* view = nullptr;
  ParallaxScrollviewManager* layer = nullptr;
  int clicks = 0;
  // Has to be set before Build, which reads it while filling the array.
  bool unsetEntry = false;
};

TEST_F(PanoramaTest, ThePictureHasNoHoleWhereverAndHoweverFastItIsDragged) {
  struct Case {
    int width, height;
    float step;
    const char* what;
  };
  // On the phone a tile is 1280 pixels wide, so the step of 1500 moves more than a whole tile in
  // one frame and a wrap must catch up at once.
  const Case cases[] = {
      {1280, 720, 37, "a phone, dragged slowly"},
      {1280, 720, 1500, "a phone, flung"},
      {2048, 1536, 53, "a tablet"},
      {2400, 1080, 61, "a tall phone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tiles.clear();
    // Destroyed at once and not at the end of the frame: a second panorama in the scene removes
    // itself, and that would be the new one.
    if (canvas) world().DestroyImmediate(canvas);
    Build(c.width, c.height);
    // Twelve thousand pixels are over three periods of the phone's 3840, and more than one period
    // on the larger screens too. The way back then crosses the start and goes as far to the other
    // side.
    for (float x = 0; x > -12000; x -= c.step) {
      ScrollTo(x);
      ASSERT_EQ(FirstHole(), -1) << "dragged left to " << x << ": a hole from screen x " << FirstHole();
    }
    for (float x = -12000; x < 12000; x += c.step) {
      ScrollTo(x);
      ASSERT_EQ(FirstHole(), -1) << "dragged right to " << x << ": a hole from screen x " << FirstHole();
    }
  }
}

TEST_F(PanoramaTest, AnObjectLeavingOneSideComesBackOnTheOtherOnePeriodAway) {
  Build(2560, 1440);  // a fit of 1: picture units are screen pixels
  ASSERT_FLOAT_EQ(view->kZoom(), 1);
  ASSERT_FLOAT_EQ(view->Period(), 7680);
  // The first tile's middle lies 2560 left of the view's middle at rest.
  const Vec2 authored = tiles[0]->rect().anchoredPosition();
  ScrollTo(-1440);  // its middle now exactly 4000 left of the view's
  EXPECT_EQ(tiles[0]->rect().anchoredPosition(), authored) << "exactly 4000 away it stays";
  EXPECT_EQ(view->Wraps(0), 0);
  ScrollTo(-1441);
  EXPECT_FLOAT_EQ(tiles[0]->rect().anchoredPosition().x, authored.x + 7680) << "4001 away it jumps one period";
  EXPECT_EQ(view->Wraps(0), 1);
  // At 6239 the jumped tile would stand 11359 right of the middle; one period back puts it at
  // 3679, inside the threshold, in its authored place.
  ScrollTo(-1441 + 7680);
  EXPECT_FLOAT_EQ(tiles[0]->rect().anchoredPosition().x, authored.x) << "dragged back a period, it is home";
}

TEST_F(PanoramaTest, TheVerticalScrollStaysInsideThePictureAndSidewaysRunsFree) {
  Build(1280, 720);
  auto* scroll = canvas->GetComponentInChildren<eng::ScrollRect>();
  EXPECT_EQ(scroll->movementType, eng::MovementType::Unrestricted) << "the panorama frees the scroll view";
  scaler->scaleFactor = 2;  // zoomed in: half the picture's height hides
  ScrollTo(-9000, 500);
  // The picture is 720 high at the fit and twice the scale shows 360 of it, which leaves 180 to
  // move up or down; the 500 asked for is cut to that.
  EXPECT_FLOAT_EQ(view->offset, 180);
  EXPECT_EQ(panel->rect().anchoredPosition(), (Vec2{-9000, 180})) << "held at the limit, x untouched";
  ScrollTo(-9000, -500);
  EXPECT_FLOAT_EQ(panel->rect().anchoredPosition().y, -180);
}

TEST_F(PanoramaTest, AnItemThatWrappedIsStillTappedWhereItIsDrawn) {
  Build(1280, 720);
  // The axe stands at 1500..1550 of the fitted picture: dragged left past
  // the threshold it comes round on the right, and then into view.
  ScrollTo(-2500);
  // The axe's middle is 395 left of the picture's middle. Dragged 3400 left and jumped 3840 right,
  // it stands 45 right of the view's middle, at screen x 685 of 1280.
  ScrollTo(-3400);
  ASSERT_NE(view->Wraps(3), 0) << "the drag should have taken the axe round the seam";
  eng::Vec3 c[4];
  item->rect().GetWorldCorners(c);
  const Vec2 middle = (c[0].xy() + c[2].xy()) * 0.5f;
  ASSERT_GT(middle.x, 0);
  ASSERT_LT(middle.x, 1280) << "the axe should be on screen after the wrap";
  // The point comes from the drawn corners, so the tap succeeds only if the hit test uses the same
  // moved rectangle.
  Tap(middle);
  EXPECT_EQ(clicks, 1) << "a tap on the wrapped axe at " << middle.x << " " << middle.y;
}

TEST_F(PanoramaTest, ANewScreenKeepsEveryJumpAndLeavesNoHole) {
  Build(1280, 720);
  ScrollTo(-5000);
  ASSERT_NE(view->Wraps(0), 0);
  eng::Screen::Set(2048, 1536, 96);
  // Each frame is checked on its own, since the new fit may take more than one to settle and a
  // hole in between would be seen by the player.
  for (int frame = 0; frame < 12; ++frame) {
    Step();
    ASSERT_EQ(FirstHole(), -1) << "frame " << frame << " after the new screen";
  }
  EXPECT_NEAR(view->kZoom(), 1536.0f / 1440, 1e-5f);
  // Begins where the panel stands after the change and not at a fixed x, so the first step is no
  // leap; the end is worked out once from that start.
  for (float x = panel->rect().anchoredPosition().x, end = x - 6000; x > end; x -= 97) {
    ScrollTo(x);
    ASSERT_EQ(FirstHole(), -1) << "after the new screen, at " << x;
  }
}

TEST_F(PanoramaTest, AParallaxLayerFollowsFasterAndWrapsByItsOwnPeriod) {
  struct Case {
    float value, speed;
  };
  // The three speeds fit 1.1 times one plus the value. The row with speed 0 has to stay last,
  // because the check after the loop looks at the rock it leaves behind.
  for (const Case& c : {Case{0, 1.1f}, Case{1, 2.2f}, Case{-1, 0}}) {
    SCOPED_TRACE(c.value);
    tiles.clear();
    if (canvas) world().DestroyImmediate(canvas);
    Build(1280, 720, true, c.value);
    EXPECT_FLOAT_EQ(layer->speed(), c.speed);
    const GameObject* layerPanel = layer->gameObject();
    ScrollTo(-100, 0);
    EXPECT_NEAR(layerPanel->rect().anchoredPosition().x, -100 * c.speed, 1e-3f)
        << "parallax value " << c.value << " moves at " << c.speed << " times the panorama";
    // The period grows with the speed: 3840 becomes 4224 at 1.1 and 8448 at 2.2. At speed 0 it is
    // 0, the case in which nothing wraps.
    EXPECT_NEAR(layer->Period(), 3840 * c.speed, 1e-2f);
  }
  // The rock stands at 1000 of the painted picture, spread by the speed.
  EXPECT_NEAR(rock->rect().anchoredPosition().x, 0, 1e-3f) << "speed 0 puts it at the panel's left edge";
}

TEST_F(PanoramaTest, AParallaxRockComesRoundLikeThePicture) {
  Build(1280, 720, true, 0);
  const float authored = rock->rect().anchoredPosition().x;
  EXPECT_NEAR(authored, 1000 * 1.1f * 0.5f, 1e-3f) << "spread by the speed, at the picture's zoom";
  EXPECT_FLOAT_EQ(rock->rect().sizeDelta().x, 50) << "its size follows the zoom only";
  // The last stop is x -7800, where the layer has moved 8580, a little over two of its periods of
  // 4224.
  for (float x = 0; x > -8000; x -= 200) ScrollTo(x);
  EXPECT_NE(layer->Wraps(0), 0) << "after a long drag the rock should have come round";
  // The position must equal the authored one plus whole periods, so repeated jumps may not add up
  // small errors.
  EXPECT_NEAR(rock->rect().anchoredPosition().x, authored + layer->Wraps(0) * layer->Period(), 1e-2f);
}

TEST_F(PanoramaTest, ASecondViewInTheSceneRemovesItself) {
  Build(1280, 720);
  GameObject* other = world().CreateObject("OtherPanel");
  other->AddComponent<PanoramaScrollingManager>();
  // The component goes but its object stays, which is why the object can still be asked for it.
  Step();
  EXPECT_EQ(other->GetComponent<PanoramaScrollingManager>(), nullptr) << "the second view should be gone";
  EXPECT_EQ(PanoramaScrollingManager::Instance(), view) << "the first stays the scene's panorama";
  world().DestroyImmediate(canvas);
  canvas = nullptr;
  EXPECT_EQ(PanoramaScrollingManager::Instance(), nullptr) << "a destroyed view is no panorama";
}

TEST_F(PanoramaTest, AnUnsetEntryIsSkippedWithOneLineAndTheRestStillWraps) {
  // Capturing starts before Build, because the warning is written while the scene is being set up.
  eng::LogCapture log;
  unsetEntry = true;
  Build(1280, 720);
  EXPECT_TRUE(log.Contains("buttonsArray entry 4 is not set", eng::LogLevel::Warning)) << log.Joined();
  ScrollTo(-5000);
  EXPECT_NE(view->Wraps(0), 0) << "the tiles should wrap all the same";
}

}  // namespace
}  // namespace game
