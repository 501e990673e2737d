/*
 * Checks which UI elements lie under a screen point and in what order they are reported. The tests
 * build small trees of canvases and boxes, ask GraphicRaycaster::RaycastAll about a point, and
 * compare the names, joined front to back by Hits, with an expected string. Several of them then
 * change a flag, an order or a group and ask again at once. No frame is advanced in between, so
 * the answer has to follow the current state of the objects.
 */
#include "engine/ui/graphic_raycaster.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/ui_fixture.h"

namespace eng {
namespace {

using testing::Box;

// A tap mask that only lets taps through on the left half of the screen.
class LeftHalfOnly : public Component, public RaycastFilter {
  HA_COMPONENT(LeftHalfOnly)
 public:
  // The tests use a 1280 pixel wide screen, so 640 is its middle; x = 640 itself is refused.
  bool IsRaycastLocationValid(Vec2 p, const Camera*) override { return p.x < 640; }
};

class RaycastTest : public testing::UiTest {
 protected:
  // Names of everything hit at `p`, front first.
  std::string Hits(Vec2 p) {
    // A miss leaves the string empty, which is why tests expect "" where nothing is hit.
    std::string out;
    for (const auto& r : GraphicRaycaster::RaycastAll(p)) out += (out.empty() ? "" : " ") + r.gameObject->name();
    return out;
  }
};

TEST_F(RaycastTest, FrontToBackAcrossCanvasesAndSiblings) {
  GameObject* back = MakeCanvas("Back", 0);
  GameObject* front = MakeCanvas("Front", 5);
  // Rectangles are x, y, width, height, with the position taken from the parent: UpperChild at {0,
  // 0} begins at (150, 150), the corner of Upper. All five boxes overlap at (160, 160), while
  // (110, 110) falls short of both Popup and Upper.
  GameObject* panel = MakeBox("Panel", back, {0, 0, 1280, 720});
  MakeBox("Lower", panel, {100, 100, 200, 200});
  GameObject* upper = MakeBox("Upper", panel, {150, 150, 200, 200});
  MakeBox("UpperChild", upper, {0, 0, 50, 50});
  MakeBox("Popup", front, {120, 120, 100, 100});

  EXPECT_EQ(Hits({160, 160}), "Popup UpperChild Upper Lower Panel")
      << "the later canvas first, then within a canvas the last drawn first";
  EXPECT_EQ(Hits({110, 110}), "Lower Panel");
  EXPECT_EQ(Hits({1000, 600}), "Panel");
  EXPECT_EQ(Hits({-5, 10}), "") << "off every rectangle";

  front->GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(Hits({160, 160}), "UpperChild Upper Lower Panel Popup") << "sorting order decides between canvases";
  // UpperChild moves along with its parent: both now fall behind Lower, but the child stays in
  // front of Upper.
  upper->SetAsFirstSibling();
  EXPECT_EQ(Hits({160, 160}), "Lower UpperChild Upper Panel Popup")
      << "moving a sibling back in the hierarchy moves it back in the hits";

  auto hits = GraphicRaycaster::RaycastAll({160, 160});
  ASSERT_EQ(hits.size(), 5u);
  // The index is the place in the returned list across all canvases. The last hit is Popup, whose
  // canvas went to the back when its order became -1.
  EXPECT_EQ(hits[0].index, 0);
  EXPECT_EQ(hits[4].index, 4);
  EXPECT_EQ(hits[4].canvas.get(), front->GetComponent<Canvas>());
  EXPECT_EQ(hits[0].screenPosition, Vec2(160, 160));
}

TEST_F(RaycastTest, AFilterVetoPassesTheHitToTheElementBelow) {
  GameObject* canvas = MakeCanvas("C");
  MakeBox("Below", canvas, {0, 0, 1280, 720});
  // Passing false keeps the holder itself out of the hits, so it only carries the filter for its
  // child.
  GameObject* holder = MakeBox("MaskHolder", canvas, {0, 0, 1280, 720}, false);
  holder->AddComponent<LeftHalfOnly>();
  MakeBox("Masked", holder, {0, 0, 1280, 720});
  EXPECT_EQ(Hits({100, 100}), "Masked Below") << "the filter lets the left half through";
  EXPECT_EQ(Hits({1000, 100}), "Below") << "a filter on a parent vetoes its children's hits";
  holder->GetComponent<LeftHalfOnly>()->SetEnabled(false);
  EXPECT_EQ(Hits({1000, 100}), "Masked Below") << "a disabled filter has no say";
}

// The point (50, 50) lies in all three boxes, so only the groups decide. A box is hit if its own
// group and the groups above it block; ignoreParentGroups cuts off the part above. With outer off
// and inner on, Inner is lost too, unless it ignores its parents. Outer stays lost either way.
TEST_F(RaycastTest, CanvasGroupsThatDoNotBlockLetHitsThrough) {
  struct Case {
    const char* name;
    bool outerBlocks, innerBlocks, innerIgnoresParents;
    const char* expected;
  };
  const Case cases[] = {
      {"both block", true, true, false, "Inner Outer Floor"},
      {"outer does not block: its whole subtree is transparent", false, true, false, "Floor"},
      {"inner does not block", true, false, false, "Outer Floor"},
      {"inner ignores the outer group", false, true, true, "Inner Floor"},
      {"inner ignores the outer group but does not block itself", false, false, true, "Floor"},
  };
  GameObject* canvas = MakeCanvas("C");
  MakeBox("Floor", canvas, {0, 0, 1280, 720});
  GameObject* outer = MakeBox("Outer", canvas, {0, 0, 400, 400});
  GameObject* inner = MakeBox("Inner", outer, {0, 0, 200, 200});
  auto* og = outer->AddComponent<CanvasGroup>();
  auto* ig = inner->AddComponent<CanvasGroup>();
  for (const auto& c : cases) {
    // The cases share the same objects, so each pass writes all three flags and inherits nothing
    // from the one before.
    og->blocksRaycasts = c.outerBlocks;
    ig->blocksRaycasts = c.innerBlocks;
    ig->ignoreParentGroups = c.innerIgnoresParents;
    EXPECT_EQ(Hits({50, 50}), c.expected) << c.name;
  }
}

TEST_F(RaycastTest, InactiveDisabledAndNonTargetGraphicsAreSkipped) {
  struct Case {
    const char* name;
    std::function<void(GameObject* top, GameObject* canvas)> change;
  };
  const Case cases[] = {
      {"raycastTarget off", [](GameObject* t, GameObject*) { t->GetComponent<Box>()->raycastTarget = false; }},
      {"graphic disabled", [](GameObject* t, GameObject*) { t->GetComponent<Box>()->SetEnabled(false); }},
      {"object inactive", [](GameObject* t, GameObject*) { t->SetActive(false); }},
      {"parent inactive", [](GameObject* t, GameObject*) { t->parent()->SetActive(false); }},
  };
  for (const auto& c : cases) {
    // Each change spoils the tree, so it is rebuilt for every case. The old canvas must be gone at
    // once, or its Floor would be hit as well.
    world().DestroyImmediate(world().Find("C"));
    GameObject* canvas = MakeCanvas("C");
    MakeBox("Floor", canvas, {0, 0, 1280, 720});
    GameObject* holder = MakeBox("Holder", canvas, {0, 0, 1280, 720}, false);
    GameObject* top = MakeBox("Top", holder, {0, 0, 100, 100});
    // Proves that Top was hit before the change, so its absence afterwards is due to the change
    // alone.
    ASSERT_EQ(Hits({10, 10}), "Top Floor") << c.name;
    c.change(top, canvas);
    EXPECT_EQ(Hits({10, 10}), "Floor") << c.name;
  }
  // The last pass left Floor hittable, so the empty result comes from the canvas.
  world().Find("C")->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(Hits({10, 10}), "") << "a disabled canvas takes no hits";
}

TEST_F(RaycastTest, CameraCanvasesHitThroughTheirCamera) {
  // A world-space canvas seen by a camera that looks at (500, 0) with two
  // world units per pixel: world (500, 0) is the screen centre.
  GameObject* camObj = world().CreateObject("Camera");
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<Camera>();
  // The size is half the visible height: 1440 world units over 720 pixels gives the two units per
  // pixel.
  cam->orthographicSize = 720;
  camObj->rect().SetPosition({500, 0, 0});
  GameObject* canvasObj = world().CreateObject("World");
  auto* canvas = canvasObj->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  canvas->worldCamera = cam;
  canvasObj->rect().SetSizeDelta({2000, 2000});
  canvasObj->rect().SetPosition({0, 0, 0});
  GameObject* target = world().CreateObject("Target", canvasObj);
  target->rect().SetSizeDelta({100, 100});
  target->rect().SetPosition({600, 0, 0});  // world 550..650 x -50..50
  target->AddComponent<Box>();

  // Screen x = 640 + (world x - 500) / 2: the target spans 665..715.
  EXPECT_EQ(Hits({690, 360}), "Target");
  // Screen 660 is world 540, still on the canvas but 10 units left of the target. The canvas
  // object has no graphic, so it adds no hit of its own.
  EXPECT_EQ(Hits({660, 360}), "");
  EXPECT_EQ(Hits({600, 360}), "") << "the point the target has in world units is not where it is on screen";
  auto hits = GraphicRaycaster::RaycastAll({690, 360});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].eventCamera.get(), cam);
}

}  // namespace
}  // namespace eng
