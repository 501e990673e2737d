// Walks the road of one location and the next, through the real executable:
// the launch scene, the story screen, the first location played to its
// score dialog, the map, the same location again, the next location
// through the story screen, and back to the map; then checks what the
// preference store recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/find_play.h"
#include "tests/support/game_driver.h"
#include "tests/support/story_play.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::testing::GameDriver;

// The map's row of location buttons.
constexpr const char* kMapRow = "Canvas/SelectLevelScrollView/Content/";

class Walk : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::string DataDir() { return (dir.path() / "data").string(); }

  // Taps an object of the current scene and waits for the move to land.
  void TapAndSettle(GameDriver& game, const std::string& path, const std::string& expectedScene) {
    ASSERT_TRUE(game.TapObject(path)) << "no active '" << path << "' in scene "
                                      << game.last()["scene"]["name"];
    game.Send("wait 0.5");
    nlohmann::json d = game.Dump();
    ASSERT_FALSE(d.is_discarded()) << "the game stopped after tapping " << path;
    EXPECT_EQ(d["scene"]["name"], expectedScene) << "after tapping " << path;
  }
};

TEST_F(Walk, TheRoadFromLaunchOverTheStoryScreenToTwoLocationsAndTheMap) {
  GameDriver game("--fresh --fps 20 --data-dir " + DataDir());
  game.Send("frames 2");
  nlohmann::json d = game.Dump();
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "Launch");
  ASSERT_NE(eng::testing::FindObject(d, "AppController"), nullptr) << "the controller object lives at the root";

  // A first start tells the intro, then opens the first location through its story.
  ASSERT_TRUE(eng::testing::PassStory(game, "LoadScreen")) << "the intro leads to the first location's story";
  ASSERT_TRUE(eng::testing::PassStory(game, "northAmerica")) << "the story leads to its location";
  EXPECT_EQ(game.last()["prefs"]["LastPlayedLevel"], 2);
  EXPECT_EQ(game.last()["prefs"]["LastPlayedGameLevel"], 2);
  EXPECT_EQ(game.last()["prefs"]["MaxPlayedLevel"], 2);

  // The location's score dialog leads to the map once every item is found.
  game.Send("wait 1");
  EXPECT_EQ(eng::testing::PlayFindScene(game), 7);
  TapAndSettle(game, "HUD/ScoreDialog/Panel/Map", "MainMenu");
  EXPECT_EQ(game.last()["prefs"]["MaxPlayedLevel"], 3) << "finishing a location opens the next";
  // A location beyond the open ones does not move: it says why, and OK
  // closes the message.
  TapAndSettle(game, std::string(kMapRow) + "Level3Button", "MainMenu");
  ASSERT_NE(eng::testing::FindObject(game.last(), "DialogCanvas/Dialog/Panel/OK"), nullptr)
      << "the locked location's message";
  TapAndSettle(game, "DialogCanvas/Dialog/Panel/OK", "MainMenu");
  game.Send("wait 1");
  game.Dump();
  // The location played last opens again directly, without its story.
  TapAndSettle(game, std::string(kMapRow) + "Level1Button", "northAmerica");
  game.Send("wait 1");
  EXPECT_EQ(eng::testing::PlayFindScene(game), 7) << "the second play asks for the second fixed list";
  TapAndSettle(game, "HUD/ScoreDialog/Panel/Next", "LoadScreen");
  ASSERT_TRUE(eng::testing::PassStory(game, "southAmerica"));
  // The next location is a find scene: its pop-up menu's map entry leaves.
  game.Send("wait 1");
  ASSERT_TRUE(game.TapObject("HUD/GuiPanel/MenuButton"));
  game.Send("wait 0.6");
  game.Dump();
  ASSERT_TRUE(game.TapObject("HUD/ScrollMenuHolder/ScrollMenu/Frame/Map"));
  game.Send("wait 2");
  ASSERT_EQ(game.Dump()["scene"]["name"], "MainMenu") << "the menu's map entry leads to the map";

  const auto& prefs = game.last()["prefs"];
  EXPECT_EQ(prefs["LastPlayedLevel"], 3);
  EXPECT_EQ(prefs["LastPlayedGameLevel"], 3);
  EXPECT_EQ(prefs["MaxPlayedLevel"], 3);
  EXPECT_EQ(prefs["SessionsCount"], 1);
  EXPECT_EQ(prefs["ScenesPlayedFromLastAD"], 5) << "five moves went through the controller";
  ASSERT_NE(eng::testing::FindObject(game.last(), "AppController"), nullptr) << "the controller survived every load";
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace

namespace {

TEST(OneSceneAlone, TheControllerStartsFirstThenTheNamedSceneOpens) {
  testing_support::TempDir dir;
  struct Case {
    const char* scene;
    int index;
    const char* name;
  };
  const Case cases[] = {{"northAmerica", 2, "northAmerica"}, {"15", 15, "LoadScreen"}, {"MainMenu", 1, "MainMenu"}};
  for (const auto& c : cases) {
    GameDriver game(std::string("--fresh --scene ") + c.scene + " --data-dir " + (dir.path() / "data").string());
    game.Send("frames 3");
    nlohmann::json d = game.Dump();
    ASSERT_FALSE(d.is_discarded()) << c.scene;
    EXPECT_EQ(d["scene"]["index"], c.index) << c.scene;
    EXPECT_EQ(d["scene"]["name"], c.name) << c.scene;
    EXPECT_NE(eng::testing::FindObject(d, "AppController"), nullptr)
        << c.scene << ": the launch scene's controller object must be in place";
    EXPECT_EQ(d["prefs"]["SessionsCount"], 1) << c.scene << ": the controller started once";
    EXPECT_EQ(game.Finish(), 0);
  }
}

// Objects at the root whose path is `path`, and the music sources playing.
int CountPath(const nlohmann::json& dump, const std::string& path) {
  int n = 0;
  for (const auto& o : dump["objects"]) n += o["path"] == path;
  return n;
}
int PlayingSources(const nlohmann::json& dump) {
  int n = 0;
  for (const auto& o : dump["objects"]) n += o.value("playing", false);
  return n;
}

// A start on the story screen has chosen no location: at its end the map
// opens, and the launch scene, whose controller and music live on, is not
// made a second time.
TEST(OneSceneAlone, TheStoryScreenWithNoLocationChosenOpensTheMapWithOneController) {
  testing_support::TempDir dir;
  GameDriver game("--fresh --fps 20 --scene LoadScreen --data-dir " + (dir.path() / "data").string());
  game.Send("frames 3");
  nlohmann::json d = game.Dump();
  ASSERT_EQ(d["scene"]["name"], "LoadScreen");
  ASSERT_TRUE(eng::testing::PassStory(game, "MainMenu"));
  game.Send("wait 1");
  d = game.Dump();
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "MainMenu");
  EXPECT_EQ(CountPath(d, "AppController"), 1) << "one controller root";
  EXPECT_EQ(d["prefs"]["SessionsCount"], 1) << "one start, one session";
  EXPECT_EQ(PlayingSources(d), 1) << "the menu's tune alone";
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace

namespace {

// The analytics events of a run's data folder, in order: name and reason.
std::vector<std::string> LoggedEvents(const std::filesystem::path& data) {
  std::vector<std::string> out;
  std::ifstream in(data / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (e.is_discarded()) continue;
    std::string name = e.value("event", "");
    if (e.contains("params") && e["params"].contains("Reason")) name += ":" + e["params"]["Reason"].get<std::string>();
    out.push_back(name);
  }
  return out;
}

int CountOf(const std::vector<std::string>& events, const std::string& name) {
  return static_cast<int>(std::count(events.begin(), events.end(), name));
}

// The shipped game puts each of its three one-time bonus dialogs in the way
// of one move: leaving level 4 (the instant hint), level 7 (preview hints)
// and the final story. Each promotes one of our games by its translated
// name; "No, thanks" closes it and the same tap then moves on. After a
// restart it never shows again.
TEST(BonusDialogs, EachStandsInTheWayOnceAndNeverAgainAfterARestart) {
  struct Case {
    const char* dialog;
    const char* scene;
    const char* next;  // where the move goes once the dialog is out of the way
    const char* shownKey;
  };
  const Case cases[] = {{"InstantHintBonusDialog", "europeWest", "LoadScreen", "isInstantHintBonusShown"},
                        {"PhotoHintBonusDialog", "africa", "LoadScreen", "isPhotoHintBonusShown"},
                        {"LastDialog", "LoadScreen", "MainMenu", "isLastDialogShown"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    testing_support::TempDir dir;
    const std::string data = (dir.path() / "data").string();
    const std::string dialogPath = std::string("DialogCanvas/") + c.dialog;
    const bool story = std::string(c.scene) == "LoadScreen";
    // Plays the scene to its move: the final story to its end, a location
    // to its score dialog and its "Next".
    auto reachTheMove = [&](GameDriver& game) {
      game.Send("wait 1");
      game.Dump();
      if (story) {
        ASSERT_TRUE(eng::testing::PassStory(game, c.next, 120, dialogPath)) << "the final story ends";
        game.Send("wait 0.5");
        game.Dump();
        return;
      }
      if (std::string(c.scene) == "africa")
        eng::testing::PlayPairScene(game);
      else
        eng::testing::PlayFindScene(game);
      ASSERT_TRUE(game.TapObject("HUD/ScoreDialog/Panel/Next")) << "the score dialog is up";
      game.Send("wait 1");
      game.Dump();
    };

    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run == 0 ? "the first run" : "after a restart");
      GameDriver game(std::string(run == 0 ? "--fresh " : "") + "--fps 20 --scene " + c.scene + " --data-dir " + data);
      reachTheMove(game);
      const nlohmann::json* dialog = eng::testing::FindObject(game.last(), dialogPath);
      if (run == 1) {
        EXPECT_FALSE(dialog && (*dialog)["active"].get<bool>()) << "expected no " << c.dialog << " again";
      } else {
        ASSERT_TRUE(dialog && (*dialog)["active"].get<bool>()) << "expected " << c.dialog << " in the way";
        EXPECT_EQ(game.last()["scene"]["name"], c.scene) << "the player stays while the dialog shows";
        const nlohmann::json* title = eng::testing::FindObject(game.last(), dialogPath + "/Panel/Title");
        ASSERT_NE(title, nullptr);
        EXPECT_FALSE((*title).value("text", std::string()).empty()) << "the promoted game's name";
        EXPECT_EQ(eng::testing::ClosePromotionDialog(game), c.dialog);
        if (!story) ASSERT_TRUE(game.TapObject("HUD/ScoreDialog/Panel/Next")) << "back on the score dialog";
      }
      game.Send("wait 3");
      EXPECT_EQ(game.Dump()["scene"]["name"], c.next) << "the move goes on";
      EXPECT_EQ(game.last()["prefs"].value(c.shownKey, 0), 1) << c.shownKey;
      EXPECT_EQ(game.Finish(), 0);
    }
    if (story) {
      // The story screen hands over to the map without an interstitial,
      // whether the last dialog stood in the way or not.
      const std::vector<std::string> events = LoggedEvents(dir.path() / "data");
      EXPECT_EQ(CountOf(events, "OpenLastDialog"), 1);
      const int interstitials = static_cast<int>(std::count_if(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("AdsNotShowing", 0) == 0 || e == "OpenInterstitial";
      }));
      EXPECT_EQ(interstitials, 0) << "expected no interstitial asked for";
    }
  }
}

}  // namespace
