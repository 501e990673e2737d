// The coral reef as the build authors it: a find scene of at least 35 items
// under the Red Sea, the location's four gallery animals among them, like
// items each with a picture of its own, three fixed lists of eight tasks
// that let a player meet the animals, every item a fingertip wide and
// above the rows the button panel can hide on any screen, and bubbles that
// rise by themselves behind the items. Run headless it loads without a
// warning or an error line on every screen, readably; and a script that
// reads only the dump plays it to the score dialog, with the stars, the
// completion, the next location unlocked and the animals found kept for the
// gallery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "game/scenes/find/back_catcher.h"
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

constexpr int kRedSea = 7;  // its build index
constexpr int kTasks = 8;   // what a play asks for
constexpr const char* kAnimals[] = {"anemonefish_0", "whitetip_reef_shark", "porcupinefish", "orbicular_batfish"};

TEST(RedSeaAuthored, TheBuildsSceneIsWhatTheToolMakesNow) {
  EXPECT_EQ(testing_support::BuiltSceneFault("redSea"), "");
}

class RedSeaScene : public eng::testing::AuthoredFindSceneTest {
 protected:
  RedSeaScene() : AuthoredFindSceneTest("redSea") {}
};

// The count, the gallery animals (each one item, by its picture name), and
// the like items: one task each, every picture of a task its own, or the
// store could never count the task all found.
TEST_F(RedSeaScene, HoldsTheGalleryAnimalsAndLikeItemsEachWithAPictureOfItsOwn) {
  std::map<std::string, std::set<std::string>> picturesByName;
  std::multiset<std::string> pictures;
  for (const auto& ref : find->allActiveItems) {
    ASSERT_NE(ref.get(), nullptr);
    pictures.insert(PictureOf(ref.get()));
    picturesByName[ref->name()].insert(PictureOf(ref.get()));
  }
  EXPECT_GE(pictures.size(), 35u);
  EXPECT_EQ(pictures.size(), items->childCount()) << "every item of the picture is on the controller's list";
  for (const std::string& p : pictures) EXPECT_EQ(pictures.count(p), 1u) << p << " is shown by more than one item";
  for (const char* animal : kAnimals)
    EXPECT_EQ(pictures.count(std::string("Images/redSea/") + animal), 1u) << animal << " is a gallery animal here";
  int groups = 0;
  for (const auto& [name, shown] : picturesByName) groups += shown.size() > 1;
  EXPECT_GE(groups, 3) << "groups of like items";
}

// Each play's fixed list: eight distinct tasks of the picture's items, and
// together the three meet every gallery animal.
TEST_F(RedSeaScene, EachFixedListHoldsEightTasksAndTogetherTheyMeetEveryAnimal) {
  std::set<const GameObject*> all;
  for (const auto& r : find->allActiveItems) all.insert(r.get());
  std::set<std::string> met;
  const struct {
    const char* play;
    const game::ItemList& list;
  } lists[] = {{"first", find->firstElements}, {"second", find->secondElements}, {"third", find->thirdElements}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.play);
    std::set<std::string> tasks;
    for (const auto& r : l.list) {
      ASSERT_NE(r.get(), nullptr);
      EXPECT_TRUE(all.count(r.get())) << r->ReferencePath() << " is not an item of the picture";
      tasks.insert(r->name());
      met.insert(fs::path(PictureOf(r.get())).filename().string());
    }
    EXPECT_EQ(tasks.size(), static_cast<size_t>(kTasks)) << "tasks on the " << l.play << " list";
  }
  for (const char* animal : kAnimals) EXPECT_TRUE(met.count(animal)) << animal << " is on no fixed list";
}

// What a finger and the panel ask of every item, and of every decoy but its
// size: at least 64 layout units on its smaller side (a fingertip at the
// phone's first zoom), its lowest point, turn included, above row 1200 of
// the 1440-high picture, which the panel hides on no screen.
TEST_F(RedSeaScene, EveryItemIsAFingertipWideAndNothingReachesUnderThePanel) {
  const GameObject* panel = items->parent();
  const float scale = 2560 / panel->rect().rect().width;  // layout units per fitted unit
  const GameObject* decoys = panel->Find("Decoys");
  ASSERT_NE(decoys, nullptr);
  const struct {
    const GameObject* layer;
    float smallest;
  } layers[] = {{items, 64}, {decoys, 0}};
  for (const auto& l : layers) {
    ASSERT_GT(l.layer->childCount(), 0u);
    for (size_t i = 0; i < l.layer->childCount(); ++i) {
      const GameObject* o = l.layer->GetChild(i);
      const eng::Rect r = game::BackCatcher::RectInParent(*o);
      EXPECT_GE(std::min(r.width, r.height) * scale, l.smallest - 0.5f) << o->ReferencePath() << " is too small";
      // The corners turned about the top-left one, in picture rows from the top.
      const float turn = o->rect().localRotation() * 3.14159265f / 180;
      const float top = panel->rect().rect().height - (r.y + r.height);
      float lowest = top;
      for (const auto& [dx, dy] : {std::pair{r.width, 0.0f}, {0.0f, -r.height}, {r.width, -r.height}})
        lowest = std::max(lowest, top - (dx * std::sin(turn) + dy * std::cos(turn)));
      EXPECT_LE(lowest * scale, 1200.5f) << o->ReferencePath() << " reaches under the button panel";
    }
  }
  EXPECT_GE(decoys->childCount(), 70u) << "enough clutter for a real search";
}

// The bubbles: behind the items, taking no taps, and rising by themselves.
TEST_F(RedSeaScene, ItsBubblesRiseBehindTheItemsAndLetTapsThrough) {
  GameObject* panel = items->parent();
  GameObject* layer = panel->Find("Decorations");
  ASSERT_NE(layer, nullptr);
  EXPECT_LT(layer->GetSiblingIndex(), items->GetSiblingIndex()) << "decorations draw behind the items";
  ASSERT_EQ(layer->childCount(), 1u);
  GameObject* bubbles = layer->GetChild(0);
  const auto* image = bubbles->GetComponent<eng::UiImage>();
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->raycastTarget);
  auto* animated = bubbles->GetComponent<game::AnimatedItemController>();
  ASSERT_NE(animated, nullptr);
  EXPECT_GE(animated->keypoints().size(), 3u) << "its animated picture file was read";
  const eng::Vec2 before = bubbles->rect().anchoredPosition();
  Frames(120);
  EXPECT_GT(bubbles->rect().anchoredPosition().y, before.y) << "they rise towards the surface";
}

class RedSeaPlay : public ::testing::TestWithParam<const char*> {};

// The first play by tapping each task's item: three stars, one completion,
// the next location open, and the first list's gallery animals kept.
TEST_P(RedSeaPlay, EveryTaskFoundOpensTheScoreDialogAndKeepsTheAnimalsForTheGallery) {
  testing_support::TempDir data;
  eng::testing::GameDriver game(std::string("--fresh --fps 20 --scene redSea --device ") + GetParam() +
                                " --data-dir '" + data.path().string() + "'");
  game.Send("wait 1");
  ASSERT_FALSE(game.Dump().is_discarded()) << "the game should answer with a dump";
  EXPECT_EQ(eng::testing::PlayFindScene(game), kTasks);
  const nlohmann::json dump = game.last();
  const nlohmann::json& prefs = dump["prefs"];
  // The first list holds the shark, the clownfish and the batfish; the
  // porcupinefish waits for a later play.
  const struct {
    const char* animal;
    int kept;
  } gallery[] = {{"anemonefish_0", 1}, {"whitetip_reef_shark", 1}, {"orbicular_batfish", 1}, {"porcupinefish", 0}};
  for (const auto& g : gallery)
    EXPECT_EQ(prefs.value(std::string(g.animal) + "_item", 0), g.kept) << g.animal << "'s gallery record";
  eng::testing::ExpectWonWithThreeStarsAndMoveOn(game, dump, "redSea", kRedSea, std::string_view(GetParam()) == "phone");
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, RedSeaPlay, ::testing::Values("desktop", "phone"));

}  // namespace
