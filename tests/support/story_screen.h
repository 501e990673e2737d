// The game's 16 scenes as small stand-ins served from memory, with the
// application controller on the launch scene's manager object (and a music
// manager that records its fades), and story panels in the launch scene and
// in "LoadScreen", for the story screen's controller and loader.
#pragma once

#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/ui/register.h"
#include "game/core/app_controller.h"
#include "game/core/interfaces.h"
#include "game/register.h"
#include "game/story/load_scene_animation_controller.h"
#include "tests/support/fake_music.h"
#include "tests/support/memory_assets.h"
#include "tests/support/ui_fixture.h"

namespace testing_support {

class StoryScreenTest : public eng::testing::UiTest {
 protected:
  static constexpr int kLoadScreen = 15;

  void SetUp() override {
    UiTest::SetUp();
    eng::RegisterEngineComponents();
    game::RegisterGameComponents();
    eng::ComponentRegistry::Get().Register<FakeMusic>();
    store.DeleteAll();
    eng::Services::SetPrefs(&store);

    std::vector<eng::SceneEntry> list = {{"Launch", "scenes/Launch"}, {"MainMenu", "scenes/MainMenu"}};
    for (int i = 2; i < kLoadScreen; ++i) list.push_back({fmt::format("loc{}", i), fmt::format("scenes/loc{}", i)});
    list.push_back({"LoadScreen", "scenes/LoadScreen"});
    world().scenes().SetBuildList(list);
    files["scenes/MainMenu"] = "<scene/>";
    for (int i = 2; i < kLoadScreen; ++i) files[fmt::format("scenes/loc{}", i)] = "<scene/>";
    files["scenes/Launch"] = R"(<scene><object name="Managers">
        <component type="FakeMusic"/><component type="AppController"/><component type="LanguageController"/>
        <object name="Background"><component type="AudioSource" output="music"/></object>
        <object name="Menu"><component type="AudioSource" output="music"/></object>
      </object>)" + StoryPanel() + "</scene>";
    files["scenes/LoadScreen"] = "<scene>" + StoryPanel() + "</scene>";
  }
  void TearDown() override {
    UiTest::TearDown();
    eng::Services::Reset();
  }

  // The panel, its busy sign and its tap cue.
  virtual std::string StoryPanel() const {
    return R"(<object name="StoryCanvas"><component type="CanvasScaler"/>
        <object name="AnimationPanel" anchors="0.5 0.5 0.5 0.5" pivot="0 1" size="1024 768">
          <component type="LoadSceneAnimationController" activityIndicator="Busy" tapCue="Cue" )" +
           ControllerFields() + "/>" + PanelExtras() + R"(
        </object></object>
      <object name="Busy" active="false"/>
      <object name="Cue" active="false"><component type="CanvasGroup" alpha="0"/></object>)";
  }
  // More components on the panel, and more fields of its controller.
  virtual std::string PanelExtras() const { return ""; }
  virtual std::string ControllerFields() const { return ""; }

  // Starts the game in the launch scene and runs its first frame.
  void Launch() {
    ASSERT_TRUE(world().scenes().LoadSceneNow(0));
    ASSERT_NE(app(), nullptr);
    Frames(1);
  }
  // Opens "LoadScreen" at once, with LevelToLoad `level`.
  void EnterStoryScreen(int level) {
    app()->levelToLoad = level;
    ASSERT_TRUE(world().scenes().LoadSceneNow(kLoadScreen));
  }

  game::AppController* app() { return game::AppController::Instance(); }
  FakeMusic* music() { return world().Find("Managers")->GetComponent<FakeMusic>(); }
  eng::GameObject* panel() { return world().Find("StoryCanvas/AnimationPanel"); }
  game::LoadSceneAnimationController* screen() {
    eng::GameObject* p = panel();
    return p ? p->GetComponent<game::LoadSceneAnimationController>() : nullptr;
  }
  std::string Active() { return world().scenes().activeSceneName(); }

  eng::LogCapture log;
  eng::testing::MemoryAssets assets;
  std::map<std::string, std::string>& files = assets.files;
  eng::MemoryPreferenceStore store;
};

}  // namespace testing_support
