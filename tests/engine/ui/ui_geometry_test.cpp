// Screen geometry of rectangles: pixels a layout unit covers, and pixel
// snapping of upright quads only.
#include "engine/ui/ui_geometry.h"

#include <gtest/gtest.h>

#include "tests/support/ui_draw_fixture.h"

namespace eng {
namespace {

using namespace eng::testing;

class UiGeometryTest : public UiDrawTest {};

TEST_F(UiGeometryTest, PixelsPerUnitCombineCanvasScaleLocalScaleAndCameraZoom) {
  GameObject* cam = world().CreateObject("Camera");
  auto* camera = cam->AddComponent<Camera>();
  struct Case {
    const char* what;
    float canvasScale;
    Vec3 localScale;
    float rotation;
    bool throughCamera;
    float orthographicSize;
    Vec2 want;
  };
  // Canvas and local scale multiply per axis: 2 * 0.5 = 1 and 2 * 3 = 6. After a quarter turn the
  // result stays 2, 1 because lengths are measured along the rectangle's own axes, not the
  // screen's. For the camera canvas a zoom of 300 leaves just the canvas scale of 2.
  const Case cases[] = {
      {"plain overlay", 1, {1, 1, 1}, 0, false, 0, {1, 1}},
      {"canvas scale", 2.5f, {1, 1, 1}, 0, false, 0, {2.5f, 2.5f}},
      {"local scale per axis", 2, {0.5f, 3, 1}, 0, false, 0, {1, 6}},
      {"rotation keeps lengths", 1, {2, 1, 1}, 90, false, 0, {2, 1}},
      {"camera canvas fills the view whatever the zoom", 2, {1, 1, 1}, 0, true, 300, {2, 2}},
  };
  for (const Case& c : cases) {
    // The cases share one canvas, so each sets mode, camera and scale afresh and inherits nothing
    // from the case before.
    canvas->renderMode =
        c.throughCamera ? RenderMode::ScreenSpaceCamera : RenderMode::ScreenSpaceOverlay;
    canvas->worldCamera = c.throughCamera ? camera : nullptr;
    if (c.throughCamera) camera->orthographicSize = c.orthographicSize;
    canvas->SetScaleFactor(c.canvasScale);
    GameObject* o = Element(c.what, {10, 10, 20, 20});
    o->rect().SetLocalScale(c.localScale);
    o->rect().SetLocalRotation(c.rotation);
    const Vec2 got = ScreenPixelsPerUnit(o->rect(), c.throughCamera ? camera : nullptr);
    EXPECT_NEAR(got.x, c.want.x, 1e-3f) << c.what;
    EXPECT_NEAR(got.y, c.want.y, 1e-3f) << c.what;
  }
}

TEST(SnapToPixels, MovesUprightQuadsOntoWholePixelsAndLeavesTurnedOnesAlone) {
  const Quad upright = Quad::FromRect({10.4f, 20.6f, 30, 12});
  const Quad snapped = SnapToPixels(upright);
  // Only the position is rounded, 10.4 to 10 and 20.6 to 21; adding the size of 30 by 12 gives the
  // corner 40, 33.
  EXPECT_EQ(snapped.bl, Vec2(10, 21));
  EXPECT_EQ(snapped.tr, Vec2(40, 33)) << "the size is kept";
  // Turned by 30 degrees, the corners have to come back exactly as they were.
  const Quad turned = Quad::Transformed(Affine::TRS({10.4f, 20.6f, 0}, 30, {1, 1}), {0, 0, 30, 12});
  const Quad same = SnapToPixels(turned);
  EXPECT_EQ(same.bl, turned.bl);
  EXPECT_EQ(same.tr, turned.tr);
}

}  // namespace
}  // namespace eng
