// New Zealand as the build authors it: a find scene of green hills running
// down to a rocky shore and a bay, with at least 35 items among them the
// gallery's kakapo and kiwi, groups of like items each with a picture of its
// own, fixed lists of nine tasks that meet the gallery birds, clutter that
// lets taps through and a gull that glides by itself. Every task word has a
// row in the text table (whose rows are whole in all seven languages). Run
// headless it loads without a warning or an error line on every screen,
// readably, and a script that reads only the dump plays it to the score
// dialog: three stars, the completion, the next location open and the
// gallery birds recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/services/table_localisation.h"
#include "engine/ui/button.h"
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

namespace fs = std::filesystem;
using eng::GameObject;
using eng::testing::FindObject;

constexpr int kNewZealand = 11;  // its build index
constexpr const char* kPictures = "Images/newZeland/";
// The gallery records an animal by its item's picture name.
const char* const kGalleryBirds[] = {"kakapo_7", "kiwi"};

TEST(NewZealandAuthored, TheBuildsSceneIsWhatTheToolMakesNow) {
  EXPECT_EQ(testing_support::BuiltSceneFault("newZeland"), "");
}

class NewZealandScene : public eng::testing::AuthoredFindSceneTest {
 protected:
  NewZealandScene() : AuthoredFindSceneTest("newZeland") {}
};

// The item count, one picture per item (the progress store counts distinct
// pictures, so a shared one would make "all found" unreachable), the groups
// of like items, the gallery birds under their gallery names, and a row in
// the text table for every task word.
TEST_F(NewZealandScene, HoldsTheGalleryBirdsAndLikeItemsEachWithItsOwnPictureAndATranslatedTaskWord) {
  std::set<std::string> pictures;
  std::map<std::string, int> byName;
  for (const auto& ref : find->allActiveItems) {
    const GameObject* item = ref.get();
    ASSERT_NE(item, nullptr);
    ++byName[item->name()];
    EXPECT_TRUE(pictures.insert(PictureOf(item)).second) << PictureOf(item) << " is shown twice";
  }
  EXPECT_GE(find->allActiveItems.size(), 35u);
  EXPECT_EQ(items->childCount(), find->allActiveItems.size()) << "every item under the canvas is in play";
  const std::map<std::string, int> groups = {{"sheep", 3}, {"shell", 3}, {"feather", 2}};
  for (const auto& [name, count] : groups) EXPECT_EQ(byName[name], count) << "like items named " << name;
  for (const char* bird : kGalleryBirds)
    EXPECT_EQ(pictures.count(kPictures + std::string(bird)), 1u) << bird << " is a gallery animal of the place";

  eng::TableLocalisation table(resources);
  for (const auto& [name, count] : byName) {
    std::string key = name;
    std::erase(key, '_');
    EXPECT_TRUE(table.HasKey(key)) << "the task word of '" << name << "' has no row '" << key << "' in the texts";
  }
}

// Each play's fixed list: nine items of the picture, each its own task, and
// between them the lists show the player both gallery birds, the first play
// both at once.
TEST_F(NewZealandScene, EachFixedListAsksForNineTasksAndTheFirstMeetsBothGalleryBirds) {
  std::set<const GameObject*> all;
  for (const auto& r : find->allActiveItems) all.insert(r.get());
  const struct {
    const char* name;
    const game::ItemList& list;
  } lists[] = {{"first", find->firstElements}, {"second", find->secondElements}, {"third", find->thirdElements}};
  std::set<std::string> birdsMet;
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    ASSERT_EQ(l.list.size(), 9u) << "the play asks for the catalogue's nine";
    std::set<std::string> tasks, birds;
    for (const auto& r : l.list) {
      ASSERT_NE(r.get(), nullptr);
      EXPECT_TRUE(all.count(r.get())) << r->ReferencePath() << " is not an item of the picture";
      EXPECT_TRUE(tasks.insert(r->name()).second) << r->name() << " is asked for twice";
      for (const char* bird : kGalleryBirds)
        if (PictureOf(r.get()) == kPictures + std::string(bird)) birds.insert(bird);
    }
    birdsMet.insert(birds.begin(), birds.end());
    if (&l.list == &find->firstElements) {
      EXPECT_EQ(birds.size(), 2u) << "the first play meets the kakapo and the kiwi";
    }
  }
  EXPECT_EQ(birdsMet.size(), 2u);
}

// Decoys and foreground shapes draw over the items and take no tap; the gull
// glides behind the items, in the painting's pixels, by itself.
TEST_F(NewZealandScene, ClutterLetsTapsThroughAndTheGullGlidesBehindTheItems) {
  GameObject* panel = items->parent();
  ASSERT_EQ(panel->name(), "LevelPanel");
  const struct {
    const char* layer;
    size_t atLeast;
  } layers[] = {{"Decoys", 81}, {"Foreground", 5}};
  for (const auto& c : layers) {
    GameObject* shapes = panel->Find(c.layer);
    ASSERT_NE(shapes, nullptr) << c.layer;
    EXPECT_GT(shapes->GetSiblingIndex(), items->GetSiblingIndex()) << c.layer << " draws over the items";
    EXPECT_GE(shapes->childCount(), c.atLeast) << c.layer;
    for (size_t i = 0; i < shapes->childCount(); ++i) {
      const GameObject* shape = shapes->GetChild(i);
      const auto* image = shape->GetComponent<eng::UiImage>();
      ASSERT_NE(image, nullptr) << shape->ReferencePath();
      EXPECT_FALSE(image->raycastTarget) << shape->ReferencePath() << " would catch taps";
      EXPECT_EQ(shape->GetComponent<eng::Button>(), nullptr) << shape->ReferencePath() << " is clutter, never pickable";
    }
  }
  GameObject* layer = panel->Find("Decorations");
  ASSERT_NE(layer, nullptr);
  EXPECT_LT(layer->GetSiblingIndex(), items->GetSiblingIndex()) << "decorations draw behind the items";
  ASSERT_EQ(layer->childCount(), 1u);
  GameObject* gull = layer->GetChild(0);
  EXPECT_EQ(PictureOf(gull), kPictures + std::string("gull"));
  auto* animated = gull->GetComponent<game::AnimatedItemController>();
  ASSERT_NE(animated, nullptr);
  EXPECT_GE(animated->keypoints().size(), 3u) << "its animated picture file was read";
  EXPECT_TRUE(animated->isLooped);
  const eng::Vec2 before = gull->rect().anchoredPosition();
  Frames(120);
  EXPECT_NE(gull->rect().anchoredPosition(), before) << "it moves by itself";
}

// In Japanese the task panel shows the translated word, never the Latin key.
TEST(NewZealandRun, TheTaskWordIsTranslated) {
  testing_support::TempDir data;
  const eng::testing::RunResult run =
      eng::testing::RunGame("--headless --fresh --fps 20 --scene newZeland --lang ja --script - --device phone "
                            "--data-dir '" + data.path().string() + "'",
                            "wait 2\\ndump -\\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json dump = eng::testing::FirstDump(run.output);
  ASSERT_FALSE(dump.is_discarded()) << run.output;
  int tasks = 0;
  const std::string panel = "HUD/GuiPanel/TextPanel/";
  for (const auto& o : dump["objects"]) {
    const std::string path = o["path"];
    const std::string text = o.value("text", std::string());
    if (path.rfind(panel, 0) != 0 || text.empty() || !o["active"].get<bool>()) continue;
    ++tasks;
    for (char c : text) {
      EXPECT_FALSE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << path << " shows '" << text << "'";
    }
  }
  EXPECT_GE(tasks, 1) << "a task is on the panel";
}

class NewZealandPlay : public ::testing::TestWithParam<const char*> {};

// Finds the first play's every item by tapping it where the dump shows it;
// the score dialog, the store and the gallery show the play.
TEST_P(NewZealandPlay, EveryListedItemFoundOpensTheScoreDialogAndRecordsTheGalleryBirds) {
  testing_support::TempDir data;
  eng::testing::GameDriver game(std::string("--fresh --fps 20 --scene newZeland --device ") + GetParam() +
                                " --data-dir '" + data.path().string() + "'");
  game.Send("wait 1");
  ASSERT_FALSE(game.Dump().is_discarded()) << "the game should answer with a dump";
  EXPECT_EQ(eng::testing::PlayFindScene(game), 9);
  const nlohmann::json dump = game.last();
  const nlohmann::json& prefs = dump["prefs"];
  const std::string index = std::to_string(kNewZealand);
  EXPECT_EQ(prefs.value("PlayedItemsCount_" + index, 0), 9) << prefs.value("PlayedItems_" + index, std::string());
  for (const char* bird : kGalleryBirds)
    EXPECT_EQ(prefs.value(std::string(bird) + "_item", 0), 1) << bird << " is recorded for the gallery";
  eng::testing::ExpectWonWithThreeStarsAndMoveOn(game, dump, "newZeland", kNewZealand,
                                                 std::string_view(GetParam()) != "desktop");
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, NewZealandPlay, ::testing::Values("desktop", "phone", "tablet"));

}  // namespace
