// The outback as the build authors it: a find scene of at least 35 items on
// a panorama three screens wide (three copies of the seamless painted plain
// side by side, dragged round without end), the gallery animals among them under their gallery names, like
// items with pictures of their own, fixed lists of eight tasks, and a dust
// devil that wanders behind the items. Run headless it loads without a
// warning or an error line on every screen, readably; a script that reads
// only the dump drags along the plain to each task's item and plays the
// first play to the score dialog (three stars, the completion, the next
// location unlocked and the gallery animals recorded).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "game/scenes/find/back_catcher.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/story/animated_item_controller.h"
#include "game/story/panorama_scrolling_manager.h"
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

constexpr int kAustralia = 10;  // its build index
constexpr int kTasks = 8;       // the catalogue's items to find here
constexpr float kPictureWidth = 7680;
const char* const kGalleryAnimals[] = {"kangaroo", "koala", "numbat"};

TEST(AustraliaAuthored, TheBuildsSceneIsWhatTheToolMakesNow) {
  EXPECT_EQ(testing_support::BuiltSceneFault("australia"), "");
}

class AustraliaScene : public eng::testing::AuthoredFindSceneTest {
 protected:
  AustraliaScene() : AuthoredFindSceneTest("australia") {}
  // Where an object lies along the picture, as a share of its width.
  float ShareAlong(const GameObject& o) const {
    const eng::Rect r = game::BackCatcher::RectInParent(o);
    return (r.x + r.width / 2) / items->rect().rect().width;
  }
};

// The gallery records an animal by its item's picture name, so those must
// be the gallery's names exactly; like items each show a picture of their
// own, or "all found" could never be reached.
TEST_F(AustraliaScene, HoldsTheGalleryAnimalsAndGroupsOfLikeItemsEachWithAPictureOfItsOwn) {
  std::map<std::string, int> byName;
  std::set<std::string> pictures;
  for (const auto& ref : find->allActiveItems) {
    ASSERT_NE(ref.get(), nullptr);
    ++byName[ref->name()];
    EXPECT_TRUE(pictures.insert(PictureOf(ref.get())).second) << PictureOf(ref.get()) << " is shown twice";
  }
  EXPECT_GE(find->allActiveItems.size(), 35u);
  EXPECT_EQ(find->allActiveItems.size(), items->childCount()) << "every item of the picture can be asked for";
  for (const char* animal : kGalleryAnimals)
    EXPECT_EQ(pictures.count(std::string("Images/australia/") + animal), 1u) << animal << " under its gallery name";
  const std::map<std::string, int> groups = {{"boomerang", 3}, {"feather", 3}, {"gem", 2}};
  for (const auto& [name, count] : groups) EXPECT_EQ(byName[name], count) << name;
}

// Each play's fixed list is one task per entry, eight distinct tasks of
// the picture; the first play meets every gallery animal.
TEST_F(AustraliaScene, EachFixedListHoldsEightTasksAndTheFirstMeetsTheGalleryAnimals) {
  std::set<const GameObject*> all;
  for (const auto& r : find->allActiveItems) all.insert(r.get());
  const struct {
    const char* name;
    const game::ItemList& list;
  } lists[] = {{"first", find->firstElements}, {"second", find->secondElements}, {"third", find->thirdElements}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    EXPECT_EQ(l.list.size(), static_cast<size_t>(kTasks));
    std::set<std::string> tasks;
    float left = 1, right = 0;
    for (const auto& r : l.list) {
      ASSERT_NE(r.get(), nullptr);
      EXPECT_TRUE(all.count(r.get())) << r->ReferencePath() << " is not an item of the picture";
      tasks.insert(r->name());
      left = std::min(left, ShareAlong(*r));
      right = std::max(right, ShareAlong(*r));
    }
    EXPECT_EQ(tasks.size(), static_cast<size_t>(kTasks)) << "a task listed twice";
    EXPECT_GT(right - left, 0.5f) << "the play's items lie along the whole plain, not on one screen of it";
  }
  std::set<std::string> first;
  for (const auto& r : find->firstElements) first.insert(PictureOf(r.get()));
  for (const char* animal : kGalleryAnimals)
    EXPECT_TRUE(first.count(std::string("Images/australia/") + animal)) << animal;
}

// The picture is three copies of the painting side by side, fitted by its
// height; the copies take the taps that miss (so a miss is a wrong tap
// anywhere along it) and draw behind everything; the scroll view moves the
// whole width; items and decoys lie along all of it.
TEST_F(AustraliaScene, IsThreePaintingsWideTakingMissesOnEachAndFilledAlongItsWidth) {
  GameObject* panel = items->parent();
  ASSERT_EQ(panel->name(), "LevelPanel");
  EXPECT_EQ(panel->rect().rect().width, 3840) << "7680 x 1440 fitted to the 1280 x 720 screen by its height";
  EXPECT_EQ(panel->rect().rect().height, 720);
  EXPECT_EQ(items->rect().rect(), panel->rect().rect()) << "the catcher's space is the items' space";
  const GameObject* decorations = panel->Find("Decorations");
  ASSERT_NE(decorations, nullptr);
  const GameObject* background = panel->Find("Background");
  ASSERT_NE(background, nullptr);
  ASSERT_EQ(background->childCount(), 3u) << "the skeleton's tile and the two copies the step lays";
  EXPECT_LT(background->GetSiblingIndex(), decorations->GetSiblingIndex()) << "drawn behind all that stands on it";
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const GameObject* tile = background->GetChild(i);
    const auto* image = tile->GetComponent<eng::UiImage>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pictureName(), "Images/Backgrounds/australia");
    EXPECT_TRUE(image->raycastTarget) << "a miss on it lands on the picture";
    const eng::Rect at = game::BackCatcher::RectInParent(*tile);
    EXPECT_FLOAT_EQ(at.x, 1280.0f * i);
    EXPECT_FLOAT_EQ(at.y, 0);
    EXPECT_FLOAT_EQ(at.width, 1280);
    EXPECT_FLOAT_EQ(at.height, 720);
  }
  EXPECT_NE(panel->GetComponent<game::PanoramaScrollingManager>(), nullptr) << "the plain wraps round";
  const auto* scroll = world().Find("LevelCanvas/Scroll View")->GetComponent<eng::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->horizontal);
  EXPECT_EQ(scroll->content.get(), panel) << "the scroll view moves the whole picture";
  for (const char* layer : {"Items", "Decoys"}) {
    const GameObject* shapes = panel->Find(layer);
    ASSERT_NE(shapes, nullptr) << layer;
    int thirds[3] = {0, 0, 0};
    for (size_t i = 0; i < shapes->childCount(); ++i)
      ++thirds[std::clamp(static_cast<int>(ShareAlong(*shapes->GetChild(i)) * 3), 0, 2)];
    for (int t = 0; t < 3; ++t)
      EXPECT_GE(thirds[t], static_cast<int>(shapes->childCount()) / 5) << layer << " in painting " << t;
  }
}

// The dust devil: behind the items, taking no taps, moving by itself in the
// painting's pixels at the picture's zoom.
TEST_F(AustraliaScene, ItsDustDevilWandersBehindTheItemsAndLetsTapsThrough) {
  GameObject* panel = items->parent();
  GameObject* layer = panel->Find("Decorations");
  ASSERT_NE(layer, nullptr);
  EXPECT_LT(layer->GetSiblingIndex(), items->GetSiblingIndex());
  ASSERT_EQ(layer->childCount(), 1u);
  GameObject* devil = layer->GetChild(0);
  const auto* image = devil->GetComponent<eng::UiImage>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pictureName(), "Images/australia/dust_devil");
  EXPECT_FALSE(image->raycastTarget);
  auto* animated = devil->GetComponent<game::AnimatedItemController>();
  ASSERT_NE(animated, nullptr);
  EXPECT_TRUE(animated->isLooped);
  const eng::Vec2 before = devil->rect().anchoredPosition();
  Frames(120);
  EXPECT_FLOAT_EQ(animated->kZoom(), panel->rect().rect().width / kPictureWidth) << "the picture's zoom";
  EXPECT_NE(devil->rect().anchoredPosition(), before) << "it moves by itself";
}

// A player reads every task word and the article in their own language:
// each task (an object name without its "_") and the article's keys have a
// text in all seven.
TEST_F(AustraliaScene, EveryTaskWordAndTheArticleAreTranslatedInEveryLanguage) {
  EXPECT_TRUE(Untranslated().empty()) << eng::testing::Joined(Untranslated());
}

TEST(AustraliaRun, LoadsWithoutAWarningOnEveryScreenReadablyWithMostOfThePlainOutOfView) {
  for (const char* device : {"desktop", "phone", "tablet"}) {
    SCOPED_TRACE(device);
    testing_support::TempDir data;
    const nlohmann::json dump = eng::testing::ExpectCleanFindLoad("australia", device, data.path().string(), kTasks);
    ASSERT_FALSE(dump.is_discarded());
    const nlohmann::json* panel = FindObject(dump, "LevelCanvas/Scroll View/Viewport/LevelPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_GT((*panel)["rect"][2].get<float>(), 2 * dump["screen"]["width"].get<float>())
        << "the plain is wider than two screens: the player drags along it";
  }
}

// The painting under the screen point `x`, `y` of the dump: "" for none.
std::string TileAt(const nlohmann::json& dump, float x, float y) {
  int n = 0;
  for (const auto& o : dump["objects"]) {
    if (o["path"] != "LevelCanvas/Scroll View/Viewport/LevelPanel/Background/tile") continue;
    const auto& r = o["rect"];
    if (x >= r[0].get<float>() && x < r[0].get<float>() + r[2].get<float>() && y >= r[1].get<float>() &&
        y < r[1].get<float>() + r[3].get<float>())
      return "tile " + std::to_string(n);
    ++n;
  }
  return "";
}

// A miss is a wrong tap on whichever copy of the painting it lands: six
// along the plain, two before each drag, black the screen out.
TEST(AustraliaRun, MissesOnEveryPaintingAlongThePlainCountAsWrongTaps) {
  testing_support::TempDir data;
  const std::string args = "--fps 20 --scene australia --device phone --data-dir '" + data.path().string() + "'";
  {
    // The first visit shows the zoom tip, during which no tap is wrong.
    eng::testing::GameDriver first("--fresh " + args);
    first.Send("wait 1");
    ASSERT_FALSE(first.Dump().is_discarded());
    EXPECT_EQ(first.Finish(), 0);
  }
  eng::testing::GameDriver game(args);
  game.Send("wait 1");
  nlohmann::json dump = game.Dump();
  ASSERT_FALSE(dump.is_discarded());
  const float width = dump["screen"]["width"], height = dump["screen"]["height"];
  std::set<std::string> tiles;
  for (int pass = 0; pass < 3; ++pass) {
    // The sky, clear of the task's items.
    float x = width * 0.5f, y = height * 0.12f;
    for (const std::string& path : eng::testing::WaitedItems(dump)) {
      const auto& r = (*FindObject(dump, path))["rect"];
      if (std::abs(r[0].get<float>() + r[2].get<float>() / 2 - x) < 150) x = width * 0.2f;
    }
    tiles.insert(TileAt(dump, x, y));
    for (int tap = 0; tap < 2; ++tap) {
      game.Send("tap " + std::to_string(x) + " " + std::to_string(y));
      game.Send("wait 0.3");
    }
    game.Send("drag " + std::to_string(width * 0.85f) + " " + std::to_string(height * 0.4f) + " " +
              std::to_string(width * 0.1f) + " " + std::to_string(height * 0.4f) + " 0.5");
    game.Send("wait 1");
    dump = game.Dump();
  }
  tiles.erase("");
  EXPECT_GE(tiles.size(), 2u) << "the misses landed on more than one copy of the painting";
  const nlohmann::json* black = FindObject(dump, "HUD/black");
  ASSERT_NE(black, nullptr);
  EXPECT_TRUE((*black)["active"].get<bool>()) << "six misses within fifteen seconds black the screen out";
  EXPECT_EQ(game.Finish(), 0);
}

class AustraliaPlay : public ::testing::TestWithParam<const char*> {};

// Finds the first play's every item, dragging along the plain to each, and
// goes on from the score dialog.
TEST_P(AustraliaPlay, EveryListedItemFoundOpensTheScoreDialogWithThreeStarsAndRecordsTheGalleryAnimals) {
  eng::testing::ExpectFirstPlayWon("australia", GetParam(), kAustralia, kTasks,
                                   {std::begin(kGalleryAnimals), std::end(kGalleryAnimals)});
}

INSTANTIATE_TEST_SUITE_P(Screens, AustraliaPlay, ::testing::Values("desktop", "phone"));

}  // namespace
