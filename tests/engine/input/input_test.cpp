/*
 * Feeds made-up mouse, key, wheel and touch events into Input and checks what a game would read
 * back in the same frame. Input is used through static calls, so its state is shared by the whole
 * process and carries on from one frame to the next. BeginFrame opens a frame and drops the
 * previous frame's edges, wheel movement and deltas; events come after it, and queries come last.
 * Touch results are compared as one string per frame, which checks ids, phases, positions, order
 * and the number of touches together.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

// Resets the shared state on both sides of a test, so held buttons or a switched touch profile
// don't leak into the next one. The desktop test relies on this: it expects mousePresent() to be
// true without setting it.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

const char* PhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  // Reached only by a value outside the cases above; it then shows up as a mismatch in the
  // compared string.
  return "?";
}

// The touches of this frame as "id:Phase@x,y" for whole-frame comparisons.
std::string Touches() {
  std::string out;
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    if (!out.empty()) out += " ";
    // The finger's id is printed, not its index i. The int casts cut fractions, so positions are
    // compared in whole pixels only.
    out += std::to_string(t.fingerId) + ":" + PhaseName(t.phase) + "@" + std::to_string(int(t.position.x)) + "," +
           std::to_string(int(t.position.y));
  }
  return out;
}

TEST_F(InputTest, ButtonsAndKeysGoDownAndUpForExactlyOneFrame) {
  Input::BeginFrame();
  Input::MouseButton(kMouseLeft, true, {10, 20});
  Input::KeyEvent(Key::Space, true);
  EXPECT_TRUE(Input::GetMouseButtonDown(kMouseLeft));
  EXPECT_TRUE(Input::GetMouseButton(kMouseLeft));
  EXPECT_FALSE(Input::GetMouseButtonDown(kMouseRight));
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::anyKeyDown());
  EXPECT_EQ(Input::mousePosition(), Vec2(10, 20)) << "a button event carries the pointer";

  // No mouse event is fed in this frame, so the held button has to come from remembered state.
  Input::BeginFrame();
  Input::KeyEvent(Key::Space, true);  // auto-repeat of a held key
  EXPECT_FALSE(Input::GetMouseButtonDown(kMouseLeft)) << "down lasts one frame";
  EXPECT_TRUE(Input::GetMouseButton(kMouseLeft)) << "held goes on";
  EXPECT_FALSE(Input::GetKeyDown(Key::Space)) << "a repeat is not a new press";
  EXPECT_TRUE(Input::GetKey(Key::Space));
  EXPECT_FALSE(Input::anyKeyDown());
  EXPECT_TRUE(Input::anyKey());

  Input::BeginFrame();
  Input::MouseButton(kMouseLeft, false, {12, 20});
  Input::KeyEvent(Key::Space, false);
  EXPECT_TRUE(Input::GetMouseButtonUp(kMouseLeft));
  EXPECT_FALSE(Input::GetMouseButton(kMouseLeft));
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));

  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonUp(kMouseLeft)) << "up lasts one frame";
  EXPECT_FALSE(Input::GetKeyUp(Key::Space));
  EXPECT_FALSE(Input::anyKey());

  // A click inside one frame shows both edges in that frame.
  Input::BeginFrame();
  Input::MouseButton(kMouseRight, true, {1, 1});
  Input::MouseButton(kMouseRight, false, {1, 1});
  EXPECT_TRUE(Input::GetMouseButtonDown(kMouseRight));
  EXPECT_TRUE(Input::GetMouseButtonUp(kMouseRight));
  EXPECT_FALSE(Input::GetMouseButton(kMouseRight));
}

TEST_F(InputTest, WheelAddsUpWithinAFrameAndClears) {
  Input::BeginFrame();
  Input::Wheel(1);
  // The first argument is vertical and the second horizontal: y adds up to 1 + 2 = 3, and x is -1.
  Input::Wheel(2, -1);
  EXPECT_EQ(Input::mouseScrollDelta(), Vec2(-1, 3));
  Input::BeginFrame();
  EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0));
}

TEST_F(InputTest, EscapeAlsoReportsAsTheBackKey) {
  Input::BeginFrame();
  Input::KeyEvent(Key::Escape, true);
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKeyDown(Key::Back));
  Input::BeginFrame();
  // No event came in this frame, so Back has to be remembered as held just as Escape is.
  EXPECT_TRUE(Input::GetKey(Key::Back));
  Input::KeyEvent(Key::Escape, false);
  EXPECT_TRUE(Input::GetKeyUp(Key::Back));
  EXPECT_FALSE(Input::GetKey(Key::Back));

  Input::BeginFrame();
  Input::KeyEvent(Key::Back, true);  // a device back key is Back only
  EXPECT_TRUE(Input::GetKeyDown(Key::Back));
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
}

TEST_F(InputTest, TouchPhasesAdvanceFrameByFrame) {
  // Each row feeds one frame and states the touches the game then sees.
  struct Frame {
    std::vector<std::pair<TouchAction, int>> events;  // (action, finger), all at `pos`
    Vec2 pos;
    const char* expected;
  };
  // A row without events ignores its position. In the tap rows the Up arrives in the same frame as
  // the Down, so Ended is held back one frame and the touch is gone in the frame after that.
  const Frame frames[] = {
      {{{TouchAction::Down, 3}}, {5, 5}, "3:Began@5,5"},
      {{}, {}, "3:Stationary@5,5"},
      {{{TouchAction::Move, 3}, {TouchAction::Down, 8}}, {9, 7}, "3:Moved@9,7 8:Began@9,7"},
      {{{TouchAction::Move, 3}}, {9, 7}, "3:Stationary@9,7 8:Stationary@9,7"},  // no real movement
      {{{TouchAction::Up, 3}, {TouchAction::Cancel, 8}}, {9, 7}, "3:Ended@9,7 8:Canceled@9,7"},
      {{}, {}, ""},
      // Down and up in one frame: the game still sees Began, then Ended.
      {{{TouchAction::Down, 1}, {TouchAction::Up, 1}}, {4, 4}, "1:Began@4,4"},
      {{}, {}, "1:Ended@4,4"},
      {{}, {}, ""},
  };
  int step = 0;
  for (const auto& f : frames) {
    Input::BeginFrame();
    for (auto [action, finger] : f.events) Input::Touch(finger, action, f.pos);
    EXPECT_EQ(Touches(), f.expected) << "frame " << step;
    ++step;
  }
}

TEST_F(InputTest, TouchDeltaIsTheMovementOfThisFrameOnly) {
  Input::BeginFrame();
  Input::Touch(0, TouchAction::Down, {0, 0});
  Input::BeginFrame();
  Input::Touch(0, TouchAction::Move, {3, 0});
  Input::Touch(0, TouchAction::Move, {5, 2});
  // The delta runs from where the finger stood when the frame began, (0,0), to its latest
  // position, (5,2); the last move alone would give (2,2).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(5, 2));
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));
}

TEST_F(InputTest, DesktopMouseMakesNoTouchesButATouchProfileTurnsItIntoFingerZero) {
  Input::BeginFrame();
  Input::MouseButton(kMouseLeft, true, {100, 100});
  EXPECT_TRUE(Input::mousePresent());
  EXPECT_EQ(Input::touchCount(), 0) << "the desktop mouse is not a finger";
  // Let go before the profile changes, so the steps below start with no button held and their
  // first press is a new one.
  Input::MouseButton(kMouseLeft, false, {100, 100});

  Input::SetMousePresent(false);
  EXPECT_FALSE(Input::mousePresent());
  struct Step {
    const char* what;
    int kind;  // 0 press, 1 move, 2 release, 3 right press, 4 nothing
    Vec2 pos;
    const char* expected;
  };
  const Step steps[] = {
      {"press", 0, {50, 60}, "0:Began@50,60"},
      {"hold still", 4, {}, "0:Stationary@50,60"},
      {"drag", 1, {70, 60}, "0:Moved@70,60"},
      {"right button does nothing", 3, {70, 60}, "0:Stationary@70,60"},
      {"release", 2, {75, 65}, "0:Ended@75,65"},
      {"gone", 4, {}, ""},
      {"moving without a press", 1, {10, 10}, ""},
  };
  // State carries over from step to step, so the order of the rows matters: "drag" needs the press
  // before it, and the last row needs the release.
  for (const auto& s : steps) {
    Input::BeginFrame();
    if (s.kind == 0) Input::MouseButton(kMouseLeft, true, s.pos);
    if (s.kind == 1) Input::MouseMove(s.pos);
    if (s.kind == 2) Input::MouseButton(kMouseLeft, false, s.pos);
    if (s.kind == 3) Input::MouseButton(kMouseRight, true, s.pos);
    EXPECT_EQ(Touches(), s.expected) << s.what;
  }
  // Pressed in the fourth step and not released since, so it is still held three frames later.
  EXPECT_TRUE(Input::GetMouseButton(kMouseRight)) << "the mouse itself still reports";
}

TEST_F(InputTest, CtrlDragOnATouchProfilePinchesWithAMirroredFinger) {
  Input::SetMousePresent(false);
  Input::BeginFrame();
  Input::KeyEvent(Key::LeftCtrl, true);
  Input::MouseButton(kMouseLeft, true, {400, 100});
  // The two fingers start at x = 400 and x = 200, which puts the pinch centre at (300,100).
  EXPECT_EQ(Touches(), "0:Began@400,100 1:Began@200,100") << "ctrl held at the press: finger 1 begins 200 px left";
  Input::BeginFrame();
  Input::MouseMove({460, 140});
  // Mirrored around (300,100): x = 2 * 300 - 460 = 140 and y = 2 * 100 - 140 = 60. From (200,100)
  // that is the delta of (-60,-40) checked next.
  EXPECT_EQ(Touches(), "0:Moved@460,140 1:Moved@140,60") << "finger 1 mirrors finger 0 around the point midway";
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vec2(-60, -40));
  Input::BeginFrame();
  Input::KeyEvent(Key::LeftCtrl, false);
  EXPECT_EQ(Touches(), "0:Stationary@460,140 1:Ended@140,60") << "releasing ctrl lifts the second finger";
  Input::BeginFrame();
  Input::MouseMove({500, 100});
  EXPECT_EQ(Touches(), "0:Moved@500,100");
  Input::BeginFrame();
  Input::KeyEvent(Key::LeftCtrl, true);  // ctrl again mid-drag: a new second finger at the mirror point
  // The centre is now the press point (400,100), not the earlier midpoint: 2 * 400 - 500 = 300.
  EXPECT_EQ(Touches(), "0:Stationary@500,100 1:Began@300,100") << "mid-drag it mirrors around the press point";
  Input::BeginFrame();
  Input::MouseButton(kMouseLeft, false, {500, 100});
  EXPECT_EQ(Touches(), "0:Ended@500,100 1:Ended@300,100") << "the release lifts both fingers";
  Input::BeginFrame();
  EXPECT_EQ(Touches(), "");

  // Left ctrl is still down from the mid-drag press above, so the click below is a ctrl-press
  // although no key event is fed here.
  Input::SetMousePresent(true);
  Input::BeginFrame();
  Input::MouseButton(kMouseLeft, true, {10, 10});
  EXPECT_EQ(Touches(), "") << "ctrl-drag does nothing on the desktop";
}

TEST_F(InputTest, ACtrlDragFromThePressCanPinchAsWellAsSpread) {
  // Fingers that began on one point could only move apart: the zoom could
  // go in but never out.
  Input::SetMousePresent(false);
  Input::BeginFrame();
  Input::KeyEvent(Key::LeftCtrl, true);
  Input::MouseButton(kMouseLeft, true, {400, 300});
  // Reads the touches when called, so it measures the current frame; it needs both fingers down,
  // and ctrl stays held throughout this test.
  auto spread = [] { return Vec2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position); };
  EXPECT_FLOAT_EQ(spread(), 200);
  const Vec2 centre = (Input::GetTouch(0).position + Input::GetTouch(1).position) * 0.5f;
  struct Case {
    Vec2 pointer;
    float spread;
    const char* what;
  };
  // With the centre at (300,300), a pointer at x = 350 puts the other finger at 250, 100 apart; x
  // = 310 gives 290, 20 apart. In the last row (400,360) mirrors to (200,240).
  const Case cases[] = {
      {{350, 300}, 100, "towards the centre: the fingers close"},
      {{310, 300}, 20, "closer still"},
      {{450, 300}, 300, "away from it: they spread"},
      {{400, 360}, Vec2::Distance({400, 360}, {200, 240}), "any direction"},
  };
  for (const Case& c : cases) {
    Input::BeginFrame();
    Input::MouseMove(c.pointer);
    EXPECT_FLOAT_EQ(spread(), c.spread) << c.what;
    EXPECT_EQ((Input::GetTouch(0).position + Input::GetTouch(1).position) * 0.5f, centre)
        << c.what << ": the pinch keeps its centre";
  }
}

}  // namespace
}  // namespace eng
