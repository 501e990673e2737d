// Rectangle masks: drawing below them is clipped to their rectangle and
// taps outside it miss what they hold.
#include "engine/ui/rect_mask.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "tests/support/ui_draw_fixture.h"

namespace eng {
namespace {

using namespace eng::testing;

class RectMaskTest : public UiDrawTest {
 protected:
  UiImage* Flat(const std::string& name, Rect r, Color c, GameObject* parent = nullptr) {
    auto* img = Element(name, r, parent)->AddComponent<UiImage>();
    // These images have no picture and would draw nothing without this flag.
    img->drawWithoutPicture = true;
    img->color = c;
    return img;
  }
};

TEST_F(RectMaskTest, ClipsEverythingBelowItAndNothingAfterIt) {
  GameObject* viewport = Element("Viewport", {50, 40, 60, 50});
  auto* mask = viewport->AddComponent<RectMask>();
  // Relative to the viewport at (50, 40) this spans x -50..350 and y -60..340, more than the whole
  // screen, so the lit box can be as small as the viewport only through clipping.
  Flat("Content", {-100, -100, 400, 400}, kRed, viewport);
  EXPECT_EQ(LitBox(Shot()), (Rect{50, 40, 60, 50})) << "the content shows only through the mask";

  Flat("After", {0, 0, 10, 10}, kGreen);
  eng::Image shot = Shot();
  EXPECT_TRUE(Near(shot.At(5, 5), kGreen)) << "a later sibling is not clipped";

  // The outer mask covers x 50..110 and y 40..90, so the two overlap in x 90..110, y 70..90. The
  // probe (100, 80) is in both, (120, 80) in the inner one alone and (70, 50) in the outer one
  // alone.
  GameObject* inner = Element("Inner", {40, 30, 60, 60}, viewport);  // screen 90..150 x 70..130
  inner->AddComponent<RectMask>();
  Flat("Deep", {-100, -100, 400, 400}, kBlue, inner);
  shot = Shot();
  EXPECT_TRUE(Near(shot.At(100, 80), kBlue)) << "inside both masks";
  EXPECT_TRUE(Near(shot.At(120, 80), kBlack)) << "outside the outer mask, inside the inner one";
  EXPECT_TRUE(Near(shot.At(70, 50), kRed)) << "outside the inner mask, inside the outer one";

  mask->SetEnabled(false);
  shot = Shot();
  EXPECT_TRUE(Near(shot.At(20, 20), kRed)) << "a disabled mask clips nothing";
  EXPECT_TRUE(Near(shot.At(120, 80), kBlue)) << "the inner mask still clips its own";
  // Past the inner mask's right edge at 150, so the red content shows where the blue is clipped.
  EXPECT_TRUE(Near(shot.At(160, 80), kRed));

  mask->SetEnabled(true);
  canvas->SetScaleFactor(0.5f);
  // The viewport shrinks to x 25..55, y 20..45 and After to 0..5 both ways; the box round the two
  // is 0..55 by 0..45.
  EXPECT_EQ(LitBox(Shot()), (Rect{0, 0, 55, 45}))
      << "the clip follows the canvas scale (After included)";
}

TEST_F(RectMaskTest, AnEmptyMaskDrawsNothingBelowIt) {
  GameObject* viewport = Element("Viewport", {50, 40, 0, 50});
  viewport->AddComponent<RectMask>();
  Flat("Content", {-100, -100, 400, 400}, kRed, viewport);
  EXPECT_EQ(LitBox(Shot()).width, 0);
  EXPECT_EQ(UiRenderer::lastDrawCalls(), 0) << "its content is skipped, not drawn clipped away";
}

TEST_F(RectMaskTest, TapsOutsideItsRectangleMissWhatItHolds) {
  GameObject* viewport = Element("Viewport", {50, 40, 60, 50});
  auto* mask = viewport->AddComponent<RectMask>();
  UiImage* content = Flat("Content", {-100, -100, 400, 400}, kRed, viewport);
  EXPECT_EQ(content->gameObject()->GetComponentInParent<RaycastFilter>(), mask)
      << "the raycaster finds the mask among the content's parents";
  struct Case {
    Vec2 screen;
    bool valid;
  };
  // Edges count as inside for taps: the corners (50, 40) and (110, 90) are both valid, while one
  // unit further out is not.
  const Case cases[] = {{{80, 60}, true},  {{50, 40}, true},  {{110, 90}, true},
                        {{49, 60}, false}, {{80, 91}, false}, {{10, 10}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(mask->IsRaycastLocationValid(c.screen, nullptr), c.valid)
        << "(" << c.screen.x << "," << c.screen.y << ")";

  // The turn maps local (x, y) to (50 - y, 40 + x), so the 60x50 rectangle now covers x 0..50 and
  // y 40..100, and screen (30, 60) is local (20, 20).
  viewport->rect().SetLocalRotation(90);  // about its lower-left pivot: now x 0..50 left of 50
  EXPECT_TRUE(mask->IsRaycastLocationValid({30, 60}, nullptr)) << "inside the turned rectangle";
  EXPECT_FALSE(mask->IsRaycastLocationValid({80, 60}, nullptr)) << "where it was before turning";

  mask->SetEnabled(false);
  EXPECT_TRUE(mask->IsRaycastLocationValid({10, 140}, nullptr)) << "a disabled mask vetoes nothing";
}

TEST_F(RectMaskTest, ThroughACameraCanvasTheClipAndTapsUseTheCamera) {
  GameObject* camObject = world().CreateObject("Camera");
  camObject->rect().SetLocalPosition({1000, 1000, 0});
  auto* camera = camObject->AddComponent<Camera>();
  camera->orthographicSize = kH;  // two world units a pixel
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = camera;
  // Refresh follows the change of mode and camera and comes before anything is placed or drawn.
  canvas->Refresh();
  GameObject* viewport = Element("Viewport", {50, 40, 60, 50});
  auto* mask = viewport->AddComponent<RectMask>();
  Flat("Content", {-100, -100, 400, 400}, kRed, viewport);
  EXPECT_EQ(LitBox(Shot()), (Rect{50, 40, 60, 50})) << "the canvas fills the camera's view";
  // The clip is given in screen pixels, so it equals the layout rectangle although a pixel spans
  // two world units here.
  EXPECT_EQ(mask->ScreenClipRect(camera), (Rect{50, 40, 60, 50}));
  EXPECT_TRUE(mask->IsRaycastLocationValid({80, 60}, camera));
  EXPECT_FALSE(mask->IsRaycastLocationValid({120, 60}, camera));
}

}  // namespace
}  // namespace eng
