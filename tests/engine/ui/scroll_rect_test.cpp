/*
 * Drives a scroll view with simulated fingers and wheel turns and checks where its content ends
 * up. The fixture builds a canvas, a 200x200 view and larger content, and runs one frame before
 * each test. Input goes through the press, move and release helpers, frames advance with Step or
 * Seconds, and results are read from the content's anchored position, its rectangle on screen or
 * the view's normalized position. Scrolling up or right moves the content down or left, so
 * positions run from 0 to negative values.
 */
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "tests/support/ui_fixture.h"

namespace eng {
namespace {

// A 200 x 200 viewport at (100, 100) on the screen, holding content whose
// lower-left corner starts on the viewport's.
class ScrollRectTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas");
    view = MakeBox("View", canvas, {100, 100, 200, 200});
    contentObj = MakeBox("Content", view, {0, 0, 400, 600});
    scroll = view->AddComponent<ScrollRect>();
    scroll->content = contentObj;
    // One frame with the content attached, so each test starts from a view that has already been
    // updated once.
    Step();
  }
  Vec2 ContentPos() const { return contentObj->rect().anchoredPosition(); }
  Rect ContentOnScreen() const { return RectUtil::ScreenRect(contentObj->rect(), nullptr); }
  // A drag of `delta` pixels starting at `from`; the first 12 px to the
  // right only start the drag (the view follows from there on).
  void DragBy(Vec2 from, Vec2 delta, bool release = true) {
    // Content moves by delta alone, since the 12 pixels that start the drag are not passed on.
    // With release = false the finger stays down and the caller must release it.
    Press(from);
    Move(from + Vec2(12, 0));
    Move(from + Vec2(12, 0) + delta);
    if (release) Release(from + Vec2(12, 0) + delta);
  }
  void ExpectNear(Vec2 got, Vec2 want, const std::string& what, float tolerance = 1e-2f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what << ": x";
    EXPECT_NEAR(got.y, want.y, tolerance) << what << ": y";
  }

  GameObject* canvas = nullptr;
  GameObject* view = nullptr;
  GameObject* contentObj = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, NormalizedPositionMapsTheMovableRangeAndClamps) {
  struct Case {
    const char* name;
    Vec2 contentSize;
    Vec2 set;
    Vec2 expectedPos;         // content's anchored position
    Vec2 expectedNormalized;  // read back
  };
  // The movable range is content minus view: 400 - 200 = 200 across and 600 - 200 = 400 up. The
  // position is minus the normalized value times the range, so 0.25 upwards gives -100. Content no
  // larger than the view has no range; it stays at 0 and reads back as 0.
  const Case cases[] = {
      {"bottom left", {400, 600}, {0, 0}, {0, 0}, {0, 0}},
      {"top right", {400, 600}, {1, 1}, {-200, -400}, {1, 1}},
      {"inside", {400, 600}, {0.5f, 0.25f}, {-100, -100}, {0.5f, 0.25f}},
      {"outside the range is clamped", {400, 600}, {2, -1}, {-200, 0}, {1, 0}},
      {"narrow content stays put across", {150, 600}, {0.5f, 0.5f}, {0, -200}, {0, 0.5f}},
      {"content the size of the view stays put", {200, 200}, {1, 1}, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    contentObj->rect().SetAnchoredPosition({0, 0});
    contentObj->rect().SetSizeDelta(c.contentSize);
    scroll->SetNormalizedPosition(c.set);
    ExpectNear(ContentPos(), c.expectedPos, c.name);
    ExpectNear(scroll->normalizedPosition(), c.expectedNormalized, c.name);
  }
}

TEST_F(ScrollRectTest, DragsMoveTheContentAndStopAtTheEdgesWhenClamped) {
  struct Case {
    const char* name;
    Vec2 contentSize;
    bool horizontal, vertical;
    Vec2 startNormalized;
    Vec2 drag;
    Vec2 expectedPos;
  };
  // Clamping applies to where the content would end: from 0.5 up it starts at y -200, and a drag
  // of -900 stops at -400, the end of the range.
  const Case cases[] = {
      {"follows the finger", {400, 600}, true, true, {0, 0}, {-50, -30}, {-50, -30}},
      {"stops at the right edge", {400, 600}, true, true, {0, 0}, {-500, 0}, {-200, 0}},
      {"cannot leave the bottom-left edges", {400, 600}, true, true, {0, 0}, {50, 50}, {0, 0}},
      {"stops at the top", {400, 600}, true, true, {0.5f, 0.5f}, {0, -900}, {-100, -400}},
      {"horizontal off", {400, 600}, false, true, {0, 0}, {-50, -30}, {0, -30}},
      {"narrow content stays put across", {150, 600}, true, true, {0, 0}, {-50, -30}, {0, -30}},
  };
  for (const auto& c : cases) {
    contentObj->rect().SetAnchoredPosition({0, 0});
    contentObj->rect().SetSizeDelta(c.contentSize);
    scroll->horizontal = c.horizontal;
    scroll->vertical = c.vertical;
    scroll->inertia = false;
    scroll->SetNormalizedPosition(c.startNormalized);
    Vec2 start = ContentPos();
    // The finger stays down, so the position is read during the drag and not after anything a
    // release might do.
    DragBy({150, 150}, c.drag, false);
    ExpectNear(ContentPos(), c.expectedPos, std::string(c.name) + " (from " + std::to_string(start.x) + ", " +
                                                std::to_string(start.y) + ")");
    Release({0, 0});
    Step();
  }
}

TEST_F(ScrollRectTest, AFlickGlidesOnSlowingDownInUnscaledTimeAndAPressCatchesIt) {
  // A range of 7800 units with the start in its middle leaves the glide room, so no edge cuts the
  // measured slowdown short.
  contentObj->rect().SetSizeDelta({8000, 8000});
  scroll->SetNormalizedPosition({0.5f, 0.5f});
  Time::SetTimeScale(0);  // paused game: the view still glides
  Press({150, 150});
  Move({162, 150});
  // Six moves of 10 pixels to the left end at 102, where the finger is released, so the release
  // adds no jump of its own.
  for (int i = 1; i <= 6; ++i) Move({162.0f - 10 * i, 150});
  Release({102, 150});
  float v0 = scroll->velocity.x;
  EXPECT_LT(v0, -200) << "a leftward flick leaves a leftward speed";
  std::vector<float> steps;
  float last = ContentPos().x;
  for (int i = 0; i < 60; ++i) {
    Step();
    steps.push_back(ContentPos().x - last);
    last = ContentPos().x;
  }
  for (size_t i = 1; i < steps.size(); ++i) {
    EXPECT_LT(steps[i], 0) << "frame " << i << " still moves left";
    // Steps to the left are negative, so a greater value is a shorter step; the 1e-4 allows for
    // float rounding.
    EXPECT_GT(steps[i], steps[i - 1] - 1e-4f) << "frame " << i << " moves less than the one before";
  }
  // The speed decays exponentially with time, so after 60 frames, one second, the factor is the
  // rate itself, 0.135.
  EXPECT_NEAR(scroll->velocity.x / v0, 0.135, 0.01) << "after a second the speed is decelerationRate of itself";

  Press({150, 150});
  EXPECT_EQ(scroll->velocity, Vec2(0, 0)) << "a finger on the view stops the glide";
  float caught = ContentPos().x;
  Step();
  EXPECT_FLOAT_EQ(ContentPos().x, caught);
  Release({150, 150});
  // The time scale is static and would otherwise stay at 0 for later tests.
  Time::SetTimeScale(1);
}

TEST_F(ScrollRectTest, AGlideStopsAtAClampedEdge) {
  // Starts at x -180. The flick drags 15 further to -195, so the glide has 5 units left before the
  // edge at -200.
  scroll->SetNormalizedPosition({0.9f, 0});
  Press({150, 150});
  Move({162, 150});
  for (int i = 1; i <= 3; ++i) Move({162.0f - 5 * i, 150});
  Release({147, 150});
  Seconds(1);
  ExpectNear(ContentPos(), {-200, 0}, "at the right edge");
  EXPECT_EQ(scroll->velocity, Vec2(0, 0));
}

TEST_F(ScrollRectTest, ElasticContentGivesWayPastAnEdgeAndSpringsBack) {
  scroll->movementType = MovementType::Elastic;
  scroll->inertia = false;
  DragBy({150, 150}, {100, 0}, false);
  float pulled = ContentPos().x;
  EXPECT_GT(pulled, 10) << "it gives way past the left edge";
  EXPECT_LT(pulled, 100) << "but less than the finger went";
  // The first pull ended at 150 + 12 + 100 = 262, so this moves the same finger another 100
  // pixels.
  Move({262 + 100, 150});
  EXPECT_GT(ContentPos().x, pulled) << "pulling further moves it further";
  EXPECT_LT(ContentPos().x - pulled, 100) << "against more resistance";
  Release({362, 150});
  Seconds(1);
  EXPECT_NEAR(ContentPos().x, 0, 0.5) << "back at the edge after letting go";
}

TEST_F(ScrollRectTest, TheMathsHoldsWhenTheCanvasOrTheContentIsScaled) {
  struct Case {
    const char* name;
    float canvasScale, contentScale;
    Vec2 contentSize;  // in the content's own units
  };
  // Size times scale is 400x600 in the view's units in each case, for example 800 * 0.5 = 400, so
  // the range stays 200 by 400 throughout.
  const Case cases[] = {
      {"canvas scaled 2x", 2, 1, {400, 600}},
      {"content scaled 2x", 1, 2, {200, 300}},
      {"both, content zoomed out", 2, 0.5f, {800, 1200}},
  };
  for (const auto& c : cases) {
    canvas->GetComponent<Canvas>()->SetScaleFactor(c.canvasScale);
    contentObj->rect().SetLocalScale({c.contentScale, c.contentScale, 1});
    contentObj->rect().SetSizeDelta(c.contentSize);
    scroll->inertia = false;
    scroll->SetNormalizedPosition({0, 0});
    // Measured anew for each case, because a 2x canvas moves and enlarges the view and a fixed
    // grab point could miss it.
    Rect viewOnScreen = RectUtil::ScreenRect(view->rect(), nullptr);
    Vec2 grab = viewOnScreen.center();

    Rect before = ContentOnScreen();
    DragBy(grab, {-40, -30});
    Rect after = ContentOnScreen();
    ExpectNear(after.min() - before.min(), {-40, -30}, std::string(c.name) + ": the content stays under the finger");
    // The view's own units are half the pixels on a 2x canvas.
    float unitsPerPixel = 1 / c.canvasScale;
    float rangeX = 400 - 200, rangeY = 600 - 200;  // in viewport units, whatever the scales
    // On a 2x canvas 40 pixels are 20 units, so x is 20 / 200 = 0.1 and y is 15 / 400 = 0.0375.
    // The content's own scale does not enter.
    ExpectNear(scroll->normalizedPosition(), {40 * unitsPerPixel / rangeX, 30 * unitsPerPixel / rangeY},
               std::string(c.name) + ": normalized position", 1e-3f);

    scroll->SetNormalizedPosition({1, 1});
    Rect atEnd = ContentOnScreen();
    ExpectNear(atEnd.max(), viewOnScreen.max(), std::string(c.name) + ": the far corner meets the view's");
    DragBy(grab, {-300, -300});
    ExpectNear(ContentOnScreen().max(), viewOnScreen.max(), std::string(c.name) + ": clamped on screen");
  }
}

TEST_F(ScrollRectTest, TheWheelScrollsTowardsTheTopAndIsClamped) {
  scroll->horizontal = false;
  scroll->SetNormalizedPosition({0, 0.5f});
  Step([] {
    Input::MouseMove({150, 150});
    Input::Wheel(1);
  });
  // 20 units of a 400-unit range are 0.05, so one notch up leads from 0.5 to 0.55.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f + 20.0f / 400, 1e-4) << "one notch, 20 units";
  Step([] { Input::Wheel(-100); });
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);
  Step([] {
    // The view ends at 300 both ways, so this point is outside. The upward turn would show, since
    // the view is at the bottom.
    Input::MouseMove({900, 600});
    Input::Wheel(5);
  });
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4) << "a wheel outside the view does nothing";
}

TEST_F(ScrollRectTest, ScrollbarsAndTheViewFollowEachOtherAndChangesAreAnnouncedOncePerFrame) {
  GameObject* bars = world().CreateObject("Bars", canvas);
  auto* hbar = bars->AddComponent<Scrollbar>();
  auto* vbar = bars->AddComponent<Scrollbar>();
  scroll->horizontalScrollbar = hbar;
  scroll->verticalScrollbar = vbar;
  scroll->inertia = false;
  std::vector<Vec2> announced;
  scroll->Listen(scroll->onValueChanged, [&](Vec2 p) { announced.push_back(p); });
  Step();
  EXPECT_TRUE(announced.empty()) << "nothing changed yet";

  // 100 of the 200 units across give 0.5 and 100 of the 400 units up give 0.25. The drag may span
  // several frames, so the test looks at the last notice and not at their number.
  DragBy({150, 150}, {-100, -100});
  EXPECT_NEAR(hbar->value(), 0.5f, 1e-4) << "the view moves the bar";
  EXPECT_NEAR(vbar->value(), 0.25f, 1e-4);
  ASSERT_FALSE(announced.empty());
  EXPECT_NEAR(announced.back().x, 0.5f, 1e-4);
  size_t count = announced.size();
  Step();
  EXPECT_EQ(announced.size(), count) << "no change, no notice";

  hbar->SetValue(1);
  EXPECT_NEAR(ContentPos().x, -200, 1e-3) << "the bar moves the view at once";
  // The second change before the next frame; together with SetValue(1) it must still lead to a
  // single notice.
  hbar->SetValue(1.5f);
  EXPECT_FLOAT_EQ(hbar->value(), 1) << "bar values stay within 0..1";
  Step();
  EXPECT_EQ(announced.size(), count + 1) << "one notice for the frame";

  scroll->horizontalScrollbar = nullptr;
  // The frame lets the view notice that its bar is gone before the bar is moved again.
  Step();
  hbar->SetValue(0);
  EXPECT_NEAR(ContentPos().x, -200, 1e-3) << "a bar taken away no longer moves the view";
}

TEST_F(ScrollRectTest, AButtonInTheContentClicksOnATapButNotWhenTheFingerScrolls) {
  GameObject* item = MakeBox("Item", contentObj, {20, 20, 100, 50});
  int clicks = 0;
  item->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  scroll->inertia = false;
  Tap({150, 150});
  EXPECT_EQ(clicks, 1);
  // The content follows the finger, so the button is still under it at the release; the drag alone
  // is what must suppress the click.
  DragBy({150, 150}, {0, -40});  // starts on the button
  EXPECT_EQ(clicks, 1) << "a scroll that began on the button is no click";
  ExpectNear(ContentPos(), {0, -40}, "the drag moved the list");
  // The button moved down by 40, so its place is looked up again: its centre is now at (170, 105),
  // just above the view's lower edge at 100.
  Tap(RectUtil::ScreenRect(item->rect(), nullptr).center());
  EXPECT_EQ(clicks, 2) << "the button where the list put it";
}

}  // namespace
}  // namespace eng
