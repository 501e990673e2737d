// The Amazon rainforest as the build authors it: a find scene of at least 35
// items with a picture each, groups of like items, the gallery animals and
// Grandfather's compass among them, and three fixed lists of seven tasks
// that bring every gallery animal to the player. Run headless it loads
// without a warning or an error line on every screen, readably; and a
// script that reads only the dump plays it twice to the score dialog (three
// stars, the completion, the next location unlocked) and the gallery
// records each animal found.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "game/scenes/find/game_logic_find.h"
#include "tests/support/author_tool.h"
#include "tests/support/authored_scene.h"
#include "tests/support/find_play.h"
#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"
#include "tests/support/scene_checks.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::GameObject;
using eng::testing::FindObject;

constexpr int kSouthAmerica = 3;  // its build index
constexpr const char* kAnimals[] = {"toucan", "snapping_turtles", "sloth"};

TEST(SouthAmericaAuthored, TheBuildsSceneIsWhatTheToolMakesNow) { EXPECT_EQ(testing_support::BuiltSceneFault("southAmerica"), ""); }

class SouthAmericaScene : public eng::testing::AuthoredFindSceneTest {
 protected:
  SouthAmericaScene() : AuthoredFindSceneTest("southAmerica") {}
};

// One picture per item (the store counts distinct pictures against the item
// count, so a shared one would make "all found" unreachable), groups of like
// items, and the gallery animals and the compass of the story each once.
TEST_F(SouthAmericaScene, HoldsTheGalleryAnimalsTheCompassAndGroupsOfLikeItems) {
  std::map<std::string, int> pictures, byName;
  for (const auto& ref : find->allActiveItems) {
    ASSERT_NE(ref.get(), nullptr);
    ++pictures[PictureOf(ref.get())];
    ++byName[ref->name()];
  }
  EXPECT_GE(find->allActiveItems.size(), 35u);
  for (const auto& [picture, count] : pictures) EXPECT_EQ(count, 1) << picture << " is shown " << count << " times";
  for (const char* wanted : {"toucan", "snapping_turtles", "sloth", "compass"})
    EXPECT_EQ(pictures.count(std::string("Images/southAmerica/") + wanted), 1u) << wanted << " is hidden here";
  int groups = 0;
  for (const auto& [name, count] : byName) groups += count > 1;
  EXPECT_GE(groups, 3) << "several groups of like items";
}

// Each fixed play asks for seven different tasks of the picture's items, and
// between them the three lists bring every gallery animal to the player.
TEST_F(SouthAmericaScene, EachFixedListHoldsSevenTasksAndTheListsMeetEveryGalleryAnimal) {
  std::set<const GameObject*> all;
  for (const auto& r : find->allActiveItems) all.insert(r.get());
  std::set<std::string> met;
  const struct {
    const char* name;
    const game::ItemList& list;
  } lists[] = {{"first", find->firstElements}, {"second", find->secondElements}, {"third", find->thirdElements}};
  for (const auto& l : lists) {
    std::set<std::string> tasks;
    for (const auto& r : l.list) {
      ASSERT_NE(r.get(), nullptr) << "the " << l.name << " list";
      EXPECT_EQ(all.count(r.get()), 1u) << r->ReferencePath() << " on the " << l.name << " list is no item";
      tasks.insert(r->name());
      met.insert(PictureOf(r.get()));
    }
    EXPECT_EQ(l.list.size(), 7u) << "the " << l.name << " list";
    EXPECT_EQ(tasks.size(), 7u) << "the " << l.name << " list holds seven different tasks";
  }
  for (const char* animal : kAnimals)
    EXPECT_EQ(met.count(std::string("Images/southAmerica/") + animal), 1u) << animal << " is on no fixed list";
}

class SouthAmericaPlay : public ::testing::TestWithParam<const char*> {};

// The first play and a replay, each found by tapping: both end in the score
// dialog with three stars, the first unlocks the next location, and the
// gallery records the animals each play asked for.
TEST_P(SouthAmericaPlay, TwoPlaysReachThreeStarsUnlockTheNextPlaceAndRecordTheAnimals) {
  testing_support::TempDir data;
  eng::testing::GameDriver game(std::string("--fresh --fps 20 --scene southAmerica --device ") + GetParam() +
                                " --data-dir '" + data.path().string() + "'");
  const struct {
    int completions;
    std::vector<std::string> recorded;  // gallery animals found by the end of this play
  } plays[] = {{1, {"toucan"}}, {2, {"toucan", "snapping_turtles", "sloth"}}};
  for (const auto& play : plays) {
    SCOPED_TRACE("play " + std::to_string(play.completions));
    game.Send("wait 1");
    ASSERT_FALSE(game.Dump().is_discarded()) << "the game should answer with a dump";
    EXPECT_EQ(eng::testing::PlayFindScene(game), 7);
    const nlohmann::json dump = game.last();
    const nlohmann::json* dialog = FindObject(dump, "HUD/ScoreDialog");
    ASSERT_TRUE(dialog && (*dialog)["active"].get<bool>()) << "the score dialog opens once all are found";
    EXPECT_EQ((*FindObject(dump, "HUD/ScoreDialog/Panel/Stars"))["picture"], "Images/UI/star_three")
        << "played in seconds: three stars";
    const eng::testing::TextSizes sizes = eng::testing::SmallTexts(dump);
    EXPECT_TRUE(sizes.small.empty()) << "in the score dialog:" << eng::testing::Joined(sizes.small);
    const nlohmann::json& prefs = dump["prefs"];
    eng::testing::ExpectQuickWinRecorded(prefs, kSouthAmerica, play.completions);
    for (const char* animal : kAnimals) {
      const bool found = std::find(play.recorded.begin(), play.recorded.end(), animal) != play.recorded.end();
      EXPECT_EQ(prefs.value(std::string(animal) + "_item", 0), found ? 1 : 0)
          << animal << (found ? " was found and should be" : " was not asked for yet and should not be")
          << " in the gallery";
    }
    ASSERT_TRUE(game.TapObject("HUD/ScoreDialog/Panel/Replay"));
    eng::testing::PassAd(game);  // a move may show an ad first
    game.Send("wait 3");
  }
  EXPECT_EQ(game.Dump()["scene"]["name"], "southAmerica") << "Replay plays the place again";
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SouthAmericaPlay, ::testing::Values("phone", "tablet"));

}  // namespace
