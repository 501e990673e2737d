// A location with the end of a scene wired up: the scene controller and
// EndGame on "GameController", the button panel, a stand, and the score
// dialog (inactive) with its end screen, stars, score, replay prompt and
// all-found picture. The game's scene list, an in-memory preference store,
// recorded analytics and the shipped text table in English.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/services/table_localisation.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "engine/ui/register_draw.h"
#include "engine/ui/text.h"
#include "game/core/language_controller.h"
#include "game/register.h"
#include "game/scenes/find/end_game.h"
#include "game/scenes/find/end_screen_controller.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/scenes/hud/game_buttons_panel.h"
#include "tests/support/fake_device.h"
#include "tests/support/map_file.h"
#include "tests/support/memory_assets.h"
#include "tests/support/world_fixture.h"

namespace testing_support {

// The game's scene names in build order, as shipped.
inline const std::vector<std::string>& SceneList() {
  static const std::vector<std::string> names = eng::testing::SceneListNames();
  return names;
}

// The find controller as the tests drive it: no set-up of its own, the
// clock stopped (the tests set it).
inline constexpr const char* kFindController =
    R"(<component type="GameLogicFind" initOnStart="false"/>)";

class EndSceneTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::Input::Reset();
    eng::RegisterEngineComponents();
    eng::RegisterDrawComponents();
    game::RegisterGameComponents();
    eng::Services::SetPrefs(&store);
    eng::Services::SetAnalytics(&analytics);
    eng::Services::SetDevice(&device);
    device.language = "English";
    resources.SetRoots({HA_ASSET_DIR});
    {
      eng::LogCapture quiet;
      table = std::make_unique<eng::TableLocalisation>(resources);
    }
    eng::Services::SetLocalisation(table.get());
    std::vector<eng::SceneEntry> list;
    for (const std::string& name : SceneList()) list.push_back({name, "scenes/" + name});
    world().scenes().SetBuildList(list);
  }
  void TearDown() override {
    WorldTest::TearDown();
    eng::Input::Reset();
    game::EndScreenController::levelParametersSource = nullptr;
    eng::Services::Reset();
  }

  // Opens the location at build index `index` now, with `controller` on
  // "GameController" (the find controller unless told otherwise) and
  // `extra` objects at the root.
  void Enter(int index = 2, const std::string& controller = kFindController, const std::string& extra = "") {
    assets.files[std::string("scenes/") + SceneList().at(index)] = R"(<scene>
  <object name="Language"><component type="LanguageController"/></object>
  <object name="GameController">)" + controller + R"(
    <component type="EndGame" dialog="DialogCanvas/ScoreDialog" stand="Stand"/>
  </object>
  <object name="GuiPanel"><component type="GameButtonsPanel"/></object>
  <object name="Stand" active="false"/>
  <object name="DialogCanvas">
    <object name="ScoreDialog" active="false">
      <component type="EndScreenController" placeStar="./Stars" oneStar="UI/oneStar" twoStar="UI/twoStars"
                 theerStar="UI/threeStars" scores="./Score" timeText="./Time" scoreMessage="./Message"
                 endscreenImage="./AllFound" endscreenImageSprite="UI/allFound"/>
      <object name="Stars"><component type="Image"/></object>
      <object name="Score"><component type="Text"/></object>
      <object name="Time"><component type="Text"/></object>
      <object name="Message"><component type="Text"/></object>
      <object name="AllFound" active="false"><component type="Image"/></object>
    </object>
  </object>)" + extra + "\n</scene>";
    ASSERT_TRUE(world().scenes().LoadSceneNow(index)) << "cannot open " << SceneList().at(index);
  }

  eng::GameObject* Dialog() { return world().FindIncludingInactive("DialogCanvas/ScoreDialog"); }
  game::EndGame* endGame() { return world().Find("GameController")->GetComponent<game::EndGame>(); }
  game::GameLogicFind* find() { return game::GameLogicFind::Instance(); }
  game::GameButtonsPanel* panel() { return game::GameButtonsPanel::Instance(); }
  // What the dialog shows.
  std::string StarsPicture() {
    return world().FindIncludingInactive("DialogCanvas/ScoreDialog/Stars")->GetComponent<eng::UiImage>()->pictureName();
  }
  std::string ScoreText() {
    return world().FindIncludingInactive("DialogCanvas/ScoreDialog/Score")->GetComponent<eng::Text>()->text();
  }
  std::string TimeText() {
    return world().FindIncludingInactive("DialogCanvas/ScoreDialog/Time")->GetComponent<eng::Text>()->text();
  }
  eng::GameObject* Message() { return world().FindIncludingInactive("DialogCanvas/ScoreDialog/Message"); }
  std::string MessageText() { return Message()->GetComponent<eng::Text>()->text(); }
  eng::GameObject* AllFound() { return world().FindIncludingInactive("DialogCanvas/ScoreDialog/AllFound"); }
  // Events recorded as the standard kind `kind`.
  int StandardCount(eng::StandardEvent kind) {
    int n = 0;
    for (const auto& e : analytics.events()) n += e.standard == kind;
    return n;
  }

  eng::LogCapture log;  // the end's debug lines, checked where they matter
  eng::testing::MemoryAssets assets;
  eng::MemoryPreferenceStore store;
  eng::RecordingAnalytics analytics;
  eng::FakeDevice device;
  eng::Resources resources;
  std::unique_ptr<eng::TableLocalisation> table;
};

}  // namespace testing_support
