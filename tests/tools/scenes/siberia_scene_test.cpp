// Siberia as the build authors it: a winter camp where the player carries
// the ingredients of hot chocolate to the pot, two of them locked away
// until their keys are put into the right locks. Run headless it loads
// without a warning or an error line on every screen, readably and with
// every place and element a fingertip wide and clear of the panel; and a
// script that reads only the dump plays it by drags, with the mouse and
// with a finger, to the score dialog (the stars, the completion and the
// next location unlocked) and leads on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/author_tool.h"
#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"
#include "tests/support/scene_checks.h"
#include "tests/support/temp_dir.h"

namespace {


constexpr int kSiberia = 14;  // its build index
constexpr const char* kPot = "LevelCanvas/Camp/Pot";

TEST(SiberiaAuthored, TheBuildsSceneIsWhatTheToolMakesNow) {
  EXPECT_EQ(testing_support::BuiltSceneFault("siberia"), "");
}

// The dump's carried elements (with "ingredient") and places (with "needs" or "needed").
std::vector<const nlohmann::json*> WithKey(const nlohmann::json& dump, const char* key) {
  std::vector<const nlohmann::json*> out;
  for (const auto& o : dump["objects"])
    if (o.contains(key)) out.push_back(&o);
  return out;
}

std::string LastName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string Centre(const nlohmann::json& o) {
  const auto& r = o["rect"];
  return std::to_string(r[0].get<float>() + r[2].get<float>() / 2) + " " +
         std::to_string(r[1].get<float>() + r[3].get<float>() / 2);
}

// Plays the camp from the dump alone: each visible key that is not yet in
// its lock is dragged to the lock that needs it, each visible ingredient
// to the pot, one drag at a time, until the pot has all it needs; then
// waits for the score dialog. Returns the drags made.
int PlayCamp(eng::testing::GameDriver& game) {
  int drags = 0;
  for (int round = 0; round < 12; ++round) {
    const nlohmann::json dump = game.Dump();
    const nlohmann::json* pot = eng::testing::FindObject(dump, kPot);
    if (!pot || (*pot)["won"].get<bool>()) break;
    for (const nlohmann::json* element : WithKey(dump, "ingredient")) {
      if (!(*element)["active"].get<bool>() || (*element)["settled"].get<bool>() || (*element)["flying"].get<bool>())
        continue;
      const nlohmann::json* target = nullptr;
      if ((*element)["ingredient"].get<bool>()) {
        target = pot;
      } else {
        for (const nlohmann::json* lock : WithKey(dump, "needs"))
          if ((*lock)["needs"] == LastName((*element)["path"]) && !(*lock)["open"].get<bool>()) target = lock;
      }
      if (!target) continue;
      game.Send("drag " + Centre(*element) + " " + Centre(*target) + " 0.6");
      game.Send("wait 0.8");
      ++drags;
      break;
    }
  }
  game.Send("wait 3.5");  // the score dialog opens three seconds after the last ingredient
  game.Dump();
  return drags;
}

TEST(SiberiaRun, LoadsWithoutAWarningOrAnErrorLineOnEveryScreenReadablyAndClearOfThePanel) {
  for (const char* device : {"desktop", "phone", "tablet"}) {
    SCOPED_TRACE(device);
    testing_support::TempDir data;
    const nlohmann::json dump = eng::testing::CleanRunDump("siberia", device, data.path().string());
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(dump["scene"]["name"], "siberia");
    const nlohmann::json* task = eng::testing::FindObject(dump, "HUD/GuiPanel/TextPanel");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ((*task)["text"], "Gather the ingredients for hot chocolate and drop them into the pot one by one");
    const nlohmann::json* pot = eng::testing::FindObject(dump, kPot);
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ((*pot)["needed"], 3);
    EXPECT_EQ(WithKey(dump, "needs").size(), 2u) << "two locks";
    EXPECT_EQ(WithKey(dump, "ingredient").size(), 5u) << "two keys and three ingredients";
    if (std::string_view(device) != "desktop") {
      const eng::testing::TextSizes sizes = eng::testing::SmallTexts(dump);
      EXPECT_GE(sizes.looked, 3) << "the clock, the task and the menu button";
      EXPECT_TRUE(sizes.small.empty()) << eng::testing::Joined(sizes.small);
    }
    const nlohmann::json* panel = eng::testing::FindObject(dump, "HUD/GuiPanel");
    ASSERT_NE(panel, nullptr);
    const float panelTop = (*panel)["rect"][1];
    const nlohmann::json* app = eng::testing::FindObject(dump, "AppController");
    ASSERT_NE(app, nullptr);
    const float fingertip = std::string_view(device) == "desktop" ? 0.0f : 7.0f / 25.4f * (*app)["dpi"].get<float>();
    std::vector<const nlohmann::json*> all = WithKey(dump, "ingredient");
    for (const auto* place : WithKey(dump, "needs")) all.push_back(place);
    all.push_back(pot);
    for (const nlohmann::json* o : all) {
      if (!(*o)["active"].get<bool>()) continue;
      const auto& r = (*o)["rect"];
      EXPECT_LE(r[1].get<float>() + r[3].get<float>(), panelTop + 0.5f) << (*o)["path"] << " reaches under the panel";
      EXPECT_GE(std::min(r[2].get<float>(), r[3].get<float>()), fingertip) << (*o)["path"] << " is under a fingertip";
    }
  }
}

class SiberiaPlay : public ::testing::TestWithParam<const char*> {};

TEST_P(SiberiaPlay, EveryIngredientDraggedToThePotOpensTheScoreDialogWhichLeadsOn) {
  testing_support::TempDir data;
  eng::testing::GameDriver game(std::string("--fresh --fps 20 --scene siberia --device ") + GetParam() +
                                " --data-dir '" + data.path().string() + "'");
  game.Send("wait 1");
  ASSERT_FALSE(game.Dump().is_discarded()) << "the game should answer with a dump";
  const int drags = PlayCamp(game);
  EXPECT_EQ(drags, 5) << "two keys into their locks, three ingredients into the pot";
  const nlohmann::json dump = game.last();
  for (const nlohmann::json* lock : WithKey(dump, "needs")) EXPECT_TRUE((*lock)["open"].get<bool>()) << (*lock)["path"];
  const nlohmann::json* task = eng::testing::FindObject(dump, "HUD/GuiPanel/TextPanel");
  ASSERT_NE(task, nullptr);
  EXPECT_EQ((*task)["text"], "Well done!");
  const nlohmann::json* dialog = eng::testing::FindObject(dump, "HUD/ScoreDialog");
  ASSERT_TRUE(dialog && (*dialog)["active"].get<bool>()) << "the score dialog opens once the pot is full";
  const nlohmann::json* stars = eng::testing::FindObject(dump, "HUD/ScoreDialog/Panel/Stars");
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ((*stars)["picture"], "Images/UI/star_three") << "brewed in under a minute: three stars";
  const nlohmann::json& prefs = dump["prefs"];
  EXPECT_EQ(prefs.value("FindGame" + std::to_string(kSiberia), 0), 1) << "one completion of the location";
  EXPECT_EQ(prefs.value("Stars_L" + std::to_string(kSiberia), 0), 3);
  EXPECT_EQ(prefs.value("MaxPlayedLevel", 0), kSiberia + 1) << "the next location is open";
  ASSERT_TRUE(game.TapObject("HUD/ScoreDialog/Panel/Next"));
  eng::testing::PassAd(game);  // an ad may stand between the dialog and the next scene
  game.Send("wait 3");
  EXPECT_NE(game.Dump()["scene"]["name"], "siberia") << "Next leaves the scene";
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SiberiaPlay, ::testing::Values("desktop", "phone"));

}  // namespace
