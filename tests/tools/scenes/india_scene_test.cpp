// India as the build authors it: a jungle find scene by a temple and its
// river ghat, of at least 35 items among them the gallery's elephant and
// gaur, groups of like items each with a picture of its own, three fixed
// lists of seven different tasks that between them ask for both gallery
// animals, a foreground that lets taps through, and a feather drifting down
// by itself. Every task word is translated into each language the game
// ships. Run headless, it loads without a warning or an error line on every
// screen, readably; and a script that reads only the dump plays it to the
// score dialog (three stars, the completion, the next location unlocked,
// and the gallery animals it found recorded).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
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

constexpr int kIndia = 9;  // its build index
const char* const kGalleryAnimals[] = {"gaur", "indian_elephant"};

TEST(IndiaAuthored, TheBuildsSceneIsWhatTheToolMakesNow) { EXPECT_EQ(testing_support::BuiltSceneFault("india"), ""); }

class IndiaScene : public eng::testing::AuthoredFindSceneTest {
 protected:
  IndiaScene() : AuthoredFindSceneTest("india") {}
};

// The count, one picture per item (the progress store counts pictures),
// the gallery animals by their exact picture names, and like items.
TEST_F(IndiaScene, HoldsThirtyFiveItemsWithTheGalleryAnimalsAndGroupsOfLikeItems) {
  ASSERT_GE(find->allActiveItems.size(), 35u);
  std::set<std::string> pictures;
  std::map<std::string, int> byName;
  for (const auto& ref : find->allActiveItems) {
    ASSERT_NE(ref.get(), nullptr);
    const std::string picture = PictureOf(ref.get());
    EXPECT_TRUE(pictures.insert(picture).second) << picture << " is shown twice: finding all could never be counted";
    ++byName[ref->name()];
  }
  for (const char* animal : kGalleryAnimals) {
    EXPECT_EQ(pictures.count(std::string("Images/india/") + animal), 1u) << animal << " is a gallery animal here";
    EXPECT_EQ(byName[animal], 1) << animal << " is its own task";
  }
  int groups = 0;
  for (const auto& [name, count] : byName) groups += count > 1;
  EXPECT_GE(groups, 3) << "several groups of like items";
  for (const auto& [name, count] : std::map<std::string, int>{{"peacock", 2}, {"lotus", 3}, {"shell", 3}})
    EXPECT_EQ(byName[name], count) << name;
}

// Each play's fixed list asks for seven items, seven different tasks,
// all of the picture; the three lists between them hold both gallery
// animals, so the first plays meet them.
TEST_F(IndiaScene, EachFixedListAsksForSevenDifferentTasksAndTheGalleryAnimalsAreAmongThem) {
  std::set<const GameObject*> all;
  for (const auto& r : find->allActiveItems) all.insert(r.get());
  std::set<std::string> listed;
  const struct {
    const char* name;
    const game::ItemList& list;
  } lists[] = {{"first", find->firstElements}, {"second", find->secondElements}, {"third", find->thirdElements}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    EXPECT_EQ(l.list.size(), 7u) << "the catalogue's seven";
    std::set<std::string> tasks;
    for (const auto& o : l.list) {
      ASSERT_NE(o.get(), nullptr);
      EXPECT_TRUE(all.count(o.get())) << o->ReferencePath() << " is not an item of the picture";
      tasks.insert(o->name());
      listed.insert(PictureOf(o.get()));
    }
    EXPECT_EQ(tasks.size(), 7u) << "seven tasks, not one asked twice";
  }
  for (const char* animal : kGalleryAnimals)
    EXPECT_TRUE(listed.count(std::string("Images/india/") + animal)) << animal << " is on no fixed list";
}

// A task word reaches the screen only translated: every item's name and
// the article have a text in each of the seven languages.
TEST_F(IndiaScene, EveryTaskWordAndTheArticleAreTranslatedIntoEachLanguage) {
  EXPECT_TRUE(Untranslated().empty()) << eng::testing::Joined(Untranslated());
}

// The feather: behind the items, taking no taps, and moving by itself.
TEST_F(IndiaScene, ItsFeatherDriftsBehindTheItemsAndLetsTapsThrough) {
  GameObject* panel = items->parent();
  GameObject* layer = panel->Find("Decorations");
  ASSERT_NE(layer, nullptr);
  EXPECT_LT(layer->GetSiblingIndex(), items->GetSiblingIndex()) << "decorations draw behind the items";
  ASSERT_EQ(layer->childCount(), 1u);
  GameObject* feather = layer->GetChild(0);
  const auto* image = feather->GetComponent<eng::UiImage>();
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->raycastTarget);
  auto* animated = feather->GetComponent<game::AnimatedItemController>();
  ASSERT_NE(animated, nullptr);
  EXPECT_GE(animated->keypoints().size(), 3u) << "its animated picture file was read";
  const eng::Vec2 before = feather->rect().anchoredPosition();
  Frames(120);
  EXPECT_NE(feather->rect().anchoredPosition(), before) << "it moves by itself";
  for (const char* layerName : {"Decoys", "Foreground"}) {
    GameObject* shapes = panel->Find(layerName);
    ASSERT_NE(shapes, nullptr) << layerName;
    EXPECT_GT(shapes->GetSiblingIndex(), items->GetSiblingIndex()) << layerName << " draws over the items";
    for (size_t i = 0; i < shapes->childCount(); ++i) {
      const GameObject* shape = shapes->GetChild(i);
      EXPECT_FALSE(shape->GetComponent<eng::UiImage>()->raycastTarget) << shape->ReferencePath() << " takes taps";
      EXPECT_EQ(shape->GetComponent<eng::Button>(), nullptr) << shape->ReferencePath() << " is pickable";
    }
  }
}

class IndiaPlay : public ::testing::TestWithParam<const char*> {};

// Finds the first play's every item by tapping it, then checks what the
// score dialog and the store keep of the play.
TEST_P(IndiaPlay, EveryItemFoundOpensTheScoreDialogAndRecordsTheGalleryAnimals) {
  eng::testing::ExpectFirstPlayWon("india", GetParam(), kIndia, 7,
                                   {std::begin(kGalleryAnimals), std::end(kGalleryAnimals)});
}

// Replayed, the second and third plays ask for their own fixed lists, and
// each is found to its score dialog by tapping: no listed item lies out of
// a finger's reach. The store gathers the pictures of all three lists.
TEST(IndiaReplay, TheSecondAndThirdPlaysFindTheirOwnListsToTheEnd) {
  testing_support::TempDir data;
  eng::testing::GameDriver game("--fresh --fps 20 --scene india --device phone --data-dir '" + data.path().string() +
                                "'");
  game.Send("wait 1");
  ASSERT_FALSE(game.Dump().is_discarded()) << "the game should answer with a dump";
  nlohmann::json dump;
  for (int play = 1; play <= 3; ++play) {
    SCOPED_TRACE("play " + std::to_string(play));
    ASSERT_EQ(eng::testing::PlayFindScene(game), 7);
    dump = game.last();
    const nlohmann::json* dialog = FindObject(dump, "HUD/ScoreDialog");
    ASSERT_TRUE(dialog && (*dialog)["active"].get<bool>()) << "the score dialog opens once all are found";
    eng::testing::ExpectQuickWinRecorded(dump["prefs"], kIndia, play);
    if (play == 3) break;
    ASSERT_TRUE(game.TapObject("HUD/ScoreDialog/Panel/Replay"));
    eng::testing::PassAd(game);  // a move may show an ad first
    game.Send("wait 3");
    ASSERT_EQ(game.Dump()["scene"]["name"], "india") << "Replay plays the location again";
  }
  const std::string played = dump["prefs"].value("PlayedItems_" + std::to_string(kIndia), std::string());
  // One of each list that no other list holds.
  for (const char* picture : {"tiger", "carpet", "brass_pot"})
    EXPECT_NE(played.find(std::string(",") + picture + ","), std::string::npos)
        << "PlayedItems_" << kIndia << " should hold " << picture << ": " << played;
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, IndiaPlay, ::testing::Values("desktop", "phone", "tablet"));

}  // namespace
