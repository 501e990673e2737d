/*
 * Drives buttons with simulated input and with scene text, and checks which calls come out. One
 * fixture builds Canvas/Panel/Ok in code and counts clicks with a listener. The other puts a scene
 * into an in-memory file map, loads it and reads the calls that a LevelMenu has stored. There the
 * onClick text is resolved through the operations LevelMenu declares, so component types must be
 * registered before a load.
 */
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/base/log.h"
#include "engine/core/scene_file.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/register.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/memory_assets.h"

namespace eng {
namespace {

// What a button in a scene file calls.
class LevelMenu : public Component {
  HA_COMPONENT(LevelMenu)
 public:
  std::vector<std::string> calls;
  void Close() { calls.push_back("Close"); }
  void MoveToLevel(int level) { calls.push_back("MoveToLevel " + std::to_string(level)); }
  // Scene text finds an operation by the name given here, as in Menu:LevelMenu.MoveToLevel(3). The
  // argument must fit the method's parameter, so the text "three" is refused for the int level.
  static void DeclareOperations(OperationList<LevelMenu>& op) {
    op.Add("Close", &LevelMenu::Close).Add("MoveToLevel", &LevelMenu::MoveToLevel);
  }
};

class ButtonTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas");
    panel = MakeBox("Panel", canvas, {0, 0, 640, 720}, false);
    // Spans x 100 to 300 and y 100 to 180, so taps at (150, 150) land inside it.
    GameObject* o = MakeBox("Ok", panel, {100, 100, 200, 80});
    button = o->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  GameObject* canvas = nullptr;
  GameObject* panel = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, ClicksCallTheListenersOnlyWhenTheButtonAndItsGroupsAllowIt) {
  auto* group = panel->AddComponent<CanvasGroup>();
  GameObject* okObj = button->gameObject();
  auto* ownGroup = okObj->AddComponent<CanvasGroup>();
  struct Case {
    const char* name;
    bool interactable, panelGroupInteractable, ownGroupIgnoresParents, buttonEnabled;
    int expectedClicks;
  };
  const Case cases[] = {
      {"a plain button", true, true, false, true, 1},
      {"not interactable", false, true, false, true, 0},
      {"under a group that is not interactable", true, false, false, true, 0},
      {"its own group ignores the parent group", true, false, true, true, 1},
      {"the button component is disabled", true, true, false, false, 0},
  };
  for (const auto& c : cases) {
    // Each case sets all four switches, so none inherits a state from the case before it.
    button->interactable = c.interactable;
    group->interactable = c.panelGroupInteractable;
    ownGroup->ignoreParentGroups = c.ownGroupIgnoresParents;
    button->SetEnabled(c.buttonEnabled);
    // IsInteractable leaves the component's enabled state out: in the last case it is true
    // although the tap gives no click.
    EXPECT_EQ(button->IsInteractable(), c.interactable && (c.panelGroupInteractable || c.ownGroupIgnoresParents))
        << c.name;
    clicks = 0;
    Tap({150, 150});
    EXPECT_EQ(clicks, c.expectedClicks) << c.name;
  }
  button->SetEnabled(true);
  button->interactable = true;
  group->interactable = true;
  clicks = 0;
  Press({150, 150}, kMouseRight);
  Release({150, 150}, kMouseRight);
  EXPECT_EQ(clicks, 0) << "only the left button clicks";
  // The pointer goes 50 px down, past the button's edge at y 180, and is let go back at the start.
  // The click is withheld for how far the press got, not for where it ended.
  Press({150, 150});
  Move({150, 200});
  Release({150, 150});
  EXPECT_EQ(clicks, 0) << "a press that wandered off as a drag is no click";
}

TEST_F(ButtonTest, ListenersRunInOrderAndOwnedOnesStopWithTheirOwner) {
  std::vector<std::string> order;
  GameObject* other = world().CreateObject("Other");
  auto* owner = other->AddComponent<LevelMenu>();
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([&] { order.push_back("first"); });
  // Passing the component ties this listener to its lifetime; the two plain ones have no owner.
  button->onClick.AddListener(*owner, [&] { order.push_back("owned"); });
  button->onClick.AddListener([&] { order.push_back("last"); });
  button->onClick.Invoke();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "owned", "last"}));
  world().DestroyImmediate(other);
  order.clear();
  button->onClick.Invoke();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "last"})) << "an owned listener ends with its owner";

  // A listener that destroys the button itself: the others still run.
  button->onClick.RemoveAllListeners();
  // The button goes away while Invoke is still working through its listeners, so the list must
  // stay usable until the second one has run.
  button->onClick.AddListener([this] { world().DestroyImmediate(button->gameObject()); });
  button->onClick.AddListener([&] { order.push_back("after"); });
  button->onClick.Invoke();
  // From here on button points at a destroyed component, so the checks use the recorded order and
  // a lookup by path.
  EXPECT_EQ(order.back(), "after");
  EXPECT_EQ(world().Find("Canvas/Panel/Ok"), nullptr);
}

class ButtonSceneTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterEngineComponents();
    ComponentRegistry::Get().Register<LevelMenu>();
    ComponentRegistry::Get().Register<testing::Box>();
    world().scenes().SetBuildList({{"Menu", "s/menu"}});
  }
  // The text goes into an XML attribute as it stands, so it must hold no double quote. The Button
  // element has to stay on the seventh line of the scene, because the test of a bad binding
  // expects that line number in the error.
  void Load(const std::string& onClick) {
    files["s/menu"] = R"(<scene>
  <object name="Menu"><component type="LevelMenu"/></object>
  <object name="Canvas">
    <component type="Canvas"/>
    <object name="Play" anchors="0 0 0 0" pivot="0 0" pos="100 100" size="200 80">
      <component type="Box"/>
      <component type="Button" onClick=")" + onClick + R"("/>
    </object>
  </object>
</scene>)";
    world().scenes().LoadSceneNow(0);
  }
  testing::MemoryAssets assets;
  std::map<std::string, std::string>& files = assets.files;
};

TEST_F(ButtonSceneTest, ATapCallsTheOperationsTheSceneBoundToTheButton) {
  Load("Menu:LevelMenu.MoveToLevel(3); Menu:LevelMenu.Close");
  auto* menu = world().Find("Menu")->GetComponent<LevelMenu>();
  Tap({150, 150});
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"MoveToLevel 3", "Close"}));
  std::string text;
  ASSERT_TRUE(GetFieldText(*world().Find("Canvas/Play")->GetComponent<Button>(), "onClick", text));
  EXPECT_EQ(text, "Menu:LevelMenu.MoveToLevel(3); Menu:LevelMenu.Close");
}

TEST_F(ButtonSceneTest, ABadBindingGivesOneErrorLineAndTheButtonStillWorks) {
  LogCapture log;
  Load("Menu:LevelMenu.MoveToLevel(three)");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("s/menu.xml:7: object 'Play' component 'Button' field 'onClick': operation "
                           "'MoveToLevel' expects an integer, got 'three'",
                           LogLevel::Error))
      << log.Joined();
  auto* b = world().Find("Canvas/Play")->GetComponent<Button>();
  int clicks = 0;
  // A listener added in code works beside the refused binding, and the menu's empty list shows
  // that no level was made up for the bad argument.
  b->onClick.AddListener([&] { ++clicks; });
  Tap({150, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(world().Find("Menu")->GetComponent<LevelMenu>()->calls.empty());
}

}  // namespace
}  // namespace eng
