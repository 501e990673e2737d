// Canvas scalers: the scale each mode gives on phone, tablet and portrait
// screens, following screen changes, and leaving a zoom alone.
#include "engine/ui/canvas_scaler.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/fields.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register_draw.h"
#include "tests/support/world_fixture.h"

namespace eng {
namespace {

// Puts a Canvas and a CanvasScaler on one root object. The tests change the scaler or the Screen,
// run frames and then read the scale back from the canvas.
class CanvasScalerTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GameObject* root = world().CreateObject("Canvas");
    canvas = root->AddComponent<Canvas>();
    scaler = root->AddComponent<CanvasScaler>();
  }
  // The screen size is static and outlives the world, so it is put back here. Otherwise the next
  // test would start on the last size this one used.
  void TearDown() override {
    WorldTest::TearDown();
    Screen::Set(1280, 720, 96);
  }
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;
};

TEST_F(CanvasScalerTest, EachModeGivesItsScaleOnEveryScreen) {
  struct Case {
    ScaleMode mode;
    float match;
    int w, h;
    float dpi, want;
  };
  const ScaleMode kWithScreen = ScaleMode::ScaleWithScreenSize;
  // At 2048x1536 the width ratio is 2048 / 1280 = 1.6 and the height ratio 1536 / 720 = 2.1333.
  // Match 0 takes the first, 1 the second, and 0.5 their geometric mean, sqrt(1.6 * 2.1333) =
  // 1.8475; a plain average would give 1.8667. In portrait 0.5625 and 1.7778 cancel out to 1.
  const Case cases[] = {
      // Made for 1280x720: a phone, a 4:3 tablet and a portrait phone.
      {kWithScreen, 0, 1280, 720, 96, 1},        {kWithScreen, 0.5f, 1280, 720, 96, 1},
      {kWithScreen, 1, 1280, 720, 96, 1},
      {kWithScreen, 0, 2048, 1536, 96, 1.6f},
      {kWithScreen, 0.5f, 2048, 1536, 96, 1.847521f},
      {kWithScreen, 1, 2048, 1536, 96, 2.133333f},
      {kWithScreen, 0, 720, 1280, 96, 0.5625f},
      {kWithScreen, 0.5f, 720, 1280, 96, 1},
      {kWithScreen, 1, 720, 1280, 96, 1.777778f},
      {kWithScreen, 2, 720, 1280, 96, 1.777778f},  // match clamps to 1
      {ScaleMode::ConstantPixelSize, 0, 2048, 1536, 96, 1.5f},
      {ScaleMode::ConstantPhysicalSize, 0, 1280, 720, 320, 2},
      {ScaleMode::ConstantPhysicalSize, 0, 1280, 720, 0, 1},  // unknown DPI: the fallback
  };
  // Differs from 1 so that it shows where it is used: the ConstantPixelSize row expects 1.5, and
  // the other modes must not be multiplied by it.
  scaler->scaleFactor = 1.5f;
  for (const Case& c : cases) {
    scaler->uiScaleMode = c.mode;
    scaler->screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    scaler->matchWidthOrHeight = c.match;
    Screen::Set(c.w, c.h, c.dpi);
    Frames(1);
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " match " +
                             std::to_string(c.match) + " mode " + std::to_string(int(c.mode));
    EXPECT_NEAR(canvas->scaleFactor(), c.want, 1e-4f) << what;
    // The layout is measured in scaled units: 2048 pixels at 1.6 are 1280 wide. The tolerance is
    // wider because these numbers are much larger than the scale.
    EXPECT_NEAR(canvas->rect().rect().width, c.w / c.want, 1e-2f) << what << ": layout width";
    // ScaleFor has to give the same answer from its arguments as the frame gave to the canvas.
    EXPECT_NEAR(scaler->ScaleFor(float(c.w), float(c.h), c.dpi), c.want, 1e-4f) << what;
  }
}

TEST_F(CanvasScalerTest, FollowsTheScreenButLeavesAZoomInBetweenAlone) {
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Screen::Set(2560, 1440, 96);
  Frames(1);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);

  canvas->SetScaleFactor(3);  // the scene zooms
  // Several frames, so a scaler that wrote its scale on every frame would undo the zoom and be
  // caught.
  Frames(3);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 3) << "an unchanged screen leaves the zoom alone";

  Screen::Set(640, 360, 96);
  Frames(1);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f) << "a new screen size takes over";

  // The screen is still 640x360, so 640 / 320 = 2 can come from the new reference alone.
  scaler->referenceResolution = {320, 180};
  Frames(1);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2) << "so does a changed setting";

  // Sets a scale the scaler would not choose. No frame runs before the check, so the 2 has to come
  // from enabling itself.
  canvas->SetScaleFactor(1);
  scaler->SetEnabled(false);
  scaler->SetEnabled(true);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2) << "enabling applies at once";
}

TEST_F(CanvasScalerTest, WithoutARootCanvasItWarnsOnce) {
  LogCapture log;
  GameObject* lone = world().CreateObject("Lone");
  lone->AddComponent<CanvasScaler>();
  GameObject* child = world().CreateObject("Nested", canvas->gameObject());
  child->AddComponent<Canvas>();
  child->AddComponent<CanvasScaler>();
  // Three frames and two warnings in total mean one for each misplaced scaler. "Lone" has no
  // canvas at all; "Nested" has one, but it sits below another canvas and is no root.
  Frames(3);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u) << log.Joined();
  EXPECT_TRUE(log.Contains("'Lone'", LogLevel::Warning)) << log.Joined();
  EXPECT_TRUE(log.Contains("'Canvas/Nested'", LogLevel::Warning)) << log.Joined();
}

// Expand fits the whole reference layout on the screen (a 16:9 story on a
// 4:3 tablet keeps its sides, on a wide phone its top and bottom); shrink
// covers the screen with it. The match value plays no part in either.
TEST_F(CanvasScalerTest, ExpandFitsTheLayoutOnTheScreenAndShrinkCoversIt) {
  struct Case {
    ScreenMatchMode mode;
    int w, h;
    float want;
  };
  // Expand takes the smaller of the two ratios and shrink the larger: 2400x1080 gives 1.875 for
  // the width and 1.5 for the height.
  const Case cases[] = {
      {ScreenMatchMode::Expand, 1280, 720, 1},     {ScreenMatchMode::Shrink, 1280, 720, 1},
      {ScreenMatchMode::Expand, 2048, 1536, 1.6f}, {ScreenMatchMode::Shrink, 2048, 1536, 2.133333f},
      {ScreenMatchMode::Expand, 2400, 1080, 1.5f}, {ScreenMatchMode::Shrink, 2400, 1080, 1.875f},
      {ScreenMatchMode::Expand, 720, 1280, 0.5625f},
  };
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  for (const Case& c : cases) {
    scaler->screenMatchMode = c.mode;
    // On screens of another shape than 16:9 a match of 0.7 would land between the two ratios, so a
    // mode that used it would miss its expected value.
    scaler->matchWidthOrHeight = 0.7f;
    Screen::Set(c.w, c.h, 96);
    Frames(1);
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " mode " + std::to_string(int(c.mode));
    EXPECT_NEAR(canvas->scaleFactor(), c.want, 1e-4f) << what;
    // At 2048x1536 expand leaves a layout of 1280x960, which holds 1280x720, and shrink leaves
    // 960x720, which fits inside it. The 0.01 allows for float rounding.
    const Rect layout = canvas->rect().rect();
    if (c.mode == ScreenMatchMode::Expand)
      EXPECT_TRUE(layout.width >= 1280 - 0.01f && layout.height >= 720 - 0.01f)
          << what << ": the layout holds the reference, came " << layout.width << "x" << layout.height;
    else
      EXPECT_TRUE(layout.width <= 1280 + 0.01f && layout.height <= 720 + 0.01f)
          << what << ": the reference covers the layout, came " << layout.width << "x" << layout.height;
  }
}

TEST_F(CanvasScalerTest, SceneFieldsIncludingTheShortMatchName) {
  RegisterDrawComponents();
  // SetFieldText returns an empty string on success and a message otherwise, so EXPECT_NE against
  // "" below means the value was refused.
  EXPECT_EQ(SetFieldText(*scaler, "uiScaleMode", "scaleWithScreenSize"), "");
  EXPECT_EQ(SetFieldText(*scaler, "referenceResolution", "1920 1080"), "");
  EXPECT_EQ(SetFieldText(*scaler, "match", "0.5"), "");
  EXPECT_EQ(scaler->uiScaleMode, ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->referenceResolution, Vec2(1920, 1080));
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.5f);
  EXPECT_NE(SetFieldText(*scaler, "uiScaleMode", "stretch"), "");
  EXPECT_EQ(SetFieldText(*scaler, "screenMatchMode", "expand"), "");
  EXPECT_EQ(scaler->screenMatchMode, ScreenMatchMode::Expand);
  EXPECT_NE(SetFieldText(*scaler, "screenMatchMode", "fit"), "");
}

}  // namespace
}  // namespace eng
