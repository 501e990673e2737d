// A location with the in-scene menu wired up as the shipped scene has it:
// the launch scene's controller (with the shipped message dialog, stand-in
// ads and music), and in the location a find controller that records
// whether taps count, the pop-up menu in its holder with the shipped menu
// animation, the button panel, a busy indicator, and under "DialogCanvas"
// the article ("Wiki", with its fade) and a dialog without a fade
// ("Plain"). The game's scene list, an in-memory preference store and
// recorded analytics. Frames are one fixed step each.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/ui/animator.h"
#include "engine/ui/register.h"
#include "game/core/app_controller.h"
#include "game/register.h"
#include "game/scenes/hud/game_buttons_panel.h"
#include "game/ui/panel_fade_animation_script.h"
#include "tests/support/counting_music.h"
#include "tests/support/fake_ads.h"
#include "tests/support/map_file.h"
#include "tests/support/memory_assets.h"
#include "tests/support/world_fixture.h"

namespace testing_support {

// The scene controller as IgnoreClicking reaches it.
class MenuSceneCounting : public eng::Component, public game::TapCountingApi {
  HA_COMPONENT(MenuSceneCounting)
 public:
  bool ignoring = false;
  void SetIgnoreClickCounting(bool ignore) override { ignoring = ignore; }
  const char* CountingName() const override { return "Find"; }
};

inline std::string ShippedAsset(const std::string& relative) {
  std::ifstream in(std::string(HA_SOURCE_DIR) + "/assets/" + relative);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class MenuSceneTest : public eng::testing::WorldTest {
 protected:
  static constexpr int kLocation = 2;

  void SetUp() override {
    WorldTest::SetUp();
    eng::Input::Reset();
    eng::RegisterEngineComponents();
    game::RegisterGameComponents();
    auto& registry = eng::ComponentRegistry::Get();
    registry.Register<FakeAds>();
    registry.Register<CountingMusic>();
    registry.Register<MenuSceneCounting>();
    eng::Services::SetPrefs(&store);
    eng::Services::SetAnalytics(&analytics);
    eng::Time::s().fixedDeltaTime = 1.0f / 60;
    assets.files["anims/popup_menu"] = ShippedAsset("anims/popup_menu.xml");
    assets.files["templates/message_dialog"] = ShippedAsset("templates/message_dialog.xml");
    std::vector<eng::SceneEntry> list;
    for (const std::string& name : eng::testing::SceneListNames()) {
      list.push_back({name, "scenes/" + name});
      assets.files["scenes/" + name] = R"(<scene><object name="DialogCanvas"/></scene>)";
    }
    assets.files["scenes/" + list[0].name] = R"(<scene><object name="Managers">
        <component type="FakeAds"/><component type="CountingMusic"/>
        <component type="AppController" DialogTemplate="templates/message_dialog"/>
      </object></scene>)";
    world().scenes().SetBuildList(list);
    ASSERT_TRUE(world().scenes().LoadSceneNow(0));
    Frames(1);
    ASSERT_NE(app(), nullptr);
  }
  void TearDown() override {
    WorldTest::TearDown();
    eng::Input::Reset();
    eng::Services::Reset();
  }

  // Opens the location with the panel's fields `panelFields` (the menu and
  // the busy indicator unless told otherwise), the scroll bar's
  // `scrollBarFields`, and `extra` objects at the root. Runs one frame.
  void Enter(const std::string& panelFields = R"(scrollMenu="HUD/Holder/ScrollMenu" activityIndicator="HUD/Busy")",
             const std::string& scrollBarFields = "", const std::string& extra = "",
             bool dialogCanvas = true) {
    const std::string name = eng::testing::SceneListNames().at(kLocation);
    assets.files["scenes/" + name] = R"(<scene>
  <object name="GameController"><component type="MenuSceneCounting"/></object>
  <object name="HUD">
    <component type="Canvas" renderMode="overlay"/>
    <object name="Holder" anchors="0 0 0 0" pivot="0 0" pos="10 55" size="300 0">
      <object name="ScrollMenu" anchors="0 0 0 0" pivot="0 0" pos="0 -454" size="300 454">
        <component type="Animator" controller="anims/popup_menu"/>
        <component type="GameButtonsScrollBar" )" + scrollBarFields + R"(/>
        <object name="Frame" active="false"/>
      </object>
    </object>
    <object name="GuiPanel" anchors="0 0 1 0" pivot="0.5 0" pos="0 0" size="0 110">
      <component type="GameButtonsPanel" )" + panelFields + R"(/>
    </object>
    <object name="Busy" active="false"/>
  </object>)" + (dialogCanvas ? R"(
  <object name="DialogCanvas">
    <component type="Canvas" renderMode="overlay" sortingOrder="10"/>
    <object name="Wiki" anchors="0 0 1 1" size="0 0" active="false">
      <component type="PanelFadeAnimationScript"/>
      <object name="Panel" size="400 300"><component type="Image"/></object>
    </object>
    <object name="Plain" active="false"/>
  </object>)" : "") + extra + "\n</scene>";
    ASSERT_TRUE(world().scenes().LoadSceneNow(kLocation));
    Frames(1);
    ASSERT_NE(panel(), nullptr);
  }

  // One press of the back key (Escape), down in one frame and up in the next.
  void PressBack() {
    eng::Input::BeginFrame();
    eng::Input::KeyEvent(eng::Key::Escape, true);
    Frames(1);
    eng::Input::BeginFrame();
    eng::Input::KeyEvent(eng::Key::Escape, false);
    Frames(1);
    eng::Input::BeginFrame();
  }
  // Opens the menu and lets it come to rest.
  void OpenMenu() {
    panel()->Menu();
    Seconds(0.6);
    ASSERT_TRUE(panel()->MenuStandsOpen()) << "the menu stands open after its slide";
  }

  game::AppController* app() { return game::AppController::Instance(); }
  game::GameButtonsPanel* panel() { return game::GameButtonsPanel::Instance(); }
  FakeAds* ads() { return world().Find("Managers")->GetComponent<FakeAds>(); }
  CountingMusic* music() { return world().Find("Managers")->GetComponent<CountingMusic>(); }
  MenuSceneCounting* counting() { return world().Find("GameController")->GetComponent<MenuSceneCounting>(); }
  eng::GameObject* menu() { return world().FindIncludingInactive("HUD/Holder/ScrollMenu"); }
  eng::Animator* animator() { return menu()->GetComponent<eng::Animator>(); }
  eng::GameObject* wiki() { return world().FindIncludingInactive("DialogCanvas/Wiki"); }
  game::PanelFadeAnimationScript* wikiFade() { return wiki()->GetComponent<game::PanelFadeAnimationScript>(); }
  eng::GameObject* message() { return world().Find("DialogCanvas/Dialog"); }
  std::string scene() { return world().scenes().activeSceneName(); }

  eng::LogCapture log;
  eng::testing::MemoryAssets assets;
  eng::MemoryPreferenceStore store;
  eng::RecordingAnalytics analytics;
};

}  // namespace testing_support
