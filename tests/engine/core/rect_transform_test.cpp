/*
 * Checks a child's rectangle against numbers worked out by hand, inside a parent of 400 x 200 that
 * sits at the world origin until a test moves it. The fixture builds the pair, each test sets
 * anchors, pivot, offsets, rotation, scale or tilt on it, and results are read back as a local
 * position, a local rectangle, world corners or a screen point. The tests go from placement within
 * the parent, through the world transform, to conversion between screen and local points with and
 * without a camera. Positions are compared within 1e-3, since they come out of float arithmetic.
 */
#include "engine/core/rect_transform.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "tests/support/world_fixture.h"

namespace eng {
namespace {

// A fresh parent and child for each test. The child starts with default anchors, pivot and size,
// so a test has to set whatever its numbers depend on.
class RectMath : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    parent = world().CreateObject("Parent");
    parent->rect().SetSizeDelta({400, 200});  // centred pivot: local rect -200..200, -100..100
    child = world().CreateObject("Child", parent);
  }
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
};

// Compares position and size apart, so a failure shows which of the four is off; `what` names the
// case in the output.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

// The anchors mark a span of the parent, the size delta is added to that span, and the anchored
// position moves the pivot from its place in the span. For "horizontal stretch, bottom pivot" the
// span is 400 wide and 0 high at the top edge, y = 100: the size is 400 + 0 by 0 + 30 and the
// pivot lands at 100 - 30 = 70.
TEST_F(RectMath, AnchorsPivotsAndSizesPlaceTheRectangle) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 expectedLocalPos;
    Vec2 expectedSize;
  };
  const Case cases[] = {
      {"centred point anchors", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {0, 0}, {50, 20}},
      {"lower-left anchor", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {50, 20}, {-190, -95}, {50, 20}},
      {"upper-right anchor, top-right pivot", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 20}, {190, 90}, {50, 20}},
      {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {400, 200}},
      {"stretch with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {0, 0}, {380, 160}},
      {"horizontal stretch, bottom pivot", {0, 1}, {1, 1}, {0.5f, 0}, {0, -30}, {0, 30}, {0, 70}, {400, 30}},
      {"stretch, lower-left pivot", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {-200, -100}, {400, 200}},
  };
  for (const auto& c : cases) {
    // One child serves all cases, so each case sets all five inputs and nothing carries over from
    // the one before.
    RectTransform& rt = child->rect();
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetAnchoredPosition(c.anchoredPosition);
    rt.SetSizeDelta(c.sizeDelta);
    Vec3 lp = rt.localPosition();
    EXPECT_NEAR(lp.x, c.expectedLocalPos.x, 1e-3) << c.name;
    EXPECT_NEAR(lp.y, c.expectedLocalPos.y, 1e-3) << c.name;
    // The local rectangle is measured from the pivot: a 50 x 20 one with its pivot at the top
    // right starts at (-50, -20).
    ExpectRect(rt.rect(), {-c.pivot.x * c.expectedSize.x, -c.pivot.y * c.expectedSize.y, c.expectedSize.x, c.expectedSize.y},
               c.name);
  }
}

TEST_F(RectMath, OffsetsRoundTripWithAnchoredPositionAndSize) {
  RectTransform& rt = child->rect();
  rt.SetAnchors({0, 0}, {1, 1});
  // A pivot off the centre, different on each axis, would show an offset that left the pivot out
  // or mixed up the axes.
  rt.SetPivot({0.25f, 0.75f});
  rt.SetOffsetMin({10, 20});
  rt.SetOffsetMax({-30, -40});
  EXPECT_EQ(rt.offsetMin(), Vec2(10, 20));
  EXPECT_EQ(rt.offsetMax(), Vec2(-30, -40));
  // Only the size is compared here, so x and y are put to 0 on both sides: 400 - 10 - 30 = 360 and
  // 200 - 20 - 40 = 140.
  ExpectRect(Rect{0, 0, rt.rect().width, rt.rect().height}, {0, 0, 360, 140}, "size after offsets");
  // The rectangle's corners in the parent must be the parent's corners moved by the offsets.
  Vec3 corners[4];
  // Corner 0 is the lower left one and corner 2 the upper right one.
  rt.GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].x, -200 + 10, 1e-3);
  EXPECT_NEAR(corners[0].y, -100 + 20, 1e-3);
  EXPECT_NEAR(corners[2].x, 200 - 30, 1e-3);
  EXPECT_NEAR(corners[2].y, 100 - 40, 1e-3);

  // The anchors still span the parent's 400, so a width of 100 needs a size delta of -300.
  rt.SetSizeWithCurrentAnchors(Axis::Horizontal, 100);
  EXPECT_NEAR(rt.rect().width, 100, 1e-3);
  EXPECT_EQ(rt.anchorMin(), Vec2(0, 0)) << "setting a size keeps the anchors";
}

TEST_F(RectMath, WorldTransformComposesRotationScaleAndFollowsParentChanges) {
  parent->rect().SetAnchoredPosition({100, 100});
  parent->rect().SetLocalRotation(90);
  parent->rect().SetLocalScale({2, 2, 1});
  child->rect().SetAnchoredPosition({10, 0});
  Vec3 p = child->rect().position();
  EXPECT_NEAR(p.x, 100, 1e-3) << "(10, 0) turned 90 degrees and doubled is (0, 20)";
  EXPECT_NEAR(p.y, 120, 1e-3);
  parent->rect().SetAnchoredPosition({0, 0});
  EXPECT_NEAR(child->rect().position().y, 20, 1e-3) << "a cached world matrix must follow its parent";
  // A world position has to go back through the turned and doubled parent: (50, 50) is (25, -25)
  // in the parent's own units.
  child->rect().SetPosition({50, 50, 0});
  EXPECT_NEAR(child->rect().position().x, 50, 1e-3);
  EXPECT_NEAR(child->rect().position().y, 50, 1e-3);
  // The angle is the object's own: with the parent's 90 degrees added it would read 60.
  child->rect().SetLocalRotation(-30);
  EXPECT_NEAR(child->rect().eulerAnglesZ(), 330, 1e-3) << "angles read back in [0, 360)";
}

// A tilt multiplies the width by its cosine: 0.5 at 60 degrees, and 0.25 at 75.52249, which with
// the scale of 0.5 makes 100 * 0.25 * 0.5 = 12.5.
TEST_F(RectMath, ATiltAboutTheVerticalAxisNarrowsTheObjectAroundItsPivotBothWaysAlike) {
  // The child is 100 x 40 with its pivot in the middle, at the parent's centre.
  child->rect().SetSizeDelta({100, 40});
  struct Case {
    const char* what;
    float tilt, rotation;
    Vec3 scale;
    float wantWidth, wantHeight;
  };
  const Case cases[] = {
      {"upright", 0, 0, {1, 1, 1}, 100, 40},
      {"turned away by 60 degrees: half as wide", 60, 0, {1, 1, 1}, 50, 40},
      {"turned the other way: the same width", -60, 0, {1, 1, 1}, 50, 40},
      {"tilt and scale multiply", 75.52249f, 0, {0.5f, 0.5f, 1}, 12.5f, 20},
      {"the tilt is about the object's own axis, before its rotation", 60, 90, {1, 1, 1}, 40, 50},
      {"edge-on", 90, 0, {1, 1, 1}, 0, 40},
  };
  for (const Case& c : cases) {
    child->rect().SetLocalTilt(c.tilt);
    child->rect().SetLocalRotation(c.rotation);
    child->rect().SetLocalScale(c.scale);
    EXPECT_FLOAT_EQ(child->rect().localTilt(), c.tilt) << c.what << ": the angle reads back as set";
    Vec3 corners[4];
    child->rect().GetWorldCorners(corners);
    // The extent is taken over all four corners, because a rotation changes which corner is
    // leftmost or lowest.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec3& p : corners) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    EXPECT_NEAR(x1 - x0, c.wantWidth, 1e-3) << c.what;
    EXPECT_NEAR(y1 - y0, c.wantHeight, 1e-3) << c.what;
    EXPECT_NEAR((x0 + x1) / 2, 0, 1e-3) << c.what << ": it narrows around its pivot";
    EXPECT_EQ(RectUtil::RectangleContainsScreenPoint(child->rect(), {0, 0}, nullptr), c.wantWidth > 0)
        << c.what << ": an edge-on object takes no taps";
  }
  // Tilted first, so that the 0 read below can only come from driving the object as a canvas root.
  child->rect().SetLocalTilt(30);
  child->rect().DriveAsCanvasRoot({1280, 720}, 1, {640, 360, 0});
  EXPECT_EQ(child->rect().localTilt(), 0) << "a canvas root stands square to the screen";
}

TEST_F(RectMath, ScreenPointsConvertThroughACameraOrNone) {
  Screen::Set(1280, 720, 96);
  child->rect().SetSizeDelta({100, 100});
  // With its pivot at the lower left and the parent's centre moved to (640, 360), the child covers
  // 640 to 740 by 360 to 460.
  child->rect().SetPivot({0, 0});
  parent->rect().SetAnchoredPosition({640, 360});
  // Without a camera world units are screen pixels.
  Vec2 local;
  ASSERT_TRUE(RectUtil::ScreenPointToLocalPointInRectangle(child->rect(), {650, 370}, nullptr, local));
  EXPECT_NEAR(local.x, 10, 1e-3);
  EXPECT_TRUE(RectUtil::RectangleContainsScreenPoint(child->rect(), {739, 459}, nullptr));
  EXPECT_FALSE(RectUtil::RectangleContainsScreenPoint(child->rect(), {741, 400}, nullptr));

  GameObject* camObj = world().CreateObject("Cam");
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 180;  // half the screen height: two pixels per world unit
  camObj->rect().SetAnchoredPosition({640, 360});
  // The pixel is (20, 40) from the screen's centre, which is (10, 20) world units from the camera.
  Vec3 w = cam->ScreenToWorldPoint({640 + 20, 360 + 40});
  EXPECT_NEAR(w.x, 650, 1e-3);
  EXPECT_NEAR(w.y, 380, 1e-3);
  Vec2 back = cam->WorldToScreenPoint(w);
  EXPECT_NEAR(back.x, 660, 1e-3);
  Rect onScreen = RectUtil::ScreenRect(child->rect(), cam);
  ExpectRect(onScreen, {640, 360, 200, 200}, "a 100-unit square at the camera centre is 200 pixels");
  child->rect().SetLocalScale({0, 0, 1});
  EXPECT_FALSE(RectUtil::ScreenPointToLocalPointInRectangle(child->rect(), {0, 0}, nullptr, local))
      << "a zero-scale rectangle cannot take points";
}

}  // namespace
}  // namespace eng
