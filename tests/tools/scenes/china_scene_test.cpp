// China as the build authors it: a rotating puzzle of 24 square tiles cut
// from its painted garden, each with a picture of its own, listed in the
// puzzle controller and started turned. Run headless it loads without a
// warning or an error line on every screen, its texts are readable, and a
// script that reads only the dump plays it to the score dialog (the stars,
// the completion and the next location unlocked) and leads on.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/scenes/find/alpha_tap_mask.h"
#include "game/scenes/kinds/game_logic_puzzle.h"
#include "game/scenes/kinds/puzzle_resiser.h"
#include "tests/support/authored_scene.h"
#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"
#include "tests/support/scene_checks.h"
#include "tests/support/author_tool.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::GameObject;

constexpr const char* kTiles = "LevelCanvas/BoardArea/Board/Items";
constexpr int kChina = 13;  // its build index

TEST(ChinaAuthored, TheBuildsSceneIsWhatTheToolMakesNow) {
  EXPECT_EQ(testing_support::BuiltSceneFault("china"), "");
}

class ChinaScene : public eng::testing::AuthoredSceneTest {
 protected:
  void SetUp() override {
    AuthoredSceneTest::SetUp();
    LoadAuthored("china");
  }
};

TEST_F(ChinaScene, HoldsTwentyFourTurnedTilesEachWithAPictureOfItsOwn) {
  GameObject* controller = world().FindIncludingInactive("GameController");
  ASSERT_NE(controller, nullptr);
  auto* puzzle = controller->GetComponent<game::GameLogicPuzzle>();
  ASSERT_NE(puzzle, nullptr);
  GameObject* tiles = world().FindIncludingInactive(kTiles);
  ASSERT_NE(tiles, nullptr);
  ASSERT_EQ(tiles->childCount(), 24u);
  ASSERT_EQ(puzzle->allActiveItems.size(), 24u);
  EXPECT_FALSE(puzzle->isTriangles || puzzle->isHexagonal) << "square tiles";
  EXPECT_NE(tiles->parent()->GetComponent<game::PuzzleResiser>(), nullptr) << "the board fits itself to the screen";
  std::set<std::string> pictures;
  for (size_t i = 0; i < tiles->childCount(); ++i) {
    GameObject* tile = tiles->GetChild(i);
    SCOPED_TRACE(tile->ReferencePath());
    EXPECT_EQ(puzzle->allActiveItems[i].get(), tile) << "listed in reading order";
    EXPECT_EQ(tile->name(), std::to_string(i + 1));
    const auto* image = tile->GetComponent<eng::UiImage>();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(resources.FindFile(image->pictureName(), {".png"}).has_value()) << image->pictureName();
    EXPECT_TRUE(image->ReadablePixels()) << "the tap mask tests the picture itself";
    EXPECT_TRUE(pictures.insert(image->pictureName()).second);
    const auto* button = tile->GetComponent<eng::Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->onClick.bindings().FieldText(), "PuzzlePick.PuzzlePush");
    EXPECT_NE(tile->GetComponent<game::PuzzlePick>(), nullptr);
    EXPECT_NE(tile->GetComponent<game::AlphaTapMask>(), nullptr);
    EXPECT_NE(std::fmod(tile->rect().localRotation(), 360.0f), 0) << "written turned";
  }
}

// A tile's turn as the dump shows it: 0 where the dump leaves it out.
float Rotation(const nlohmann::json& o) { return o.value("rotation", 0.0f); }

// The tiles of the dump that stand turned, as (path, turns still needed).
std::vector<std::pair<std::string, int>> TurnedTiles(const nlohmann::json& dump, float step) {
  std::vector<std::pair<std::string, int>> out;
  const std::string prefix = std::string(kTiles) + "/";
  for (const auto& o : dump["objects"]) {
    const std::string path = o["path"];
    if (path.rfind(prefix, 0) != 0 || path.find('/', prefix.size()) != std::string::npos) continue;
    const int turns = static_cast<int>(std::lround((360 - Rotation(o)) / step)) % static_cast<int>(std::lround(360 / step));
    if (turns > 0) out.push_back({path, turns});
  }
  return out;
}

// Plays the board as a person would, from the dump alone: taps every turned
// tile once (their turns run side by side), waits for the turns to end, and
// goes on until none is turned; then waits for the score dialog. Returns
// the taps made.
int PlayPuzzle(eng::testing::GameDriver& game) {
  nlohmann::json dump = game.Dump();
  const nlohmann::json* controller = eng::testing::FindObject(dump, "GameController");
  const float step = controller ? (*controller).value("step", 90.0f) : 90.0f;
  int taps = 0;
  for (int round = 0; round < 8; ++round) {
    const auto turned = TurnedTiles(dump, step);
    if (turned.empty()) break;
    for (const auto& [path, turns] : turned) {
      if (!game.TapObject(path)) continue;
      ++taps;
    }
    game.Send("wait 1");
    dump = game.Dump();
  }
  game.Send("wait 2.5");  // the score dialog opens two seconds after the last tile
  game.Dump();
  return taps;
}

TEST(ChinaRun, LoadsWithoutAWarningOrAnErrorLineOnEveryScreenAndReadably) {
  for (const char* device : {"desktop", "phone", "tablet"}) {
    SCOPED_TRACE(device);
    testing_support::TempDir data;
    const nlohmann::json dump = eng::testing::CleanRunDump("china", device, data.path().string());
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(dump["scene"]["name"], "china");
    EXPECT_EQ(TurnedTiles(dump, 90).size(), 24u) << "every tile starts turned";
    const nlohmann::json* task = eng::testing::FindObject(dump, "HUD/GuiPanel/TextPanel");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ((*task)["text"], "Solve the puzzle");
    if (std::string_view(device) != "desktop") {
      const eng::testing::TextSizes sizes = eng::testing::SmallTexts(dump);
      EXPECT_GE(sizes.looked, 3) << "the clock, the task and the menu button";
      EXPECT_TRUE(sizes.small.empty()) << eng::testing::Joined(sizes.small);
    }
    // The board clear of the panel: every tile's box above the panel's top.
    const nlohmann::json* panel = eng::testing::FindObject(dump, "HUD/GuiPanel");
    ASSERT_NE(panel, nullptr);
    const float panelTop = (*panel)["rect"][1];
    for (const auto& o : dump["objects"])
      if (o["path"].get<std::string>().rfind(std::string(kTiles) + "/", 0) == 0) {
        const auto& r = o["rect"];
        EXPECT_LE(r[1].get<float>() + r[3].get<float>(), panelTop + 0.5f) << o["path"] << " reaches under the panel";
      }
  }
}

class ChinaPlay : public ::testing::TestWithParam<const char*> {};

TEST_P(ChinaPlay, EveryTileTurnedUprightOpensTheScoreDialogWhichLeadsOn) {
  testing_support::TempDir data;
  eng::testing::GameDriver game(std::string("--fresh --fps 20 --scene china --device ") + GetParam() +
                                " --data-dir '" + data.path().string() + "'");
  game.Send("wait 1");
  ASSERT_FALSE(game.Dump().is_discarded()) << "the game should answer with a dump";
  const int taps = PlayPuzzle(game);
  EXPECT_GE(taps, 24) << "each tile needs a tap or more";
  const nlohmann::json dump = game.last();
  EXPECT_TRUE(TurnedTiles(dump, 90).empty());
  const nlohmann::json* task = eng::testing::FindObject(dump, "HUD/GuiPanel/TextPanel");
  ASSERT_NE(task, nullptr);
  EXPECT_EQ((*task)["text"], "Well done!");
  const nlohmann::json* dialog = eng::testing::FindObject(dump, "HUD/ScoreDialog");
  ASSERT_TRUE(dialog && (*dialog)["active"].get<bool>()) << "the score dialog opens once every tile is placed";
  const nlohmann::json* stars = eng::testing::FindObject(dump, "HUD/ScoreDialog/Panel/Stars");
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ((*stars)["picture"], "Images/UI/star_three") << "solved in under a minute: three stars";
  const nlohmann::json* time = eng::testing::FindObject(dump, "HUD/ScoreDialog/Panel/Time");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ((*time)["text"], (*eng::testing::FindObject(dump, "HUD/Clock"))["text"]) << "the time scored is the clock's";
  const nlohmann::json& prefs = dump["prefs"];
  EXPECT_EQ(prefs.value("FindGame" + std::to_string(kChina), 0), 1) << "one completion of the location";
  EXPECT_EQ(prefs.value("Stars_L" + std::to_string(kChina), 0), 3);
  EXPECT_EQ(prefs.value("MaxPlayedLevel", 0), kChina + 1) << "the next location is open";
  EXPECT_EQ(prefs.value("AchivLevelsWithoutHint", 0), 1) << "played without a hint";
  ASSERT_TRUE(game.TapObject("HUD/ScoreDialog/Panel/Next"));
  eng::testing::PassAd(game);  // an ad may stand between the dialog and the next scene
  game.Send("wait 3");
  EXPECT_NE(game.Dump()["scene"]["name"], "china") << "Next leaves the scene";
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ChinaPlay, ::testing::Values("desktop", "phone"));

TEST(ChinaRun, TheHintTurnsOneTurnedTileUpright) {
  testing_support::TempDir data;
  eng::testing::GameDriver game("--fresh --fps 20 --scene china --device phone --data-dir '" + data.path().string() +
                                "'");
  game.Send("wait 1");
  nlohmann::json dump = game.Dump();
  ASSERT_EQ(TurnedTiles(dump, 90).size(), 24u);
  ASSERT_TRUE(game.TapObject("HUD/GuiPanel/Hint"));
  game.Send("wait 2");
  dump = game.Dump();
  EXPECT_EQ(TurnedTiles(dump, 90).size(), 23u) << "one tile stands upright";
  const nlohmann::json* timer = eng::testing::FindObject(dump, "HUD/GuiPanel/Hint/timer");
  ASSERT_TRUE(timer && (*timer)["active"].get<bool>()) << "the hint recharges";
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
