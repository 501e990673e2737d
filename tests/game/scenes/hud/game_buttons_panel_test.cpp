// The end-of-scene buttons of the panel: each plays the menu sound, writes
// its debug line, logs its event and asks the application controller for a
// move with ads to the right build index.
#include "game/scenes/hud/game_buttons_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/services/analytics.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/ui/register.h"
#include "game/core/app_controller.h"
#include "game/register.h"
#include "tests/support/counting_music.h"
#include "tests/support/end_scene.h"
#include "tests/support/fake_ads.h"
#include "tests/support/memory_assets.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using testing_support::FakeAds;

using FakeMusic = testing_support::CountingMusic;

// The game's scene list; the launch scene's managers with stand-in ads and
// music; every location with the button panel.
class GameButtonsPanelTest : public eng::testing::WorldTest {
 protected:
  // The component types must be registered before any scene loads, because the scene texts below
  // name their components by type.
  void SetUp() override {
    WorldTest::SetUp();
    eng::RegisterEngineComponents();
    RegisterGameComponents();
    eng::ComponentRegistry::Get().Register<FakeAds>();
    eng::ComponentRegistry::Get().Register<FakeMusic>();
    // The services hold pointers to members of this fixture, so TearDown resets them before those
    // members are destroyed.
    eng::Services::SetPrefs(&store);
    eng::Services::SetAnalytics(&analytics);
    std::vector<eng::SceneEntry> list;
    // Gives each scene of the list the same minimal content, a lone button panel, so a test can
    // enter any index and find a panel there.
    for (const std::string& name : testing_support::SceneList()) {
      list.push_back({name, "scenes/" + name});
      assets.files["scenes/" + name] =
          R"(<scene><object name="GuiPanel"><component type="GameButtonsPanel"/></object></scene>)";
    }
    // Replaces the entry the loop wrote for the launch scene, so it has to come after the loop.
    assets.files["scenes/Launch"] = R"(<scene><object name="Managers">
        <component type="FakeAds"/><component type="CountingMusic"/><component type="AppController"/>
      </object></scene>)";
    world().scenes().SetBuildList(list);
  }
  void TearDown() override {
    WorldTest::TearDown();
    eng::Services::Reset();
  }

  // Loads scene 0, which creates the controller, ads and music. They outlive later scene changes,
  // so a test launches once and then enters as many locations as it likes.
  void Launch() {
    ASSERT_TRUE(world().scenes().LoadSceneNow(0));
    Frames(1);
    ASSERT_NE(AppController::Instance(), nullptr);
  }
  void Enter(int index) {
    ASSERT_TRUE(world().scenes().LoadSceneNow(index));
    Frames(1);
  }
  // Found only after Launch(); ads() and music() use the result unchecked, so a test that skips
  // Launch() must not call them.
  eng::GameObject* managers() { return world().Find("Managers"); }
  FakeAds* ads() { return managers()->GetComponent<FakeAds>(); }
  FakeMusic* music() { return managers()->GetComponent<FakeMusic>(); }

  eng::LogCapture log;
  eng::testing::MemoryAssets assets;
  eng::MemoryPreferenceStore store;
  eng::RecordingAnalytics analytics;
};

TEST_F(GameButtonsPanelTest, EachEndOfSceneButtonMovesOnWithAdsAndLogsItsEvent) {
  struct Case {
    const char* button;
    int from, to;
    const char* event;
    int scene;  // where the move lands: a location other than the one played last
                // and the final story go through the story screen
  };
  // `to` is the index asked of the controller and `scene` the one active in the end. Next from 3
  // asks for 3 + 1 = 4 but lands on 15, while Replay from 3 asks for 3 and lands there directly.
  const Case cases[] = {
      {"Replay", 3, 3, "ReplayLevel", 3},
      {"Next", 3, 4, "LoadNextLevel", 15},
      {"Next", 14, 15, "LoadNextLevel", 15},  // from the last location: the final story
      {"MenuButtonClickAfterLevelEnd", 3, 1, "LoadMenuAfterEndLevel", 1},
  };
  Launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " in scene " << c.from);
    Enter(c.from);
    AppController* app = AppController::Instance();
    // The fakes survive from case to case, so their records are emptied after entering; what is
    // checked below comes from this press alone.
    ads()->calls.clear();
    analytics.Clear();
    log.Clear();
    // The sound counter is not reset, so the check compares it with its value before the press.
    const int sounds = music()->menuButtons;

    GameButtonsPanel* panel = GameButtonsPanel::Instance();
    ASSERT_NE(panel, nullptr);
    // Pressing by name lets one loop body serve all the buttons, and the same name is then looked
    // for in the debug line.
    ASSERT_EQ(eng::InvokeOperation(*panel, c.button), "");

    EXPECT_EQ(music()->menuButtons, sounds + 1) << "the menu sound plays";
    EXPECT_TRUE(log.Contains(std::string("KESTRIM GameButtonsPanel : ") + c.button)) << log.Joined();
    ASSERT_EQ(analytics.events().size(), 1u);
    EXPECT_EQ(analytics.events()[0].name, c.event);
    EXPECT_TRUE(analytics.events()[0].params.empty()) << "the event has no parameters";
    EXPECT_EQ(app->levelToLoad, c.to);
    EXPECT_TRUE(app->loadSceneInProgress);
    EXPECT_EQ(ads()->calls, std::vector<std::string>{"LumoShowInterstitial"}) << "the move may show an ad";

    app->helperCallbackLoadLevel();  // the ad has closed
    // Runs until the move ends, for at most 60 frames, so a move that hangs fails the next check
    // instead of blocking the test.
    for (int i = 0; i < 60 && app->loadSceneInProgress; ++i) Frames(1);
    EXPECT_FALSE(app->loadSceneInProgress) << "the move ends";
    EXPECT_EQ(world().scenes().activeSceneIndex(), c.scene);
  }
}

TEST_F(GameButtonsPanelTest, ASecondPressDuringTheMoveDoesNotMoveAgain) {
  Launch();
  Enter(5);
  ads()->calls.clear();
  GameButtonsPanel* panel = GameButtonsPanel::Instance();
  // No callback reports the ad closed, so the move to 5 + 1 = 6 is still in progress when Replay
  // is pressed. A second move would have set the level back to 5 and asked for another ad.
  panel->Next();
  panel->Replay();
  EXPECT_EQ(AppController::Instance()->levelToLoad, 6);
  EXPECT_EQ(ads()->calls, std::vector<std::string>{"LumoShowInterstitial"});
}

TEST_F(GameButtonsPanelTest, WithoutTheControllerAButtonOnlyLogs) {
  // Launch() is left out on purpose: without the launch scene there is no controller, ads or
  // music, yet the event is still logged and the warning names the target, 3 + 1 = 4.
  Enter(3);
  GameButtonsPanel::Instance()->Next();
  EXPECT_EQ(analytics.Count("LoadNextLevel"), 1u);
  EXPECT_TRUE(log.Contains("no AppController to move to scene 4", eng::LogLevel::Warning)) << log.Joined();
}

}  // namespace
}  // namespace game
