// The shared screen helpers: the play area, taps on items the scene waits
// for, placing panel artwork, the preview-hint label and picture names.
#include "game/scenes/find/gui_helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/camera.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/services/device.h"
#include "engine/services/services.h"
#include "engine/ui/image.h"
#include "game/scenes/find/gui_parameters.h"
#include "tests/support/fake_device.h"
#include "tests/support/ui_fixture.h"

namespace game {
namespace {

using eng::GameObject;
using eng::LogCapture;
using eng::LogLevel;
using eng::Vec2;
using eng::Vec3;

// A scene controller waiting for the objects in `waited`.
class WaitingScene : public eng::Component, public WaitedItemsApi {
  HA_COMPONENT(WaitingScene)
 public:
  std::vector<eng::Ref<GameObject>> waited;
  bool IsWaitedItem(const GameObject* element) const override {
    for (const auto& w : waited)
      if (w.get() == element) return true;
    return false;
  }
};

// The player's stock of preview hints.
class Player : public eng::Component, public PreviewHintStockApi {
  HA_COMPONENT(Player)
 public:
  int stock = 0;
  int FeaturePreviewHint() const override { return stock; }
};

// Builds a sprite in memory, with no image file behind it. The size becomes its native size, and
// the name serves as the path that GetSpriteName later shortens.
std::shared_ptr<eng::Sprite> Picture(int width, int height, const std::string& name) {
  return eng::Sprite::FromTexture(std::make_shared<eng::Texture>(eng::Image(width, height)), name);
}

// ---------------------------------------------------------------- play area

class PlayAreaTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::Screen::Set(1000, 1000, 96);
  }
  // The viewport is a position and a size in fractions of the screen, so the default covers the
  // whole of it and {0.5, 0, 0.5, 1} its right half. The test for a missing camera simply does not
  // call this.
  eng::Camera* MainCamera(eng::Rect viewport = {0, 0, 1, 1}) {
    GameObject* o = world().CreateObject("Main Camera");
    o->SetTag("MainCamera");
    auto* c = o->AddComponent<eng::Camera>();
    c->viewport = viewport;
    return c;
  }
};

// The bounds are strict on all four sides: a point counts when 0.02 < x < 0.98 and 0.15 < y <
// 0.98, with y measured from the bottom. Pixel 150 of 1000 gives exactly 0.15 and is outside,
// pixel 151 gives 0.151 and is inside. The table probes each bound both on the line and one pixel
// within it, so a change from < to <= fails here.
TEST_F(PlayAreaTest, InsideTheBoundsOfTheMainCameraOnly) {
  MainCamera();
  // A 1000-pixel screen: a pixel is a thousandth of the viewport.
  struct Case {
    Vec2 point;
    bool inside;
    const char* what;
  };
  const Case cases[] = {
      {{500, 500}, true, "the middle"},
      {{500, 100}, false, "the button panel strip at the bottom"},
      {{500, 150}, false, "exactly on y = 0.15"},
      {{500, 151}, true, "just above the bottom bound"},
      {{500, 979}, true, "just below the top bound"},
      {{500, 980}, false, "exactly on y = 0.98"},
      {{20, 500}, false, "exactly on x = 0.02"},
      {{21, 500}, true, "just right of the left bound"},
      {{979, 500}, true, "just left of the right bound"},
      {{980, 500}, false, "exactly on x = 0.98"},
      {{-5, 500}, false, "off the screen"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GUIHelper::IsPlayArea(c.point), c.inside) << c.what << " (" << c.point.x << ", " << c.point.y << ")";
}

TEST_F(PlayAreaTest, MeasuredInTheCameraViewportNotTheScreen) {
  // The viewport starts at pixel 500 and is 500 wide, so x becomes (x - 500) / 500. Pixel 510
  // gives 0.02, on the bound and so outside, though it is 0.51 of the screen; pixel 520 gives 0.04
  // and is inside.
  MainCamera({0.5f, 0, 0.5f, 1});  // the right half of the screen
  EXPECT_FALSE(GUIHelper::IsPlayArea({400, 500})) << "left of the viewport";
  EXPECT_FALSE(GUIHelper::IsPlayArea({510, 500})) << "x = 10 / 500 = 0.02 of the viewport";
  EXPECT_TRUE(GUIHelper::IsPlayArea({520, 500}));
  EXPECT_FALSE(GUIHelper::IsPlayArea({995, 500})) << "0.99 of the viewport";
  EXPECT_TRUE(GUIHelper::IsPlayArea({980, 500})) << "0.96 of the viewport, outside only on the screen's scale";
}

TEST_F(PlayAreaTest, WithoutAMainCameraNoTapIsInThePlayArea) {
  LogCapture log;
  EXPECT_FALSE(GUIHelper::IsPlayArea({500, 500}));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("no main camera", LogLevel::Warning)) << log.Joined();
}

// ---------------------------------------------------------------- active items

class ActiveItemTest : public eng::testing::UiTest {
 protected:
  // The boxes are 100 units square and lie in one row, so a pointer at x = 150, 350, 550 or 750
  // and y = 150 is in the middle of one place. Each place stands for one case: waited, not waited,
  // waited but covered, and waited but closed to taps.
  void SetUp() override {
    UiTest::SetUp();
    GameObject* canvas = MakeCanvas("Canvas");
    cup = MakeBox("Cup", canvas, {100, 100, 100, 100});
    lamp = MakeBox("Lamp", canvas, {300, 100, 100, 100});
    vase = MakeBox("Vase", canvas, {500, 100, 100, 100});
    // Made after the vase with the same rectangle, so the leaf is the topmost hit there. The
    // search has to go on past it to find the waited vase.
    MakeBox("Leaf", canvas, {500, 100, 100, 100});  // drawn over the vase
    hidden = MakeBox("Hidden", canvas, {700, 100, 100, 100});
    hidden->GetComponent<eng::testing::Box>()->raycastTarget = false;
    controller = world().CreateObject("GameController");
    scene = controller->AddComponent<WaitingScene>();
    scene->waited = {cup, vase, hidden};
  }
  GameObject *cup, *lamp, *vase, *hidden, *controller;
  WaitingScene* scene;
};

TEST_F(ActiveItemTest, TrueOnlyOverAnElementTheSceneWaitsFor) {
  struct Case {
    Vec2 pointer;
    bool active;
    const char* what;
  };
  const Case cases[] = {
      {{150, 150}, true, "over a waited item"},
      {{350, 150}, false, "over an element the scene does not wait for"},
      {{550, 150}, true, "over a waited item behind another element"},
      {{750, 150}, false, "over a waited item that takes no taps: not over the interface"},
      {{1000, 600}, false, "over nothing"},
  };
  for (const Case& c : cases) {
    // The pointer is moved first because IsActiveItem answers from where the pointer is; the
    // argument alone would not change the result.
    Move(c.pointer);
    EXPECT_EQ(GUIHelper::IsActiveItem(c.pointer), c.active) << c.what;
  }
}

TEST_F(ActiveItemTest, NamesTheItemItHit) {
  Move({550, 150});
  LogCapture log;
  ASSERT_TRUE(GUIHelper::IsActiveItem({550, 150}));
  EXPECT_TRUE(log.Contains("we hit active item with name Vase")) << log.Joined();
}

TEST_F(ActiveItemTest, ThePointerDecidesNotThePointGiven) {
  Move({150, 150});
  EXPECT_TRUE(GUIHelper::IsActiveItem({1000, 600})) << "the point lies over nothing, the pointer over the cup";
  Move({1000, 600});
  EXPECT_FALSE(GUIHelper::IsActiveItem({150, 150}));
}

TEST_F(ActiveItemTest, OnATouchScreenTheLiftedFingerCountsInItsFrame) {
  // With no mouse the pointer comes from a finger. The finger lifted by Release still has a
  // position until Step ends that frame, after which there is nothing to hit.
  eng::Input::SetMousePresent(false);
  Press({150, 150});
  Release({150, 150});
  EXPECT_TRUE(GUIHelper::IsActiveItem({150, 150})) << "wrong taps are counted in the frame the finger lifts";
  Step();
  EXPECT_FALSE(GUIHelper::IsActiveItem({150, 150})) << "no finger is down any more";
}

TEST_F(ActiveItemTest, WithoutAWaitingSceneNothingIsActive) {
  world().DestroyImmediate(controller);
  Move({150, 150});
  EXPECT_FALSE(GUIHelper::IsActiveItem({150, 150}));
}

TEST_F(ActiveItemTest, ADisabledEventSystemReportsNothingUnderThePointer) {
  Move({150, 150});
  events().SetEnabled(false);
  EXPECT_FALSE(GUIHelper::IsActiveItem({150, 150}));
}

class ActiveItemWithoutEventsTest : public eng::testing::WorldTest {};

TEST_F(ActiveItemWithoutEventsTest, WithoutAnEventSystemNothingIsActive) {
  ASSERT_EQ(eng::EventSystem::current(), nullptr);
  auto* scene = world().CreateObject("GameController")->AddComponent<WaitingScene>();
  scene->waited = {world().CreateObject("Cup")};
  EXPECT_FALSE(GUIHelper::IsActiveItem({0, 0}));
}

// ---------------------------------------------------------------- resizing

class ResizeTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // A tablet whose panel is 286 pixels high over artwork 143 units high: ASPECT 2.
    device.screen = {2048, 1536, 264};
    eng::Services::SetDevice(&device);
    GameObject* holder = world().CreateObject("AppController");
    // Inactive while GuiNativeSize is filled in, because set-up runs on activation and derives
    // ASPECT once: 1536 x 143 / 768 = 286 pixels, over 143 units of artwork, gives 2. The device
    // has to be registered before that too.
    holder->SetActive(false);
    metrics = holder->AddComponent<GUIParameters>();
    metrics->GuiNativeSize = {1000, 143};
    holder->SetActive(true);
    GUIParameters::MaxZoom = 2;

    panel = world().CreateObject("Panel");
    panel->rect().SetLocalPosition({0, 0, 3});
    button = world().CreateObject("Button", panel);
    button->rect().SetLocalPosition({7, 7, 2});
    image = button->AddComponent<eng::UiImage>();
    image->SetSprite(Picture(40, 20, "UI/button"));
  }
  void TearDown() override {
    // The device is a member of this fixture, so the services must let go of it before the fixture
    // is destroyed.
    eng::Services::SetDevice(nullptr);
    WorldTest::TearDown();
  }
  eng::FakeDevice device;
  GUIParameters* metrics;
  GameObject *panel, *button;
  eng::UiImage* image;
};

TEST_F(ResizeTest, PlacesArtworkFromItsTopLeftDesignCoordinates) {
  ASSERT_EQ(metrics->ASPECT(), 2.0f);
  // The design y runs down from the top of the artwork while the rect is placed from the bottom by
  // its lower edge, so the picture's own height of 20 is subtracted as well.
  GUIHelper::ResizeComponent(button, {10, 30}, {500, 143}, metrics);
  EXPECT_EQ(button->rect().size(), Vec2(80, 40)) << "ASPECT x the picture's 40 x 20";
  Vec3 local = button->rect().localPosition();
  EXPECT_EQ(local.xy(), Vec2(20, 186)) << "x 10 x 2; y (143 - 30 - 20) x 2 from the bottom";
  EXPECT_EQ(button->rect().position().z, 5.0f) << "the world depth stays";
}

TEST_F(ResizeTest, TheOppositeFormKeepsTheDistanceFromTheRightEdge) {
  // The distance is taken from the design width: 500 - 10 = 490 units, or 980 pixels, which leaves
  // x = 1068 on this screen. The vertical rule is the same as in ResizeComponent.
  GUIHelper::ResizeComponentOpposite(button, {10, 30}, {500, 143}, metrics);
  EXPECT_EQ(button->rect().size(), Vec2(80, 40));
  EXPECT_EQ(button->rect().localPosition().xy(), Vec2(2048 - 490 * 2, 186))
      << "490 design units from the right edge of a 2048-pixel screen";
  EXPECT_EQ(button->rect().position().z, 5.0f);
}

TEST_F(ResizeTest, MissingPiecesLeaveTheObjectAsItWas) {
  GUIHelper::ResizeComponent(nullptr, {10, 30}, {500, 143}, metrics);  // nothing to place

  const Vec2 size = button->rect().size();
  const Vec3 local = button->rect().localPosition();
  struct Case {
    // Held as a closure so that the call runs inside the loop, under that case's own log capture,
    // and not while the table is built.
    std::function<void()> call;
    const char* needle;
  };
  // Bare has no image and Blank an image without a sprite. Both get the button's size and position
  // so that one loop can check afterwards that nothing moved.
  GameObject* bare = world().CreateObject("Bare", panel);
  bare->rect().SetSizeDelta(size);
  bare->rect().SetLocalPosition(local);
  GameObject* blank = world().CreateObject("Blank", panel);
  blank->AddComponent<eng::UiImage>();
  blank->rect().SetSizeDelta(size);
  blank->rect().SetLocalPosition(local);
  const Case cases[] = {
      {[&] { GUIHelper::ResizeComponent(button, {10, 30}, {500, 143}, nullptr); }, "no screen metrics"},
      {[&] { GUIHelper::ResizeComponent(bare, {10, 30}, {500, 143}, metrics); }, "no image"},
      {[&] { GUIHelper::ResizeComponentOpposite(blank, {10, 30}, {500, 143}, metrics); }, "no picture"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    c.call();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.needle << ": " << log.Joined();
    EXPECT_TRUE(log.Contains(c.needle, LogLevel::Warning)) << log.Joined();
  }
  for (GameObject* o : {button, bare, blank}) {
    EXPECT_EQ(o->rect().size(), size) << o->name();
    EXPECT_EQ(o->rect().localPosition(), local) << o->name();
  }
}

TEST_F(ResizeTest, ScalesByAFactor) {
  button->rect().SetSizeDelta({100, 100});
  // With false the factor applies to the current size, so repeated calls multiply; with true it
  // starts again from the native size, which is why the 150 x 150 left by this call has no effect
  // on the next.
  GUIHelper::ResizeComponentByAspect(button, 1.5f, false);
  EXPECT_EQ(button->rect().size(), Vec2(150, 150)) << "the current size x 1.5";
  GUIHelper::ResizeComponentByAspect(button, 1.5f, true);
  EXPECT_EQ(button->rect().size(), Vec2(60, 30)) << "the picture's 40 x 20, then x 1.5";

  GameObject* plain = world().CreateObject("Plain");
  plain->rect().SetSizeDelta({10, 10});
  GUIHelper::ResizeComponentByAspect(plain, 2, true);
  EXPECT_EQ(plain->rect().size(), Vec2(20, 20)) << "without an image there is no native size to take";

  GUIHelper::ResizeComponentByAspect(button, Vec2(10, 20), 3);
  EXPECT_EQ(button->rect().size(), Vec2(30, 60));

  // Unlike ResizeComponent, this sets the depth to 0: the button's local depth was 2 before.
  GUIHelper::RecalculateLocalCoords(button, {10, 20}, 2);
  EXPECT_EQ(button->rect().localPosition(), Vec3(20, 40, 0)) << "depth 0";

  GUIHelper::ResizeComponentByAspect(nullptr, 2, true);
  GUIHelper::ResizeComponentByAspect(nullptr, Vec2(1, 1), 2);
  GUIHelper::RecalculateLocalCoords(nullptr, {1, 1}, 2);
}

TEST_F(ResizeTest, AspectRatioOfAPicture) {
  EXPECT_EQ(GUIHelper::GetImageAspectRatio(image), 2.0f);
  image->SetSprite(Picture(30, 40, "UI/tall"));
  EXPECT_EQ(GUIHelper::GetImageAspectRatio(image), 0.75f);

  LogCapture log;
  // Width over height has no value without a picture, so 1 is returned for a missing sprite and
  // for a null image, with a warning for each.
  image->SetSprite(nullptr);
  EXPECT_EQ(GUIHelper::GetImageAspectRatio(image), 1.0f);
  EXPECT_EQ(GUIHelper::GetImageAspectRatio(nullptr), 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u) << log.Joined();
  EXPECT_TRUE(log.Contains("Panel/Button", LogLevel::Warning)) << "names the object: " << log.Joined();
}

// ---------------------------------------------------------------- labels and names

class LabelTest : public eng::testing::WorldTest {};

TEST_F(LabelTest, ScopeStringOfAGivenCount) {
  struct Case {
    int count;
    const char* label;
  };
  // Counts from 1 to 99 are shown as digits, 100 and above as a plus, zero and below as a minus.
  // The value -1 is left out because it asks for the player's stock instead.
  const Case cases[] = {{1, "1"}, {7, "7"}, {99, "99"}, {100, "+"}, {250, "+"}, {0, "-"}, {-2, "-"}, {-100, "-"}};
  for (const Case& c : cases) EXPECT_EQ(GUIHelper::GetScopeString(c.count), c.label) << "count " << c.count;
}

TEST_F(LabelTest, ScopeStringOfThePlayersStock) {
  LogCapture log;
  // The player is looked up on each call: this one finds none, and the same call finds the
  // component added next. The stock is read anew as well, so 3 after 0 shows the digit again.
  EXPECT_EQ(GUIHelper::GetScopeString(-1), "-") << "no player: no stock";
  auto* player = world().CreateObject("AppController")->AddComponent<Player>();
  struct Case {
    int stock;
    const char* label;
  };
  const Case cases[] = {{7, "7"}, {100, "+"}, {0, "-"}, {3, "3"}};
  for (const Case& c : cases) {
    player->stock = c.stock;
    EXPECT_EQ(GUIHelper::GetScopeString(-1), c.label) << "stock " << c.stock;
  }
}

TEST_F(LabelTest, SpriteNamesLoseEveryCopyMark) {
  struct Case {
    const char* picture;
    const char* name;
  };
  // The folder is cut off and each "_copy" is removed wherever it stands, also before other text.
  // In "a__copycopy" the mark in the middle goes, and the rest joins to "a_copy", which stays.
  const Case cases[] = {
      {"Images/Items/cup_copy", "cup"},
      {"Images/Items/cup", "cup"},
      {"cup_copy", "cup"},
      {"cup_copy_copy", "cup"},
      {"cup_copy2", "cup2"},
      {"a__copycopy", "a_copy"},  // one pass: what is left is not looked at again
      {"", ""},
  };
  GameObject* item = world().CreateObject("Cup");
  auto* image = item->AddComponent<eng::UiImage>();
  for (const Case& c : cases) {
    image->SetPicture(c.picture);
    EXPECT_EQ(GUIHelper::GetSpriteName(item), c.name) << "picture '" << c.picture << "'";
  }
  image->SetSprite(Picture(4, 4, "Images/Items/lamp_copy"));
  EXPECT_EQ(GUIHelper::GetSpriteName(item), "lamp") << "a sprite set in code is named by its path too";

  EXPECT_EQ(GUIHelper::GetSpriteName(world().CreateObject("NoImage")), "");
  EXPECT_EQ(GUIHelper::GetSpriteName(nullptr), "");
}

}  // namespace
}  // namespace game
