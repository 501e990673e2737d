// The two pictures of a difference scene stay scrolled and zoomed alike:
// after a drag of either (and the glide after it), a wheel over either and
// a pinch, both show the same spot of the painting at the same place.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/ui/canvas_scaler.h"
#include "game/core/app_controller.h"
#include "game/register.h"
#include "game/scenes/find/gui_parameters.h"
#include "game/scenes/find/zoom_canvas.h"
#include "game/scenes/kinds/scroll_to_finger.h"
#include "engine/ui/register.h"
#include "tests/support/ui_fixture.h"

namespace game {
namespace {

using eng::GameObject;
using eng::Input;
using eng::TouchAction;
using eng::Vec2;
using eng::Vec3;

// A 1280 x 720 screen; "LevelCanvas" with its scaler, the zoom and
// ScrollToFinger; its left and right halves each a scroll view (with
// MouseOverControl) over a picture twice the half's size each way.
class TwinPictures : public eng::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    eng::RegisterEngineComponents();
    RegisterGameComponents();
    eng::Services::SetPrefs(&store);
    savedMax = GUIParameters::MaxZoom;
    GUIParameters::MaxZoom = 3;
    canvas = MakeCanvas("LevelCanvas");
    canvas->SetActive(false);
    scaler = canvas->AddComponent<eng::CanvasScaler>();
    zoom = canvas->AddComponent<ZoomCanvas>();
    for (int side = 0; side < 2; ++side) {
      GameObject* view = MakeBox(side == 0 ? "Left" : "Right", canvas, {0, 0, 0, 0});
      view->rect().SetAnchors({side * 0.5f, 0}, {side * 0.5f + 0.5f, 1});
      picture[side] = MakeBox("Picture", view, {0, 0, 1280, 1440});
      scroll[side] = view->AddComponent<eng::ScrollRect>();
      scroll[side]->content = picture[side];
      view->AddComponent<MouseOverControl>();
    }
    twins = canvas->AddComponent<ScrollToFinger>();
    twins->levelLeft = scroll[0];
    twins->levelRight = scroll[1];
    canvas->SetActive(true);
    Step();
  }
  void TearDown() override {
    GUIParameters::MaxZoom = savedMax;
    UiTest::TearDown();
    eng::Services::Reset();
  }

  // The spot of a picture (its own units) under a point of its half, given
  // from the half's lower-left corner.
  Vec2 SpotAt(int side, Vec2 inHalf) const {
    return picture[side]->rect().InverseTransformPoint(Vec3(inHalf.x + side * 640.0f, inHalf.y, 0)).xy();
  }
  // Both pictures show the same spot at the same place of their halves.
  void ExpectAlike(const std::string& after) {
    for (const Vec2 p : {Vec2{100, 100}, Vec2{320, 360}, Vec2{600, 650}}) {
      const Vec2 left = SpotAt(0, p), right = SpotAt(1, p);
      EXPECT_NEAR(left.x, right.x, 0.5f) << after << ": x under " << p.x << " " << p.y;
      EXPECT_NEAR(left.y, right.y, 0.5f) << after << ": y under " << p.x << " " << p.y;
    }
  }
  void Drag(Vec2 from, Vec2 to, int frames = 10) {
    Press(from);
    for (int i = 1; i <= frames; ++i) Move(from + (to - from) * (static_cast<float>(i) / frames));
    Release(to);
  }

  eng::MemoryPreferenceStore store;
  float savedMax = 2;
  GameObject* canvas = nullptr;
  GameObject* picture[2] = {};
  eng::ScrollRect* scroll[2] = {};
  eng::CanvasScaler* scaler = nullptr;
  ZoomCanvas* zoom = nullptr;
  ScrollToFinger* twins = nullptr;
};

TEST_F(TwinPictures, ADragOfEitherPictureScrollsBothAlikeThroughItsGlide) {
  struct Case {
    const char* dragged;
    float x;  // the drag's start, screen pixels
  };
  for (const Case c : {Case{"left", 320}, Case{"right", 960}}) {
    SCOPED_TRACE(c.dragged);
    const Vec2 before = SpotAt(0, {320, 360});
    Drag({c.x, 360}, {c.x - 150, 260});
    ExpectAlike("the drag");
    const Vec2 moved = SpotAt(0, {320, 360});
    EXPECT_GT(std::abs(moved.x - before.x) + std::abs(moved.y - before.y), 100) << "the drag moved the pictures";
    for (int i = 0; i < 30; ++i) Step();  // the glide after the release
    ExpectAlike("the glide");
    Drag({c.x - 100, 200}, {c.x + 100, 500});  // and back
    for (int i = 0; i < 30; ++i) Step();
    ExpectAlike("the drag back");
  }
}

TEST_F(TwinPictures, TheWheelOverEitherPictureZoomsBothAboutThePointer) {
  struct Case {
    const char* over;
    Vec2 pointer;
  };
  for (const Case c : {Case{"left", {200, 500}}, Case{"right", {1100, 200}}}) {
    SCOPED_TRACE(c.over);
    const int side = c.pointer.x >= 640 ? 1 : 0;
    const Vec2 inHalf{c.pointer.x - side * 640.0f, c.pointer.y};
    Move(c.pointer);
    const Vec2 spot = SpotAt(side, inHalf);
    const float from = scaler->scaleFactor;
    Step([] { Input::Wheel(4); });
    EXPECT_GT(scaler->scaleFactor, from) << "the wheel zooms";
    const Vec2 still = SpotAt(side, inHalf);
    EXPECT_NEAR(still.x, spot.x, 0.5f) << "the spot under the pointer stays";
    EXPECT_NEAR(still.y, spot.y, 0.5f);
    ExpectAlike("the wheel");
  }
}

TEST_F(TwinPictures, APinchZoomsBothAlike) {
  const float from = scaler->scaleFactor;
  Step([] {
    Input::Touch(0, TouchAction::Down, {900, 360});
    Input::Touch(1, TouchAction::Down, {1000, 360});
  });
  for (int i = 1; i <= 5; ++i)
    Step([i] {
      Input::Touch(0, TouchAction::Move, {900 - 10.0f * i, 360});
      Input::Touch(1, TouchAction::Move, {1000 + 10.0f * i, 360});
    });
  Step([] {
    Input::Touch(0, TouchAction::Up, {850, 360});
    Input::Touch(1, TouchAction::Up, {1050, 360});
  });
  Step();
  EXPECT_GT(scaler->scaleFactor, from) << "the pinch zooms";
  ExpectAlike("the pinch");
}

}  // namespace
}  // namespace game
