// Western Europe as the build authors it: a market town and its countryside
// with at least 35 items, the four gallery animals among them (the owl's
// picture spelt without its apostrophe), groups of like items, three fixed
// lists of seven items (like items whole) that between them ask for every
// gallery animal, and a
// dove gliding over the roofs. Run headless it loads without a warning or an
// error line on every screen, readably; and a script that reads only the
// dump plays the first two plays to the score dialog, where each records
// the gallery animals it found under the shelf's own names.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/story/animated_item_controller.h"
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

constexpr int kEuropeWest = 5;  // its build index

TEST(EuropeWestAuthored, TheBuildsSceneIsWhatTheToolMakesNow) {
  EXPECT_EQ(testing_support::BuiltSceneFault("europeWest"), "");
}

class EuropeWestScene : public eng::testing::AuthoredFindSceneTest {
 protected:
  EuropeWestScene() : AuthoredFindSceneTest("europeWest") {}
};

// A play asks for the catalogue's seven items, like items sharing a task,
// and takes a group of like items whole; every gallery animal must be asked
// for by some play.
TEST_F(EuropeWestScene, FixedListsOfSevenItemsAskForEveryGalleryAnimal) {
  std::set<std::string> pictures;
  std::map<std::string, int> byName;
  for (const auto& ref : find->allActiveItems) {
    ASSERT_NE(ref.get(), nullptr);
    ++byName[ref->name()];
    EXPECT_TRUE(pictures.insert(PictureOf(ref.get())).second) << PictureOf(ref.get()) << " is shown twice";
  }
  EXPECT_GE(find->allActiveItems.size(), 35u);
  int groups = 0;
  for (const auto& [name, count] : byName) groups += count > 1;
  EXPECT_GE(groups, 3) << "several groups of like items";

  const std::vector<std::string> animals = {"squirrel_6", "tengmalms_owl", "fox", "wildcat"};
  std::set<std::string> asked;
  const struct {
    const char* name;
    const game::ItemList& list;
  } lists[] = {{"first", find->firstElements}, {"second", find->secondElements}, {"third", find->thirdElements}};
  for (const auto& l : lists) {
    std::set<std::string> tasks;
    for (const auto& o : l.list) {
      ASSERT_NE(o.get(), nullptr) << "the " << l.name << " list";
      tasks.insert(o->name());
      asked.insert(PictureOf(o.get()));
    }
    EXPECT_EQ(l.list.size(), 7u) << "the " << l.name << " play asks for the catalogue's seven items";
    for (const std::string& task : tasks)
      EXPECT_EQ(std::count_if(l.list.begin(), l.list.end(), [&](const auto& o) { return o->name() == task; }),
                byName[task])
          << "the " << l.name << " list holds every like item of '" << task << "'";
  }
  for (const std::string& animal : animals) {
    EXPECT_EQ(pictures.count("Images/europeWest/" + animal), 1u) << animal << " is a gallery animal of the place";
    EXPECT_EQ(asked.count("Images/europeWest/" + animal), 1u) << animal << " is on no fixed list";
  }
}

// The dove gliding over the roofs: behind the items, taking no taps, moving.
TEST_F(EuropeWestScene, ItsDoveGlidesBehindTheItemsAndLetsTapsThrough) {
  GameObject* layer = items->parent()->Find("Decorations");
  ASSERT_NE(layer, nullptr);
  EXPECT_LT(layer->GetSiblingIndex(), items->GetSiblingIndex()) << "decorations draw behind the items";
  ASSERT_EQ(layer->childCount(), 1u);
  GameObject* dove = layer->GetChild(0);
  ASSERT_NE(dove->GetComponent<eng::UiImage>(), nullptr);
  EXPECT_FALSE(dove->GetComponent<eng::UiImage>()->raycastTarget);
  auto* animated = dove->GetComponent<game::AnimatedItemController>();
  ASSERT_NE(animated, nullptr);
  EXPECT_TRUE(animated->isLooped);
  const eng::Vec2 before = dove->rect().anchoredPosition();
  Frames(120);
  EXPECT_NE(dove->rect().anchoredPosition(), before) << "it moves by itself";
}

class EuropeWestPlay : public ::testing::TestWithParam<const char*> {};

// The first play asks for the squirrels and the fox, the second (a replay)
// for the owls and the wildcat: each found animal is recorded once, under
// the name the gallery's shelf looks up.
TEST_P(EuropeWestPlay, TwoPlaysReachThreeStarsAndRecordTheirGalleryAnimals) {
  testing_support::TempDir data;
  eng::testing::GameDriver game(std::string("--fresh --fps 20 --scene europeWest --device ") + GetParam() +
                                " --data-dir '" + data.path().string() + "'");
  // Each play asks for seven items; like items are one task.
  const struct {
    const char* play;
    std::vector<std::string> records;
  } plays[] = {{"first", {"squirrel_6_item", "fox_item"}}, {"second", {"tengmalm's_owl_item", "wildcat_item"}}};
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(plays[p].play);
    game.Send("wait 1");
    ASSERT_FALSE(game.Dump().is_discarded()) << "the game should answer with a dump";
    EXPECT_EQ(eng::testing::PlayFindScene(game), 7);
    game.Send("wait 4");  // "Well done!", then the dialog three seconds later
    const nlohmann::json dump = game.Dump();
    const nlohmann::json* dialog = FindObject(dump, "HUD/ScoreDialog");
    ASSERT_TRUE(dialog && (*dialog)["active"].get<bool>()) << "the score dialog opens";
    EXPECT_EQ((*FindObject(dump, "HUD/ScoreDialog/Panel/Stars"))["picture"], "Images/UI/star_three")
        << "played in seconds: three stars";
    if (std::string_view(GetParam()) == "phone") {
      const eng::testing::TextSizes sizes = eng::testing::SmallTexts(dump);
      EXPECT_TRUE(sizes.small.empty()) << "in the score dialog:" << eng::testing::Joined(sizes.small);
    }
    const nlohmann::json& prefs = dump["prefs"];
    EXPECT_EQ(prefs.value("FindGame" + std::to_string(kEuropeWest), 0), p + 1) << "the completions of the location";
    EXPECT_EQ(prefs.value("Stars_L" + std::to_string(kEuropeWest), 0), 3);
    EXPECT_EQ(prefs.value("MaxPlayedLevel", 0), kEuropeWest + 1) << "the next location is open";
    for (const std::string& record : plays[p].records)
      EXPECT_EQ(prefs.value(record, 0), 1) << "expected the gallery record " << record << "; prefs: " << prefs.dump();
    EXPECT_FALSE(prefs.contains("tengmalms_owl_item")) << "the shelf never looks up the picture's spelling";
    if (p == 0) {
      EXPECT_FALSE(prefs.contains("tengmalm's_owl_item")) << "the owls are the second play's";
      // Leaving this location the first time, the controller offers the
      // instant hint for one of our games, once.
      std::string passed;
      ASSERT_TRUE(eng::testing::TapPassingPromotion(game, "HUD/ScoreDialog/Panel/Replay", 3, &passed));
      EXPECT_EQ(passed, "InstantHintBonusDialog") << "expected the instant hint's bonus dialog on the first move";
    }
  }
  std::string passed;
  ASSERT_TRUE(eng::testing::TapPassingPromotion(game, "HUD/ScoreDialog/Panel/Next", 3, &passed));
  EXPECT_EQ(passed, "") << "the bonus dialog shows once";
  EXPECT_NE(game.Dump()["scene"]["name"], "europeWest") << "Next leaves the scene";
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, EuropeWestPlay, ::testing::Values("desktop", "phone"));

}  // namespace
