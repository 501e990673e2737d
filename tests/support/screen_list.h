// The game's scene list (launch, map, the thirteen locations, the story
// screen) as empty stand-ins served from memory, the launch scene's
// object with the application and language controllers, a small German
// text table, and taps fed frame by frame: what the screens between the
// scenes need around them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/services/table_localisation.h"
#include "engine/ui/register.h"
#include "game/core/app_controller.h"
#include "game/register.h"
#include "tests/support/fake_device.h"
#include "tests/support/map_file.h"
#include "tests/support/memory_assets.h"
#include "tests/support/world_fixture.h"

namespace testing_support {

// The managers object of a launch scene; `extra` goes into the scene after it.
inline std::string LaunchSceneWith(const std::string& extra) {
  return R"(<scene>
    <object name="Managers">
      <component type="AppController" hintBonusPanelTemplate="templates/bonus"/>
      <component type="LanguageController"/>
    </object>)" +
         extra + "</scene>";
}

// A file of the source tree's assets, as shipped.
inline std::string ShippedAsset(const std::string& path) {
  std::ifstream in(std::string(HA_ASSET_DIR) + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << "the shipped file " << path;
  return text.str();
}

class ScreenListTest : public eng::testing::WorldTest {
 protected:
  static constexpr const char* kTexts =
      "key,en,de\n"
      "Level0text,The first location,Der erste Ort\n"
      "Level5text,The seventh scene,Die siebte Szene\n"
      "Level12text,The last location,Der letzte Ort\n"
      "common_message_end,The end of the journey,Das Ende der Reise\n";

  void SetUp() override {
    WorldTest::SetUp();
    eng::Input::Reset();
    eng::RegisterEngineComponents();
    game::RegisterGameComponents();
    store.DeleteAll();  // tables of cases set up afresh for each case
    loaded.clear();
    eng::Services::SetPrefs(&store);
    eng::Services::SetAnalytics(&analytics);
    eng::Services::SetDevice(&device);
    eng::Services::SetLocalisation(&table);
    device.language = "German";
    {
      eng::LogCapture quiet;
      table.LoadTable(kTexts, "texts.csv");
    }
    std::vector<eng::SceneEntry> list = {{"Launch", "scenes/Launch"}, {"MainMenu", "scenes/MainMenu"}};
    for (const std::string& name : eng::testing::SceneListLocations()) list.push_back({name, "scenes/" + name});
    list.push_back({"LoadScreen", "scenes/LoadScreen"});
    world().scenes().SetBuildList(list);
    for (const eng::SceneEntry& entry : list) files[entry.path] = "<scene/>";
    files["scenes/Launch"] = LaunchSceneWith("");
    files["templates/bonus"] = R"(<template><object name="BonusPanel"/></template>)";
    notice_ = world().scenes().sceneLoaded.Connect([this](eng::Scene& s) { loaded.push_back(s.name()); });
  }
  void TearDown() override {
    WorldTest::TearDown();
    eng::Input::Reset();
    eng::Services::Reset();
  }

  // Opens the launch scene and runs its first frame.
  void Launch() {
    ASSERT_TRUE(world().scenes().LoadSceneNow(0));
    Frames(1);
    ASSERT_NE(app(), nullptr);
  }
  // A press in one frame and its release in the next.
  void Tap() {
    for (bool down : {true, false}) {
      eng::Input::BeginFrame();
      eng::Input::MouseButton(eng::kMouseLeft, down, {640, 360});
      Frames(1);
    }
    eng::Input::BeginFrame();
  }
  // Runs frames until the controller's move has loaded its scene.
  void FinishMove() {
    for (int i = 0; i < 60 && app()->loadSceneInProgress; ++i) Frames(1);
    ASSERT_FALSE(app()->loadSceneInProgress) << "the move should have loaded its scene";
  }
  // The moves the controller took on (the ones it ignored do not count).
  int Moves() { return app()->ScenesPlayedFromLastAD(); }

  int LastIndex() { return world().scenes().sceneCountInBuildSettings() - 1; }
  game::AppController* app() { return game::AppController::Instance(); }
  std::string Active() { return world().scenes().activeSceneName(); }

  eng::LogCapture log;  // the controllers' many lines, looked at where they matter
  eng::testing::MemoryAssets assets;
  std::map<std::string, std::string>& files = assets.files;
  eng::MemoryPreferenceStore store;
  eng::RecordingAnalytics analytics;
  eng::FakeDevice device;
  eng::TableLocalisation table;
  std::vector<std::string> loaded;  // the scenes loaded, in order

 private:
  eng::Connection notice_;
};

}  // namespace testing_support
