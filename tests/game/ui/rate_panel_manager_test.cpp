// The rate prompt as a player meets it, through the real executable: the
// first location played again and again opens the prompt after its fifth
// finish (the shipped threshold), rate closes it, and it never comes back.
#include "game/ui/rate_panel_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/find_play.h"
#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::testing::FindObject;
using eng::testing::GameDriver;

constexpr const char* kPrompt = "DialogCanvas/RateDialog";

bool PromptShown(const nlohmann::json& dump) {
  const nlohmann::json* prompt = FindObject(dump, kPrompt);
  return prompt && (*prompt)["active"].get<bool>();
}

// Plays the location to its score dialog `n` times (replaying between),
// and gives the finish numbers after which the prompt showed.
std::vector<int> PlayAndWatch(GameDriver& game, int n, int& finished) {
  std::vector<int> shown;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(eng::testing::PlayFindScene(game), 7);
    ++finished;
    game.Send("wait 1");
    if (PromptShown(game.Dump())) return shown.push_back(finished), shown;
    EXPECT_TRUE(game.TapObject("HUD/ScoreDialog/Panel/Replay")) << "after finish " << finished;
    eng::testing::PassAd(game);  // a move may show an ad first
    game.Send("wait 2");
    game.Dump();
  }
  return shown;
}

TEST(RatePrompt, ComesAfterTheFifthFinishOnThePhoneAndNeverAfterRating) {
  testing_support::TempDir dir;
  GameDriver game("--device phone --fresh --fps 20 --scene northAmerica --data-dir " + (dir.path() / "d").string());
  game.Send("wait 1");
  int finished = 0;
  EXPECT_EQ(PlayAndWatch(game, 5, finished), std::vector<int>{5}) << "the shipped threshold is five scenes";
  const nlohmann::json& d = game.last();
  ASSERT_TRUE(PromptShown(d));
  EXPECT_EQ(d["prefs"]["PlayedLevelsRateCount"], 0) << "opening resets the count";
  for (const char* part : {"/Panel/Question", "/Panel/Rate/Label", "/Panel/Later/Label"}) {
    const nlohmann::json* text = FindObject(d, std::string(kPrompt) + part);
    ASSERT_NE(text, nullptr) << part;
    EXPECT_FALSE((*text)["text"].get<std::string>().empty()) << part << " shows its translated text";
    EXPECT_GE((*text)["textPx"].get<double>(), eng::testing::kSmallestReadableEm) << part << " readable on the phone";
  }

  ASSERT_TRUE(game.TapObject(std::string(kPrompt) + "/Panel/Rate"));
  game.Send("wait 1");
  EXPECT_FALSE(PromptShown(game.Dump())) << "rate closes the prompt";
  EXPECT_EQ(game.last()["prefs"]["PlayerRatedGame"], 1) << "the store page opened";
  ASSERT_TRUE(game.TapObject("HUD/ScoreDialog/Panel/Replay")) << "the score dialog is back in reach";
  eng::testing::PassAd(game);  // a move may show an ad first
  game.Send("wait 2");
  game.Dump();
  EXPECT_TRUE(PlayAndWatch(game, 5, finished).empty()) << "a rated game is never asked again";
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
