/*
 * Drives a scene's zoom with simulated wheel, key, touch and mouse input and checks the resulting
 * scale, the picture's place and the panning switches. The fixture builds a canvas, a scroll view
 * and a picture, and lets the scaler, the zoom and the scroll view act on them in ticked frames. A
 * test sets a zoom, feeds input for one or more frames, then reads the scaler, the canvas or the
 * spot of the picture under a screen point. The zoom limits are static values shared by the whole
 * process, so they are saved before a test and put back after it.
 */
#include "game/scenes/find/zoom_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/scroll_rect.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/gui_parameters.h"
#include "game/scenes/find/level_controller.h"
#include "tests/support/ui_fixture.h"

namespace game {
namespace {

using eng::GameObject;
using eng::Input;
using eng::TouchAction;
using eng::Vec2;
using eng::Vec3;

// Six of these frames make the 0.1 s that zooming back out after a screen change takes. A pinch of
// 30 px within one of them changes the zoom by 30 * 0.5 / 60 = 0.25, the step most pinch cases
// here use.
constexpr double kFrame = 1.0 / 60;

// Marks a scene whose zoom floor is MinZoom, as the panorama manager and
// the difference scene do.
class FloorScene : public eng::Component, public ZoomFloorSceneApi {
  HA_COMPONENT(FloorScene)
};

// A 1280 x 720 screen; "LevelCanvas" (overlay, so world units are pixels)
// with its scaler and the zoom, a scroll view "View" over the whole canvas
// and in it the picture, twice the screen each way at zoom 1, anchored at
// its lower-left corner like the scroll view's content usually is. The
// application controller takes the drag measure.
class ZoomCanvasTest : public eng::testing::UiTest {
 protected:
  // The limits are saved before MaxZoom becomes 3, so that TearDown can put back what was there.
  // The log capture covers the controller's creation alone and has ended when the test body runs,
  // so a test that opens its own capture is not mixed up with this one.
  void SetUp() override {
    UiTest::SetUp();
    eng::Services::SetPrefs(&store);
    savedMin = GUIParameters::MinZoom;
    savedMax = GUIParameters::MaxZoom;
    GUIParameters::MaxZoom = 3;
    {
      eng::LogCapture quiet;
      controller = world().CreateObject("AppController")->AddComponent<AppController>();
    }
  }
  // The screen size and the static limits outlive the fixture, so both are put back here. The
  // services are reset last but still within the life of `store`, whose address SetPrefs was
  // given.
  void TearDown() override {
    eng::Screen::Set(1280, 720, 96);
    GUIParameters::MinZoom = savedMin;
    GUIParameters::MaxZoom = savedMax;
    UiTest::TearDown();
    eng::Services::Reset();
  }

  // Builds the canvas and runs its first frame (the zoom starts);
  // `pictureSize` in layout units.
  void Build(Vec2 pictureSize = {2560, 1440}, bool withScaler = true) {
    // The canvas stays inactive while it is put together, so the scaler, the zoom, the scroll view
    // and its content are all in place before it is switched on and the first frame runs. Without
    // a scaler the member `scaler` stays null.
    canvas = MakeCanvas("LevelCanvas");
    canvas->SetActive(false);
    if (withScaler) scaler = canvas->AddComponent<eng::CanvasScaler>();
    zoom = canvas->AddComponent<ZoomCanvas>();
    view = MakeBox("View", canvas, {0, 0, 0, 0});
    // The view has no size of its own and stretches with its anchors, so it shows the screen size
    // divided by the zoom in layout units: 1280 x 720 at zoom 1, 640 x 360 at zoom 2.
    view->rect().SetAnchors({0, 0}, {1, 1});
    picture = MakeBox("Picture", view, {0, 0, pictureSize.x, pictureSize.y});
    scroll = view->AddComponent<eng::ScrollRect>();
    scroll->content = picture;
    canvas->SetActive(true);
    Step();
  }

  // One frame of `dt` seconds after feeding it input.
  void StepFor(double dt, const std::function<void()>& feed = {}) {
    // Input belongs to the frame opened by BeginFrame, so the feed has to come after it and before
    // the tick that reads it. An empty `feed` gives a frame without new input.
    Input::BeginFrame();
    if (feed) feed();
    world().Tick(dt);
  }
  // Both touches go into one frame. A pinch needs both fingers to move in the same frame, so
  // feeding them in two steps would not zoom.
  void Fingers(TouchAction action, Vec2 first, Vec2 second) {
    Step([&] {
      Input::Touch(0, action, first);
      Input::Touch(1, action, second);
    });
  }
  // Builds the canvas on a `width` x `height` screen with the painted
  // 2560 x 1440 picture fitted to it, as the locations have it.
  void BuildFitted(int width, int height) {
    // The screen is sized before the canvas is built: a size change seen after the start would set
    // off the centring and the zoom back to the floor. The level controller is added after the
    // first frame, and the zoom is then set to 1 again with the controller present.
    eng::Screen::Set(width, height, 96);
    Build();
    fit = picture->AddComponent<LevelController>();
    zoom->SetScaleFactor(1);
  }
  // The spot of the picture (its own units) under a screen point.
  Vec2 SpotUnder(Vec2 screen) const { return picture->rect().InverseTransformPoint(Vec3(screen, 0)).xy(); }
  // The picture's and the view's boxes on the screen.
  static eng::Rect ScreenBox(const GameObject* o) {
    // Corners 0 and 2 are opposite ones, so their difference gives the width and height. On the
    // overlay canvas the world units are pixels, so the result compares directly with the screen
    // size.
    Vec3 c[4];
    o->rect().GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  // Needs the scaler. The test that builds the canvas without one asks the zoom for CurrentScale()
  // instead.
  float Zoom() const { return scaler->scaleFactor; }
  // What has reached the canvas, as opposed to what was asked of the scaler. Comparing the two
  // after a frame shows that the scaler passed the zoom on.
  float CanvasScale() const { return canvas->GetComponent<eng::Canvas>()->scaleFactor(); }
  // The spot of the picture (its own units, from its lower-left corner)
  // that lies under the screen's centre.
  Vec2 SpotUnderCentre() const { return picture->rect().InverseTransformPoint(Vec3(640, 360, 0)).xy(); }
  void ExpectNear(Vec2 got, Vec2 want, const std::string& what, float tolerance = 0.5f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what << ": x";
    EXPECT_NEAR(got.y, want.y, tolerance) << what << ": y";
  }

  eng::MemoryPreferenceStore store;
  float savedMin = 1, savedMax = 2;
  AppController* controller = nullptr;
  // The objects below belong to the world. They are null until a test or Build makes them, and a
  // test that builds twice destroys the old canvas first.
  GameObject* canvas = nullptr;
  GameObject* view = nullptr;
  GameObject* picture = nullptr;
  eng::CanvasScaler* scaler = nullptr;
  ZoomCanvas* zoom = nullptr;
  eng::ScrollRect* scroll = nullptr;
  LevelController* fit = nullptr;
};

// How a zoom step comes: the wheel at the pointer, two fingers, or the
// mouse with Ctrl on a touch profile (a finger mirrored around a centre).
enum class Gesture { Wheel, Fingers, CtrlDrag };

const char* GestureName(Gesture g) {
  switch (g) {
    case Gesture::Wheel: return "the wheel";
    case Gesture::Fingers: return "two fingers";
    case Gesture::CtrlDrag: return "a ctrl-drag";
  }
  return "?";
}

// ------------------------------------------------------------ start

TEST_F(ZoomCanvasTest, TheSceneStartsAtTheZoomFloorUnlessTheSceneAsksForMinZoom) {
  // The limits are read when the scene starts, so this has to come before Build.
  GUIParameters::MinZoom = 1.5f;  // only to tell the two floors apart
  struct Case {
    bool floorScene;
    float expected;
    const char* what;
  };
  for (const Case& c : {Case{false, 1, "a plain scene"}, Case{true, 1.5f, "a panorama or difference scene"}}) {
    SCOPED_TRACE(c.what);
    if (canvas) world().DestroyImmediate(canvas);
    // The marker must exist before Build, because the zoom picks its floor in the first frame.
    // With it the floor is MinZoom, here 1.5; without it the floor is 1.
    GameObject* marker = c.floorScene ? world().CreateObject("Panorama") : nullptr;
    if (marker) marker->AddComponent<FloorScene>();
    Build();
    EXPECT_FLOAT_EQ(zoom->minScale, c.expected);
    EXPECT_FLOAT_EQ(Zoom(), c.expected);
    EXPECT_FLOAT_EQ(CanvasScale(), c.expected) << "the scaler writes the zoom to the canvas";
    EXPECT_FLOAT_EQ(zoom->deviceWidth, 1280);
    EXPECT_FLOAT_EQ(zoom->deviceHeight, 720);
    if (marker) world().DestroyImmediate(marker);
  }
}

TEST_F(ZoomCanvasTest, AZoomSetBeforeTheSceneStartsIsKept) {
  canvas = MakeCanvas("LevelCanvas");
  scaler = canvas->AddComponent<eng::CanvasScaler>();
  zoom = canvas->AddComponent<ZoomCanvas>();
  zoom->SetScaleFactor(1.15f);  // the phones' initial zoom, from the scene-loaded notice
  Step();
  EXPECT_FLOAT_EQ(Zoom(), 1.15f) << "starting must not undo the initial zoom";
}

TEST_F(ZoomCanvasTest, AScalerInAnotherModeIsSwitchedToFollowTheZoom) {
  canvas = MakeCanvas("LevelCanvas");
  canvas->SetActive(false);
  scaler = canvas->AddComponent<eng::CanvasScaler>();
  scaler->uiScaleMode = eng::ScaleMode::ScaleWithScreenSize;
  // On the 1280 x 720 screen this reference gives 1280 / 640 = 720 / 360 = 2, a scale that differs
  // from the 1.5 asked for below, so a scaler left in this mode would be noticed.
  scaler->referenceResolution = {640, 360};
  zoom = canvas->AddComponent<ZoomCanvas>();
  // Opened before the canvas is switched on, so that the message is caught whether it comes on
  // activation or in the first frame.
  eng::LogCapture log;
  canvas->SetActive(true);
  Step();
  zoom->SetScaleFactor(1.5f);
  Step();
  EXPECT_EQ(scaler->uiScaleMode, eng::ScaleMode::ConstantPixelSize);
  EXPECT_FLOAT_EQ(CanvasScale(), 1.5f) << "the screen-size mode would have kept 2";
  EXPECT_TRUE(log.Contains("must keep a constant pixel size")) << log.Joined();
}

TEST_F(ZoomCanvasTest, WithoutAScalerNothingZoomsAndOneLineSaysSo) {
  eng::LogCapture log;
  Build({2560, 1440}, /*withScaler=*/false);
  zoom->SetScaleFactor(2);
  Step([] { Input::Wheel(1); });
  EXPECT_FLOAT_EQ(zoom->CurrentScale(), 1);
  EXPECT_FLOAT_EQ(CanvasScale(), 1);
  int lines = 0;
  // Each matching line adds 1. Build's frame and the wheel's frame both run without a scaler, so a
  // message per frame would give at least 2.
  for (const auto& line : log.lines()) lines += line.text.find("no canvas scaler") != std::string::npos;
  EXPECT_EQ(lines, 1) << "one line, not one per frame: " << log.Joined();
}

// ------------------------------------------------------- wheel, keys

TEST_F(ZoomCanvasTest, TheWheelZoomsByAFifthOfANotchWithinTheLimits) {
  Build();
  struct Case {
    float maxZoom;  // 3 on phones, 2 on tablets
    float start;
    float wheel;
    float expected;
    const char* what;
  };
  // A notch is worth 0.05 and the sum is then held within the limits: 1.5 - 3 * 0.05 = 1.35, while
  // 2.98 + 0.05 = 3.03 is cut to 3 and 1.02 - 0.05 = 0.97 is raised to 1. A hundred notches would
  // add 5, so the tablet case ends at 2.
  const Case cases[] = {
      {3, 1, 1, 1.05f, "one notch away raises the zoom by 0.05"},
      {3, 1.5f, -3, 1.35f, "three notches back"},
      {3, 2.98f, 1, 3, "a phone stops at 3"},
      {2, 1.98f, 1, 2, "a tablet stops at 2"},
      {2, 1, 100, 2, "a big turn too"},
      {3, 1.02f, -1, 1, "never below the floor"},
  };
  for (const Case& c : cases) {
    // Changed after the canvas has started, so the upper limit has to be read at the zoom step and
    // not kept from the start.
    GUIParameters::MaxZoom = c.maxZoom;
    zoom->SetScaleFactor(c.start);
    Step([&] { Input::Wheel(c.wheel); });
    EXPECT_NEAR(Zoom(), c.expected, 1e-5f) << c.what;
    EXPECT_FLOAT_EQ(CanvasScale(), Zoom()) << c.what;
  }
}

TEST_F(ZoomCanvasTest, TheWheelZoomsButNoLongerScrollsThePicture) {
  Build();
  scroll->SetNormalizedPosition({0.5f, 0.5f});
  // With the pointer in the middle of the screen, zooming about the pointer leaves the spot under
  // the centre where it is. If the same notch also scrolled the picture, that spot would move.
  Move({640, 360});
  const Vec2 spot = SpotUnderCentre();
  Step([] { Input::Wheel(1); });
  EXPECT_NEAR(Zoom(), 1.05f, 1e-5f);
  ExpectNear(SpotUnderCentre(), spot, "the wheel's notch only zooms about the centre");
}

// Whatever takes the taps above the picture (an ad, a dialog's dimmed
// screen, the button panel) takes the wheel and the pinch as well; where
// nothing covers the picture, both zoom as before.
TEST_F(ZoomCanvasTest, NeitherWheelNorPinchZoomsUnderWhatTakesTheTaps) {
  struct Case {
    Gesture gesture;
    bool covered;
    float expected;
  };
  // All cases start at 1.5. A wheel notch adds 0.05. The fingers go from 80 to 110 px apart, which
  // adds 30 * 0.5 / 60 = 0.25. Under the ad both leave the zoom alone.
  const Case cases[] = {
      {Gesture::Wheel, true, 1.5f},
      {Gesture::Fingers, true, 1.5f},
      {Gesture::Wheel, false, 1.55f},
      {Gesture::Fingers, false, 1.75f},
  };
  Build();
  GameObject* ad = MakeCanvas("AdCanvas", 100);
  // The box spans the whole screen, so it covers the pointer at the centre as well as both
  // fingers.
  MakeBox("Ad", ad, {0, 0, 1280, 720});
  for (const Case& c : cases) {
    ad->SetActive(c.covered);
    zoom->SetScaleFactor(1.5f);
    if (c.gesture == Gesture::Wheel) {
      Input::SetMousePresent(true);
      Move({640, 360});
      Step([] { Input::Wheel(1); });
    } else {
      Input::SetMousePresent(false);
      Fingers(TouchAction::Down, {600, 360}, {680, 360});
      Fingers(TouchAction::Move, {585, 360}, {695, 360});
      // The fingers lift where they stand, so lifting adds no movement, and the extra frame lets
      // the next case start without touches.
      Fingers(TouchAction::Up, {585, 360}, {695, 360});
      Step();
    }
    EXPECT_NEAR(Zoom(), c.expected, 1e-4f)
        << GestureName(c.gesture) << (c.covered ? " under the ad" : " with the picture uncovered");
  }
}

TEST_F(ZoomCanvasTest, ZoomsOutWithZAndInWithXWhenTheKeyIsReleased) {
  Build();
  struct Case {
    float start;
    bool z, x;  // released this frame
    float expected;
    const char* what;
  };
  // The step is 0.1 and the limits hold here too: 1.05 - 0.1 = 0.95 is raised to 1, and 2.95 + 0.1
  // = 3.05 is cut to the 3 that SetUp gave.
  const Case cases[] = {
      {1.5f, true, false, 1.4f, "Z zooms out by 0.1"},
      {1.5f, false, true, 1.6f, "X zooms in by 0.1"},
      {1.5f, true, true, 1.4f, "both at once: Z wins"},
      {1.05f, true, false, 1, "Z stops at 1"},
      {2.95f, false, true, 3, "X stops at the largest zoom"},
  };
  for (const Case& c : cases) {
    zoom->SetScaleFactor(c.start);
    // Press and release are fed in separate frames, which shows that the zoom waits for the
    // release and that holding a key down does not repeat the step.
    Step([&] {
      if (c.z) Input::KeyEvent(eng::Key::Z, true);
      if (c.x) Input::KeyEvent(eng::Key::X, true);
    });
    EXPECT_FLOAT_EQ(Zoom(), c.start) << c.what << ": pressing alone does nothing";
    Step([&] {
      if (c.z) Input::KeyEvent(eng::Key::Z, false);
      if (c.x) Input::KeyEvent(eng::Key::X, false);
    });
    EXPECT_NEAR(Zoom(), c.expected, 1e-5f) << c.what;
  }
}

// ------------------------------------------------------------- pinch

TEST_F(ZoomCanvasTest, TwoFingersZoomByHalfTheirSpreadPerSecond) {
  Input::SetMousePresent(false);
  Build();
  struct Case {
    float start;
    float spread;  // pixels each finger moves outwards (negative: inwards)
    double dt;
    float timeScale;
    float expected;
    const char* what;
  };
  // The zoom changes by the change in finger distance * 0.5 * seconds, with the seconds held to 1
  // at most. Moving each finger 15 px gives 30 * 0.5 / 60 = 0.25. In the long frame 0.3 s at time
  // scale 4 is 1.2 s, taken as 1, so 1 px gives 0.5 instead of 0.6.
  const Case cases[] = {
      {1, 15, kFrame, 1, 1.25f, "30 px apart in one frame at 60 fps"},
      {2, -15, kFrame, 1, 1.75f, "30 px together"},
      // The loop caps a frame at 1/3 s; fast game time makes it 1.2 s.
      {1, 0.5f, 0.3, 4, 1.5f, "a frame longer than a second counts as one"},
      {2.9f, 15, kFrame, 1, 3, "the pinch stops at the largest zoom"},
      {1.1f, -15, kFrame, 1, 1, "and at the floor"},
  };
  for (const Case& c : cases) {
    zoom->SetScaleFactor(c.start);
    Fingers(TouchAction::Down, {600, 360}, {680, 360});
    // The faster time covers the moving frame alone. The press before it and the lift after it run
    // at normal speed.
    eng::Time::SetTimeScale(c.timeScale);
    StepFor(c.dt, [&] {
      Input::Touch(0, TouchAction::Move, {600 - c.spread, 360});
      Input::Touch(1, TouchAction::Move, {680 + c.spread, 360});
    });
    eng::Time::SetTimeScale(1);
    EXPECT_NEAR(Zoom(), c.expected, 1e-4f) << c.what;
    Fingers(TouchAction::Up, {600 - c.spread, 360}, {680 + c.spread, 360});
    Step();
  }
}

TEST_F(ZoomCanvasTest, APinchNeedsBothFingersToMove) {
  Input::SetMousePresent(false);
  Build();
  zoom->SetScaleFactor(1.5f);
  Fingers(TouchAction::Down, {600, 360}, {680, 360});
  // The distance grows by 40 px, which would raise the zoom by 40 * 0.5 / 60, to about 1.83, if
  // one moving finger were enough.
  Step([] { Input::Touch(1, TouchAction::Move, {720, 360}); });
  EXPECT_FLOAT_EQ(Zoom(), 1.5f) << "one finger moved, the other stood still";
}

TEST_F(ZoomCanvasTest, APhoneProfilesMouseWithCtrlPinches) {
  // The desktop stand-in for two fingers: Ctrl-drag mirrors the pointer
  // around where the button went down.
  Input::SetMousePresent(false);
  Build();
  Step([] {
    Input::KeyEvent(eng::Key::LeftCtrl, true);
    Input::MouseButton(eng::kMouseLeft, true, {640, 360});
  });
  // Moving the pointer 15 px moves the mirrored finger 15 px the other way, so the distance grows
  // by 30 px, the same as in the two-finger cases, and the zoom by 0.25. The pair counts as two
  // fingers down, so panning is off as well.
  Step([] { Input::MouseMove({655, 360}); });
  EXPECT_NEAR(Zoom(), 1.25f, 1e-4f) << "15 px away from the press spreads the fingers by 30";
  EXPECT_FALSE(zoom->ScrollIsEnabled);
}

TEST_F(ZoomCanvasTest, PanningIsOffWhileTwoFingersAreDownAndBackOnceAllAreLifted) {
  Input::SetMousePresent(false);
  Build();
  auto expectPanning = [&](bool on, const char* what) {
    EXPECT_EQ(zoom->ScrollIsEnabled, on) << what;
    EXPECT_EQ(scroll->horizontal, on) << what;
    EXPECT_EQ(scroll->vertical, on) << what;
  };
  Step([] { Input::Touch(0, TouchAction::Down, {600, 360}); });
  expectPanning(true, "one finger pans");
  Step([] { Input::Touch(1, TouchAction::Down, {680, 360}); });
  expectPanning(false, "the second finger switches panning off");
  const Vec2 before = picture->rect().anchoredPosition();
  Step([] { Input::Touch(0, TouchAction::Move, {500, 300}); });
  ExpectNear(picture->rect().anchoredPosition(), before, "a finger that moves alone does not pan meanwhile");
  // Going from two fingers to one must not bring panning back, or the remaining finger would drag
  // the picture at the end of a pinch. The frame after each lift lets the zoom see the touch gone
  // before the switches are checked.
  Step([] { Input::Touch(1, TouchAction::Up, {680, 360}); });
  Step();
  expectPanning(false, "one finger is still down");
  Step([] { Input::Touch(0, TouchAction::Up, {500, 300}); });
  Step();
  expectPanning(true, "every finger is lifted");
}

// ------------------------------------------------------ screen change

TEST_F(ZoomCanvasTest, ANewScreenSizeCentresThePictureAndZoomsBackOutWithinATenthOfASecond) {
  Build();
  zoom->SetScaleFactor(2);
  // A corner position, so that the centring after the screen change can be told from a picture
  // that was in the middle already.
  scroll->SetNormalizedPosition({0, 1});
  Step();
  eng::Screen::Set(720, 1280, 96);  // the device turned
  Step();
  EXPECT_FLOAT_EQ(zoom->deviceWidth, 720);
  EXPECT_FLOAT_EQ(zoom->deviceHeight, 1280);
  ExpectNear(scroll->normalizedPosition(), {0.5f, 0.5f}, "centred", 1e-3f);
  EXPECT_FLOAT_EQ(Zoom(), 2) << "the first step starts where the zoom was";
  // The zoom falls from 2 to 1 over six frames of 1/60 s, the frame of the change included. That
  // first frame still shows 2, four frames later it is 2 - 4/6 = 1.33, and the next one completes
  // the 0.1 s and lands on 1 exactly.
  Frames(4, kFrame);
  EXPECT_NEAR(Zoom(), 2 - 4.0f / 6, 1e-4f) << "four frames on: two thirds of the way";
  Frames(1, kFrame);
  EXPECT_FLOAT_EQ(Zoom(), 1) << "0.1 s after the change";
  ExpectNear(scroll->normalizedPosition(), {0.5f, 0.5f}, "still centred", 1e-3f);
  Frames(3, kFrame);
  EXPECT_FLOAT_EQ(Zoom(), 1);
}

// ----------------------------------------------- the picture in place

TEST_F(ZoomCanvasTest, AZoomKeepsTheSpotUnderTheCentreAndThePictureOverTheView) {
  Build();
  struct Case {
    Vec2 picture;
    Vec2 normalized;  // where the view is before the zoom
    float from, to;
    Vec2 spot;  // expected under the centre afterwards, picture units
    const char* what;
  };
  // In the second case the view's left edge is at 0.25 * (2560 - 1280) = 320 and its bottom at
  // 0.75 * (1440 - 720) = 540, so the centre is over (960, 900). At 1.5 the view is smaller and
  // still fits around that spot, so the spot stays.
  const Case cases[] = {
      {{2560, 1440}, {0.5f, 0.5f}, 1, 2, {1280, 720}, "in, in the middle"},
      {{2560, 1440}, {0.25f, 0.75f}, 1, 1.5f, {960, 900}, "in, off the middle"},
      {{2560, 1440}, {0.5f, 0.5f}, 2, 1, {1280, 720}, "out, in the middle"},
      // At 2 the view shows 640 x 360 units: its top-right corner is at the
      // picture's, the centre at (2240, 1260). At 1 the same spot would
      // leave a gap, so the picture moves to cover the view.
      {{2560, 1440}, {1, 1}, 2, 1, {1920, 1080}, "out, at the top-right edge"},
      // The picture just fills the view at 1: zoomed out from a corner it
      // must fill it again, with no gap beside it.
      {{1280, 720}, {1, 0}, 2, 1, {640, 360}, "out to a picture the size of the view"},
  };
  for (const Case& c : cases) {
    picture->rect().SetSizeDelta(c.picture);
    zoom->SetScaleFactor(c.from);
    scroll->SetNormalizedPosition(c.normalized);
    zoom->SetScaleFactor(c.to);
    // Checked before a frame has run: SetScaleFactor itself has to move the picture. The second
    // check shows that the scroll view does not move it again in the next frame.
    ExpectNear(SpotUnderCentre(), c.spot, c.what);
    Step();
    ExpectNear(SpotUnderCentre(), c.spot, std::string(c.what) + ", a frame later");
  }
}

TEST_F(ZoomCanvasTest, APinchDoesNotLetThePictureLeaveTheView) {
  // While two fingers are down the scroll view may not move the picture,
  // so it cannot bring it back either.
  Input::SetMousePresent(false);
  Build({1280, 720});
  zoom->SetScaleFactor(2);
  scroll->SetNormalizedPosition({0, 0});
  Fingers(TouchAction::Down, {500, 360}, {780, 360});
  Step([] {
    Input::Touch(0, TouchAction::Move, {515, 360});
    Input::Touch(1, TouchAction::Move, {765, 360});
  });
  ASSERT_NEAR(Zoom(), 1.75f, 1e-4f);
  // The fingers close the remaining 250 px, worth 250 * 0.5 / 60 = 2.08, far more than the 0.75
  // left above the floor. At zoom 1 this picture is as large as the view, so a single position
  // covers it.
  Step([] {
    Input::Touch(0, TouchAction::Move, {640, 360});
    Input::Touch(1, TouchAction::Move, {640, 360});
  });
  ASSERT_NEAR(Zoom(), 1, 1e-4f) << "fingers together: back to the floor";
  ExpectNear(picture->rect().anchoredPosition(), {0, 0}, "the picture fills the view exactly");
}

// ------------------------------------------------------- drag measure

TEST_F(ZoomCanvasTest, WithAMouseThePressPositionIsRecorded) {
  Build();
  Press({300, 200});
  EXPECT_EQ(controller->mouseDownPosition, Vec3(300, 200, 0));
  Move({400, 250});
  Release({400, 250});
  EXPECT_EQ(controller->mouseDownPosition, Vec3(300, 200, 0)) << "only a press records it";
  EXPECT_FLOAT_EQ(controller->summaryTouchMoving, 0) << "touch travel is not measured with a mouse";
}

TEST_F(ZoomCanvasTest, OnATouchScreenFingerTravelAddsUpAndANewTouchStartsAgain) {
  Input::SetMousePresent(false);
  Build();
  // A leftover from an earlier gesture, to show that a new touch sets the sum back to 0.
  controller->summaryTouchMoving = 99;
  Step([] { Input::Touch(0, TouchAction::Down, {100, 100}); });
  EXPECT_FLOAT_EQ(controller->summaryTouchMoving, 0) << "a touch begins";
  // The lengths of the moves add up: (3, 4) gives 5, and the later (6, 8) gives 10 more, 15 in
  // all. With two fingers down the moves (0, 3) and (4, 3) give 3 + 5 = 8.
  Step([] { Input::Touch(0, TouchAction::Move, {103, 104}); });
  EXPECT_FLOAT_EQ(controller->summaryTouchMoving, 5);
  Step();
  EXPECT_FLOAT_EQ(controller->summaryTouchMoving, 5) << "a finger at rest adds nothing";
  Step([] { Input::Touch(0, TouchAction::Move, {109, 112}); });
  EXPECT_FLOAT_EQ(controller->summaryTouchMoving, 15);
  Step([] { Input::Touch(1, TouchAction::Down, {300, 300}); });
  EXPECT_FLOAT_EQ(controller->summaryTouchMoving, 0) << "a second finger begins";
  Step([] {
    Input::Touch(0, TouchAction::Move, {109, 115});
    Input::Touch(1, TouchAction::Move, {304, 303});
  });
  EXPECT_FLOAT_EQ(controller->summaryTouchMoving, 8) << "both fingers' travel";
  Step([] {
    Input::Touch(0, TouchAction::Up, {109, 115});
    Input::Touch(1, TouchAction::Up, {304, 303});
  });
  Step();
  EXPECT_FLOAT_EQ(controller->summaryTouchMoving, 8) << "kept after the fingers lift, for the tap decision";
}

// ------------------------------------------------- set scale, panning

TEST_F(ZoomCanvasTest, SetScaleFactorIgnoresTheLimitsUntilTheNextZoom) {
  Build();
  GUIParameters::MaxZoom = 2;
  zoom->SetScaleFactor(5);
  EXPECT_FLOAT_EQ(Zoom(), 5);
  Step();
  EXPECT_FLOAT_EQ(Zoom(), 5) << "a frame without zoom input leaves it";
  zoom->SetScaleFactor(0.5f);
  EXPECT_FLOAT_EQ(Zoom(), 0.5f);
  // The step works out 0.5 + 0.05 = 0.55 and then raises it to the floor. The limits belong to
  // zoom input, not to SetScaleFactor.
  Step([] { Input::Wheel(1); });
  EXPECT_FLOAT_EQ(Zoom(), 1) << "the next wheel step brings it within the limits";
}

TEST_F(ZoomCanvasTest, SetScrollEnabledSwitchesBothDirectionsOfTheFirstScrollView) {
  Build();
  // One direction is off beforehand. Switching panning on again turns on both, so the earlier
  // setting of a direction is not remembered.
  scroll->horizontal = false;
  zoom->SetScrollEnabled(false);
  EXPECT_FALSE(zoom->ScrollIsEnabled);
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_FALSE(scroll->vertical);
  zoom->SetScrollEnabled(true);
  EXPECT_TRUE(scroll->horizontal);
  EXPECT_TRUE(scroll->vertical);
}

// ------------------------------------------- the focus of a zoom step

// Runs one zoom step of `gesture` about `focus` (screen pixels), `amount`
// wheel notches or pixels each finger moves outwards (negative: inwards);
// the fingers are lifted and the mouse released afterwards.
class ZoomStepTest : public ZoomCanvasTest {
 protected:
  void ZoomStep(Gesture gesture, Vec2 focus, float amount) {
    switch (gesture) {
      case Gesture::Wheel:
        Move(focus);
        Step([&] { Input::Wheel(amount); });
        break;
      case Gesture::Fingers: {
        // The fingers start 120 px apart and move by the same amount in opposite directions, so
        // the point between them stays at `focus` while the distance changes by twice `amount`.
        const Vec2 a = focus - Vec2(60, 0), b = focus + Vec2(60, 0);
        Fingers(TouchAction::Down, a, b);
        Fingers(TouchAction::Move, a - Vec2(amount, 0), b + Vec2(amount, 0));
        Fingers(TouchAction::Up, a - Vec2(amount, 0), b + Vec2(amount, 0));
        Step();
        break;
      }
      case Gesture::CtrlDrag: {
        // Pressed with Ctrl held, the pointer's finger is 100 px right of
        // the pinch's centre.
        const Vec2 press = focus + Vec2(100, 0), to = press + Vec2(amount, 0);
        Step([&] {
          Input::KeyEvent(eng::Key::LeftCtrl, true);
          Input::MouseButton(eng::kMouseLeft, true, press);
        });
        Step([&] { Input::MouseMove(to); });
        // Button and Ctrl are let go in one frame without further movement, and another frame
        // follows, so the next step starts with no finger down.
        Step([&] {
          Input::MouseButton(eng::kMouseLeft, false, to);
          Input::KeyEvent(eng::Key::LeftCtrl, false);
        });
        Step();
        break;
      }
    }
  }
};

TEST_F(ZoomStepTest, AStepKeepsThePointUnderThePointerOrBetweenTheFingersInPlace) {
  struct Case {
    bool touchProfile;  // phone: the mouse plays the first finger
    Gesture gesture;
    Vec2 focus;
    float amount;
    float zoom;  // after the step, from 1.5
  };
  // From 1.5, four notches give 0.2, and 15 px per finger gives 0.25. The focus points are away
  // from the screen's centre, so a zoom about the centre would fail. From the picture's middle
  // these steps reach none of its edges, so keeping the view covered does not shift the spot.
  const Case cases[] = {
      {false, Gesture::Wheel, {400, 300}, 4, 1.7f},        {false, Gesture::Wheel, {900, 500}, -4, 1.3f},
      {false, Gesture::Fingers, {700, 400}, 15, 1.75f},    {false, Gesture::Fingers, {300, 250}, -15, 1.25f},
      {true, Gesture::Wheel, {400, 300}, 4, 1.7f},         {true, Gesture::Wheel, {900, 500}, -4, 1.3f},
      {true, Gesture::Fingers, {700, 400}, 15, 1.75f},     {true, Gesture::Fingers, {300, 250}, -15, 1.25f},
      {true, Gesture::CtrlDrag, {700, 400}, 15, 1.75f},    {true, Gesture::CtrlDrag, {500, 300}, -15, 1.25f},
  };
  Build();
  for (const Case& c : cases) {
    const std::string what = std::string(c.touchProfile ? "phone, " : "desktop, ") + GestureName(c.gesture) +
                             (c.amount > 0 ? " in" : " out");
    SCOPED_TRACE(what);
    Input::SetMousePresent(!c.touchProfile);
    zoom->SetScaleFactor(1.5f);
    scroll->SetNormalizedPosition({0.5f, 0.5f});
    Step();
    const Vec2 spot = SpotUnder(c.focus);
    ZoomStep(c.gesture, c.focus, c.amount);
    EXPECT_NEAR(Zoom(), c.zoom, 1e-4f) << "the zoom after the step";
    ExpectNear(SpotUnder(c.focus), spot, "the spot under the focus");
  }
}

TEST_F(ZoomStepTest, ZoomingInAndBackOutReturnsToTheStart) {
  struct Case {
    bool touchProfile;
    Gesture gesture;
    float amount;
  };
  // The steps stay between the limits 1 and 3, so nothing is cut off and the opposite step can
  // undo them: six notches reach 1.8, and 20 px per finger reach 1.5 + 40 * 0.5 / 60 = 1.83, or
  // 1.17 inwards.
  const Case cases[] = {
      {false, Gesture::Wheel, 6},   {false, Gesture::Fingers, 20}, {true, Gesture::Wheel, 6},
      {true, Gesture::Fingers, 20}, {true, Gesture::CtrlDrag, 20}, {true, Gesture::CtrlDrag, -20},
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.touchProfile ? "phone, " : "desktop, ") + GestureName(c.gesture));
    Input::SetMousePresent(!c.touchProfile);
    zoom->SetScaleFactor(1.5f);
    scroll->SetNormalizedPosition({0.4f, 0.6f});
    Step();
    const Vec2 start = picture->rect().anchoredPosition();
    ZoomStep(c.gesture, {500, 350}, c.amount);
    // Guards the checks below, which would also hold if neither step did anything.
    EXPECT_GT(std::abs(Zoom() - 1.5f), 0.05f) << "the first step zoomed";
    ZoomStep(c.gesture, {500, 350}, -c.amount);
    EXPECT_NEAR(Zoom(), 1.5f, 1e-4f) << "the same step back";
    ExpectNear(picture->rect().anchoredPosition(), start, "the picture back where it was");
  }
}

TEST_F(ZoomStepTest, OnATouchProfileTheWheelZoomsAndNoLongerScrolls) {
  Input::SetMousePresent(false);
  Build();
  EXPECT_FLOAT_EQ(scroll->scrollSensitivity, 0) << "the scroll view takes no wheel";
  scroll->SetNormalizedPosition({0.5f, 0.5f});
  Step();
  const Vec2 before = picture->rect().anchoredPosition();
  Move({640, 360});
  Step([] { Input::Wheel(2); });
  EXPECT_NEAR(Zoom(), 1.1f, 1e-5f);
  Step([] { Input::Wheel(-2); });
  EXPECT_NEAR(Zoom(), 1, 1e-5f) << "and zooms back out: nobody is stuck zoomed in";
  ExpectNear(picture->rect().anchoredPosition(), before, "nothing scrolled");
}

// ---------------------------------------------- limits of a fitted picture

TEST_F(ZoomStepTest, TheSmallestZoomCoversTheScreenAndTheLargestShowsPaintedPixelsAsLargeAsBefore) {
  struct Case {
    const char* what;
    int width, height;
    float maxZoom;  // GUIParameters::MaxZoom of the device
  };
  // The picture is scaled by the larger of width / 2560 and height / 1440: 0.5 on the phone, about
  // 1.07 on the tablet, 0.75 in the wide window. The largest zoom is MaxZoom divided by that: 3 /
  // 0.5 = 6, 2 / 1.07 = 1.875 and 2 / 0.75 = 2.67.
  const Case cases[] = {
      {"phone", 1280, 720, 3},
      {"tablet", 2048, 1536, 2},
      {"desktop", 1280, 720, 2},
      {"desktop, a wider window", 1920, 800, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (canvas) world().DestroyImmediate(canvas);
    GUIParameters::MaxZoom = c.maxZoom;
    BuildFitted(c.width, c.height);
    const eng::Rect screen{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)};
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{1, 1}, Vec2{1, 0}}) {
      zoom->SetScaleFactor(2);
      scroll->SetNormalizedPosition(corner);
      Step();
      // The pointer is near a corner of the screen, so zooming out about it pulls the picture to
      // one side and the picture has to be moved to keep the screen covered.
      Move({screen.width * 0.9f, screen.height * 0.1f});
      Step([] { Input::Wheel(-100); });
      EXPECT_FLOAT_EQ(Zoom(), 1) << "all the way out";
      const eng::Rect box = ScreenBox(picture);
      EXPECT_TRUE(box.x <= 0.01f && box.y <= 0.01f && box.x + box.width >= screen.width - 0.01f &&
                  box.y + box.height >= screen.height - 0.01f)
          << "no edge of the picture on the screen, zoomed out from the corner " << corner.x << ", " << corner.y
          << ": the picture spans " << box.x << ", " << box.y << " to " << box.x + box.width << ", "
          << box.y + box.height;
      EXPECT_TRUE(std::abs(box.width - screen.width) < 0.01f || std::abs(box.height - screen.height) < 0.01f)
          << "and it fits one side: all of it that the screen's shape allows is shown";
    }
    Step([] { Input::Wheel(1000); });
    EXPECT_FLOAT_EQ(ScreenBox(picture).width / 2560, c.maxZoom)
        << "all the way in, one painted pixel spans MaxZoom screen pixels, as on an unfitted picture";
    EXPECT_FLOAT_EQ(Zoom(), c.maxZoom / fit->cummulativeZoom);
    Step([] { Input::KeyEvent(eng::Key::X, true); });
    Step([] { Input::KeyEvent(eng::Key::X, false); });
    EXPECT_FLOAT_EQ(Zoom(), c.maxZoom / fit->cummulativeZoom) << "the keys stop there too";
  }
}

}  // namespace
}  // namespace game
