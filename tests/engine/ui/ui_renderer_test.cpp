// Drawing the world's canvases: clears, order, what is skipped, group alpha,
// camera canvases and the draw counts.
#include "engine/ui/ui_renderer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/alpha_group.h"
#include "engine/ui/image.h"
#include "tests/support/ui_draw_fixture.h"

namespace eng {
namespace {

using namespace eng::testing;

// The smallest fading group: what a canvas group gives the renderer.
class Fader : public Component, public AlphaGroup {
  HA_COMPONENT(Fader)
 public:
  float alpha = 1;
  bool ignoreParents = false;
  float GroupAlpha() const override { return alpha; }
  bool IgnoresParentGroups() const override { return ignoreParents; }
};

class UiRendererTest : public UiDrawTest {
 protected:
  // A flat rectangle in one colour without any picture file, so a test can tell from a single
  // pixel which element is on top.
  UiImage* Flat(const std::string& name, Rect r, Color c, GameObject* parent = nullptr) {
    auto* img = Element(name, r, parent)->AddComponent<UiImage>();
    img->drawWithoutPicture = true;
    img->color = c;
    return img;
  }
  // The viewport is in fractions of the screen: {0.5, 0, 0.5, 1} is the right half. The camera
  // carries no tag, so a test that needs a main camera sets it.
  Camera* AddCamera(const std::string& name, Rect viewport, float depth, Color background) {
    GameObject* o = world().CreateObject(name);
    auto* cam = o->AddComponent<Camera>();
    cam->viewport = viewport;
    cam->depth = depth;
    cam->backgroundColor = background;
    return cam;
  }
};

TEST_F(UiRendererTest, ClearsToTheMainCameraThenFillsCameraViewportsByDepth) {
  EXPECT_TRUE(Near(Shot().At(5, 5), kBlack)) << "no camera: black";
  // The background's alpha of 0.3 must not show: a clear that blended it over black would give a
  // dark red.
  Camera* main = AddCamera("Main", {0, 0, 1, 1}, 0, {1, 0, 0, 0.3f});
  main->gameObject()->SetTag("MainCamera");
  EXPECT_TRUE(Near(Shot().At(5, 5), kRed)) << "the main camera's colour, opaque";

  // On the 200 x 150 screen this covers x from 100, and "Top" covers y from 75. Both hold (150,
  // 140), where depth 2 is filled after depth 1.
  AddCamera("Right", {0.5f, 0, 0.5f, 1}, 2, kGreen);
  AddCamera("Top", {0, 0.5f, 1, 0.5f}, 1, kBlue);
  // Last by depth and over the lower left corner, so its white would show at (20, 10) if
  // clearColor were ignored.
  Camera* off = AddCamera("Off", {0, 0, 0.25f, 0.25f}, 5, kWhite);
  off->clearColor = false;
  eng::Image shot = Shot();
  EXPECT_TRUE(Near(shot.At(150, 140), kGreen)) << "the deeper camera fills over the other";
  EXPECT_TRUE(Near(shot.At(20, 140), kBlue));
  EXPECT_TRUE(Near(shot.At(150, 10), kGreen));
  EXPECT_TRUE(Near(shot.At(20, 10), kRed))
      << "a camera that does not clear leaves its viewport alone";
}

// Records the clears and fills a frame asks of the renderer.
class ClearRecorder final : public Renderer {
 public:
  explicit ClearRecorder(PixelSize size) : size_(size) {}
  PixelSize OutputSize() const override { return size_; }
  void Clear(Color c) override { clears.push_back(c); }
  // Keeps the first vertex's colour and drops the geometry, which is enough for single-coloured
  // fills; it needs at least one vertex.
  void DrawTriangles(const Texture*, const Vertex* v, int, const int*, int) override {
    fills.push_back(v[0].color);
  }
  std::shared_ptr<Texture> CreateTexture(int, int, const uint8_t*, bool) override {
    return nullptr;
  }
  eng::Image ReadPixels() override { return {}; }
  void Present() override {}
  std::vector<Color> clears, fills;

 protected:
  // Clips are dropped as well, so the test below checks the colours and order of the fills, not
  // where they land.
  void ApplyClip(const Rect*) override {}

 private:
  PixelSize size_;
};

TEST_F(UiRendererTest, AScreenFillingCameraIsTheClearItself) {
  struct Case {
    const char* what;
    std::vector<std::pair<Rect, Color>> cameras;  // viewport, background; by depth
    std::vector<Color> clears, fills;
  };
  // When the first camera covers the screen, its colour becomes the clear and costs no fill.
  // Covering just half, it is filled over a black clear instead, as in the last case.
  const Case cases[] = {
      {"no camera", {}, {kBlack}, {}},
      {"one camera over the screen", {{{0, 0, 1, 1}, kGreen}}, {kGreen}, {}},
      {"a second camera over part of it",
       {{{0, 0, 1, 1}, kGreen}, {{0.5f, 0, 0.5f, 1}, kBlue}},
       {kGreen},
       {kBlue}},
      {"a first camera over part of the screen", {{{0, 0, 0.5f, 1}, kBlue}}, {kBlack}, {kBlue}},
  };
  for (const Case& c : cases) {
    std::vector<GameObject*> made;
    // Counts up through the list, so the table's order is the depth order.
    float depth = 0;
    for (auto [view, color] : c.cameras)
      made.push_back(AddCamera("Cam", view, depth++, color)->gameObject());
    ClearRecorder rec({kW, kH});
    UiRenderer::DrawWorld(rec);
    EXPECT_EQ(rec.clears, c.clears) << c.what;
    EXPECT_EQ(rec.fills, c.fills) << c.what;
    // Removed at once so that the next case starts without these cameras.
    for (GameObject* o : made) world().DestroyImmediate(o);
  }
}

TEST_F(UiRendererTest, LaterSiblingsAndChildrenCoverEarlierOnes) {
  UiImage* a = Flat("A", {0, 0, 100, 100}, kRed);
  Flat("AChild", {60, 60, 60, 60}, kBlue, a->gameObject());  // screen 60..120
  // The point (90, 90) lies in A, its child and B, so it shows whether B covers the whole subtree
  // of A.
  Flat("B", {80, 20, 100, 100}, kGreen);                      // screen 80..180 x 20..120
  eng::Image shot = Shot();
  EXPECT_TRUE(Near(shot.At(10, 10), kRed));
  EXPECT_TRUE(Near(shot.At(70, 70), kBlue)) << "a child covers its parent";
  EXPECT_TRUE(Near(shot.At(90, 50), kGreen)) << "a later sibling covers the earlier one";
  EXPECT_TRUE(Near(shot.At(90, 90), kGreen)) << "and its children";

  a->gameObject()->SetAsLastSibling();
  shot = Shot();
  EXPECT_TRUE(Near(shot.At(90, 50), kRed)) << "moved last, A is drawn on top";
  // (110, 110) lies in the child and in B but outside A, so blue there means that the child moved
  // up together with its parent.
  EXPECT_TRUE(Near(shot.At(110, 110), kBlue)) << "with its children";

  GameObject* top = world().CreateObject("Top");
  auto* second = top->AddComponent<Canvas>();
  // Overlaps A at (10, 10), so that pixel tells which of the two root canvases was drawn last.
  Flat("Cover", {0, 0, 20, 20}, kWhite, top);
  second->sortingOrder = -1;
  EXPECT_TRUE(Near(Shot().At(10, 10), kRed)) << "a canvas sorted lower is drawn first";
  second->sortingOrder = 1;
  EXPECT_TRUE(Near(Shot().At(10, 10), kWhite)) << "one sorted higher on top";

  // The dump tells scripts the same order.
  for (int order : {-1, 1}) {
    second->sortingOrder = order;
    nlohmann::json entry;
    second->Describe(entry);
    // Two root canvases take turns 0 and 1; the fixture's keeps its own place while this one is
    // sorted before or after it. The default of -1 makes a missing key fail.
    EXPECT_EQ(entry.value("drawOrder", -1), order < 0 ? 0 : 1) << "sorted " << order;
  }
  GameObject* inner = world().CreateObject("Inner", top);
  nlohmann::json innerEntry;
  inner->AddComponent<Canvas>()->Describe(innerEntry);
  EXPECT_FALSE(innerEntry.contains("drawOrder")) << "a nested canvas draws within its root's turn";
}

TEST_F(UiRendererTest, ATiltedElementIsDrawnNarrowedAroundItsPivot) {
  UiImage* card = Flat("Card", {60, 40, 80, 60}, kRed);
  card->rect().SetPivot({0.5f, 0.5f});
  // The rectangle {60, 40, 80, 60} has its centre at (100, 70). Once the pivot is there, the
  // position must be restated to keep the card in place.
  card->rect().SetAnchoredPosition({100, 70});
  struct Case {
    float tilt;
    Rect want;
  };
  // At 60 degrees the width shrinks by cos 60 = 0.5, from 80 to 40, around x = 100, so it runs
  // from 80 to 120. The height stays, and the sign makes no difference.
  for (const Case& c : {Case{0, {60, 40, 80, 60}}, Case{60, {80, 40, 40, 60}}, Case{-60, {80, 40, 40, 60}}}) {
    card->rect().SetLocalTilt(c.tilt);
    const Rect lit = LitBox(Shot());
    EXPECT_EQ(lit, c.want) << "tilt " << c.tilt << ": expected " << c.want.x << " " << c.want.width << " across, got "
                           << lit.x << " " << lit.width;
  }
}

TEST_F(UiRendererTest, InactiveObjectsDisabledGraphicsAndCanvasesDrawNothing) {
  UiImage* parent = Flat("Parent", {0, 0, 50, 50}, kRed);
  Flat("Child", {10, 10, 20, 20}, kBlue, parent->gameObject());
  struct Case {
    const char* what;
    bool parentActive, parentEnabled;
    Color atParent, atChild;
  };
  // (5, 5) lies in the parent alone and (15, 15) in both, so each case reads the two graphics
  // separately.
  const Case cases[] = {
      {"both drawn", true, true, kRed, kBlue},
      {"a disabled graphic leaves its children", true, false, kBlack, kBlue},
      {"an inactive object hides its children", false, true, kBlack, kBlack},
  };
  for (const Case& c : cases) {
    parent->gameObject()->SetActive(c.parentActive);
    parent->SetEnabled(c.parentEnabled);
    eng::Image shot = Shot();
    EXPECT_TRUE(Near(shot.At(5, 5), c.atParent)) << c.what;
    EXPECT_TRUE(Near(shot.At(15, 15), c.atChild)) << c.what;
  }
  parent->gameObject()->SetActive(true);
  parent->SetEnabled(true);
  // The canvas sits on the parent itself, so disabling it takes away the parent's own graphic as
  // well as the child's.
  auto* nested = parent->gameObject()->AddComponent<Canvas>();
  nested->SetEnabled(false);
  EXPECT_EQ(LitBox(Shot()).width, 0) << "a disabled nested canvas hides what it holds";
  // With the root off and the nested one on again, zero draw calls also show that a nested canvas
  // does not step in as a root.
  canvas->SetEnabled(false);
  nested->SetEnabled(true);
  Shot();
  EXPECT_EQ(UiRenderer::lastDrawCalls(), 0) << "a disabled root canvas is not drawn";
}

TEST_F(UiRendererTest, GroupAlphaMultipliesDownTheHierarchy) {
  GameObject* outer = Element("Outer", {0, 0, 200, 150});
  auto* fadeOuter = outer->AddComponent<Fader>();
  GameObject* inner = Element("Inner", {0, 0, 200, 150}, outer);
  auto* fadeInner = inner->AddComponent<Fader>();
  Flat("OnOuter", {0, 0, 20, 20}, kRed, outer);
  Flat("OnInner", {100, 0, 20, 20}, kRed, inner);
  struct Case {
    const char* what;
    float outerAlpha, innerAlpha;
    bool innerIgnoresParents, outerEnabled;
    float wantOuter, wantInner;  // red drawn over black
  };
  // The inner square's alpha is the product down the tree, 0.5 * 0.5 = 0.25; a group that ignores
  // its parents keeps its own 0.8. An outer alpha of 2 counts as 1.
  const Case cases[] = {
      {"opaque groups change nothing", 1, 1, false, true, 1, 1},
      {"a half group halves the drawn alpha", 0.5f, 1, false, true, 0.5f, 0.5f},
      {"nested groups multiply", 0.5f, 0.5f, false, true, 0.5f, 0.25f},
      {"a group ignoring its parents starts afresh", 0.5f, 0.8f, true, true, 0.5f, 0.8f},
      {"a disabled group does not fade", 0.5f, 0.5f, false, false, 1, 0.5f},
      {"alpha is clamped to 0..1", 2, 1, false, true, 1, 1},
  };
  for (const Case& c : cases) {
    fadeOuter->alpha = c.outerAlpha;
    fadeInner->alpha = c.innerAlpha;
    fadeInner->ignoreParents = c.innerIgnoresParents;
    fadeOuter->SetEnabled(c.outerEnabled);
    eng::Image shot = Shot();
    EXPECT_NEAR(shot.At(10, 10).r, c.wantOuter, 0.02f) << c.what << " (outer)";
    EXPECT_NEAR(shot.At(110, 10).r, c.wantInner, 0.02f) << c.what << " (inner)";
  }
  fadeOuter->SetEnabled(true);
  // The last case left the inner group following its parents, so zero here reaches both squares.
  // Were it still ignoring them, OnInner would be drawn.
  fadeOuter->alpha = 0;
  Shot();
  EXPECT_EQ(UiRenderer::lastDrawCalls(), 0) << "a fully faded group is skipped";
}

TEST_F(UiRendererTest, CameraCanvasIsDrawnThroughItsCameraInsideItsViewport) {
  Camera* cam = AddCamera("Left", {0, 0, 0.5f, 1}, 0, kBlack);
  // Moves the camera far from the origin: the canvas has to follow it, so the expected pixels
  // below do not shift by 500.
  cam->gameObject()->rect().SetLocalPosition({500, 500, 0});
  cam->clearColor = false;
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  // Called once the mode and camera are set and before elements are placed, so they are laid out
  // in the camera's viewport.
  canvas->Refresh();
  Flat("Everywhere", {-500, -500, 1000, 1000}, kGreen);
  EXPECT_EQ(LitBox(Shot()), (Rect{0, 0, 100, 150})) << "clipped to the camera's half of the screen";
  Flat("Corner", {0, 0, 10, 10}, kRed);
  EXPECT_TRUE(Near(Shot().At(5, 5), kRed)) << "layout units start at the viewport's corner";
}

TEST_F(UiRendererTest, CountsTheDrawCallsAndTrianglesOfTheCanvases) {
  AddCamera("Main", {0, 0, 1, 1}, 0, kBlack)->gameObject()->SetTag("MainCamera");
  Flat("A", {0, 0, 10, 10}, kRed);
  Flat("B", {20, 0, 10, 10}, kRed);
  eng::Image slice(9, 9, kWhite);
  Picture("slice", slice);
  // Borders of 3 on a 9 x 9 picture cut it into a 3 x 3 grid. Nine cells of two triangles give the
  // 18 counted below.
  File("slice.border", "3 3 3 3");
  auto* sliced = Element("Panel", {40, 0, 60, 60})->AddComponent<UiImage>();
  sliced->SetPicture("slice");
  sliced->type = ImageType::Sliced;
  // Fully transparent, so it adds neither a draw call nor its two triangles to the totals.
  Flat("Hidden", {0, 0, 10, 10}, kRed)->color.a = 0;
  Shot();
  EXPECT_EQ(UiRenderer::lastDrawCalls(), 3) << "one per visible image; the clears do not count";
  EXPECT_EQ(UiRenderer::lastTriangles(), 2 + 2 + 18);
}

}  // namespace
}  // namespace eng
