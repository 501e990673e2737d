// The first location as the build authors it: the finished scene holds at
// least 30 hidden items with pictures, groups of like items with pictures
// of their own, the gallery animals of its build index, three fixed lists
// of seven of its items, decoys and foreground shapes that let taps
// through, and every picture and silhouette the scene will ask for. Run
// headless, it loads without a warning or an error line, its items come up
// one task at a time, a tap on a task's item finds it, and once all are
// found the score dialog leads on to the next location.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/scene_file.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "game/register.h"
#include "game/scenes/find/alpha_tap_mask.h"
#include "game/scenes/find/back_catcher.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/scenes/find/pick_item.h"
#include "game/story/animated_item_controller.h"
#include "tests/support/authored_scene.h"
#include "tests/support/find_play.h"
#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"
#include "tests/support/scene_checks.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace {

using eng::GameObject;
using eng::testing::Entry;
using eng::testing::FaultLines;
using eng::testing::Joined;
using eng::testing::SmallTexts;
using eng::testing::TextSizes;

constexpr const char* kItemsPath = eng::testing::kFindItemsPath;

// The finished scene, built into a world of its own.
class NorthAmericaScene : public eng::testing::AuthoredSceneTest {
 protected:
  void SetUp() override {
    AuthoredSceneTest::SetUp();
    LoadAuthored("northAmerica");
    GameObject* controller = world().FindIncludingInactive("GameController");
    ASSERT_NE(controller, nullptr) << "the scene has no GameController";
    find = controller->GetComponent<game::GameLogicFind>();
    ASSERT_NE(find, nullptr);
    items = world().FindIncludingInactive(kItemsPath);
    ASSERT_NE(items, nullptr);
  }

  bool Exists(const std::string& picture) { return resources.FindFile(picture, {".svg", ".png"}).has_value(); }
  static std::string PictureOf(const GameObject* item) {
    const auto* image = item->GetComponent<eng::UiImage>();
    return image ? image->pictureName() : std::string();
  }

  game::GameLogicFind* find = nullptr;
  GameObject* items = nullptr;
};

TEST_F(NorthAmericaScene, HoldsThirtyOrMoreItemsEachWithAPictureOfItsOwn) {
  ASSERT_GE(items->childCount(), 30u);
  ASSERT_EQ(find->allActiveItems.size(), items->childCount()) << "every item of the picture is listed";
  std::set<std::string> pictures;
  for (size_t i = 0; i < items->childCount(); ++i) {
    GameObject* item = items->GetChild(i);
    SCOPED_TRACE(item->ReferencePath());
    EXPECT_EQ(find->allActiveItems[i].get(), item) << "listed in picture order";
    const std::string picture = PictureOf(item);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(Exists(picture)) << picture;
    EXPECT_TRUE(Exists(picture + "_glow")) << picture;
    EXPECT_TRUE(Exists("Images/northAmerica/" + item->name() + "_contour")) << "the task panel's silhouette";
    EXPECT_TRUE(pictures.insert(picture).second) << picture << " is shown twice: finding all could never be counted";
    // Readable pixels: the tap mask tests the picture itself.
    EXPECT_TRUE(item->GetComponent<eng::UiImage>()->ReadablePixels());
    GameObject* copy = item->Find("copyImage");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(PictureOf(copy), picture + "_glow");
  }
}

TEST_F(NorthAmericaScene, ItemsStartUnavailableAndPickThemselves) {
  for (size_t i = 0; i < items->childCount(); ++i) {
    GameObject* item = items->GetChild(i);
    SCOPED_TRACE(item->ReferencePath());
    const auto* button = item->GetComponent<eng::Button>();
    const auto* group = item->GetComponent<eng::CanvasGroup>();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_EQ(button->onClick.bindings().FieldText(), "PickItem.Pick");
    EXPECT_NE(item->GetComponent<game::PickItem>(), nullptr);
    EXPECT_NE(item->GetComponent<game::AlphaTapMask>(), nullptr);
    EXPECT_EQ(item->GetComponent<game::PickItem>()->copyImage.get(), item->Find("copyImage"))
        << "each item's own glow, even among like items";
  }
}

TEST_F(NorthAmericaScene, HasGroupsOfLikeItemsAndTheGalleryAnimals) {
  std::map<std::string, int> byName;
  std::set<std::string> pictures;
  for (size_t i = 0; i < items->childCount(); ++i) {
    ++byName[items->GetChild(i)->name()];
    pictures.insert(PictureOf(items->GetChild(i)));
  }
  int groups = 0;
  for (const auto& [name, count] : byName) groups += count > 1;
  EXPECT_GE(groups, 3) << "several groups of like items";
  EXPECT_EQ(byName["feather"], 3);
  for (const char* animal : {"grizzly", "virginia_deer", "golden_eagle"})
    EXPECT_TRUE(pictures.count(std::string("Images/northAmerica/") + animal)) << animal;
}

TEST_F(NorthAmericaScene, EachFixedListHoldsSevenOfItsItems) {
  const std::set<const GameObject*> all = [&] {
    std::set<const GameObject*> s;
    for (const auto& r : find->allActiveItems) s.insert(r.get());
    return s;
  }();
  for (const auto* list : {&find->firstElements, &find->secondElements, &find->thirdElements}) {
    ASSERT_EQ(list->size(), 7u);
    std::set<const GameObject*> distinct;
    for (const auto& r : *list) {
      ASSERT_NE(r.get(), nullptr);
      EXPECT_TRUE(all.count(r.get())) << r->ReferencePath();
      distinct.insert(r.get());
    }
    EXPECT_EQ(distinct.size(), 7u);
  }
}

TEST_F(NorthAmericaScene, ItemsFillThePictureAndDecoysAndForegroundLetTapsThrough) {
  GameObject* panel = items->parent();
  ASSERT_EQ(panel->name(), "LevelPanel");
  // The panorama of three 2560 x 1440 tiles, fitted to the world's 1280 x 720 screen.
  EXPECT_EQ(panel->rect().rect().width, 3840);
  EXPECT_EQ(panel->rect().rect().height, 720);
  EXPECT_EQ(items->rect().rect(), panel->rect().rect()) << "the catcher's space is the items' space";
  // The tent, a decoy authored at (241, 829) from the top-left, 110 wide:
  // on the same spot of the fitted picture, at half the size.
  const GameObject* tent = panel->Find("Decoys/tent");
  ASSERT_NE(tent, nullptr);
  const eng::Rect at = game::BackCatcher::RectInParent(*tent);
  EXPECT_FLOAT_EQ(at.x, 120.5f);
  EXPECT_FLOAT_EQ(720 - (at.y + at.height), 414.5f);
  EXPECT_FLOAT_EQ(at.width, 55);
  GameObject* tiles = panel->Find("Background");
  ASSERT_NE(tiles, nullptr);
  ASSERT_EQ(tiles->childCount(), 3u) << "the step lays three tiles across the level";
  for (size_t i = 0; i < tiles->childCount(); ++i) {
    const GameObject* tile = tiles->GetChild(i);
    const auto* picture = tile->GetComponent<eng::UiImage>();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->raycastTarget) << "misses land on the picture";
    EXPECT_EQ(picture->pictureName(), "Images/Backgrounds/northAmerica");
    EXPECT_FLOAT_EQ(game::BackCatcher::RectInParent(*tile).x, 1280.0f * static_cast<float>(i)) << "tile " << i;
  }
  for (const char* layer : {"Decoys", "Foreground"}) {
    GameObject* shapes = panel->Find(layer);
    ASSERT_NE(shapes, nullptr) << layer;
    EXPECT_GT(shapes->GetSiblingIndex(), items->GetSiblingIndex()) << layer << " draws over the items";
    EXPECT_GE(shapes->childCount(), 5u) << layer;
    for (size_t i = 0; i < shapes->childCount(); ++i) {
      const auto* image = shapes->GetChild(i)->GetComponent<eng::UiImage>();
      ASSERT_NE(image, nullptr);
      EXPECT_FALSE(image->raycastTarget) << shapes->GetChild(i)->ReferencePath();
      EXPECT_TRUE(Exists(image->pictureName())) << image->pictureName();
      EXPECT_EQ(shapes->GetChild(i)->GetComponent<eng::Button>(), nullptr)
          << shapes->GetChild(i)->ReferencePath() << " is clutter and must never be pickable";
    }
  }
}

// The leaf drifting over the western woods: behind the items, taking no
// taps, and moving, in the painting's pixels at its zoom, from where its
// animated picture file starts it.
TEST_F(NorthAmericaScene, ItsDecorationDriftsBehindTheItemsAndLetsTapsThrough) {
  GameObject* panel = items->parent();
  GameObject* layer = panel->Find("Decorations");
  ASSERT_NE(layer, nullptr);
  EXPECT_LT(layer->GetSiblingIndex(), items->GetSiblingIndex()) << "decorations draw behind the items";
  ASSERT_EQ(layer->childCount(), 1u);
  GameObject* leaf = layer->GetChild(0);
  const auto* image = leaf->GetComponent<eng::UiImage>();
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_TRUE(Exists(image->pictureName())) << image->pictureName();
  auto* animated = leaf->GetComponent<game::AnimatedItemController>();
  ASSERT_NE(animated, nullptr);
  EXPECT_GE(animated->keypoints().size(), 3u) << "its animated picture file was read";
  EXPECT_TRUE(animated->isLooped);
  const eng::Vec2 before = leaf->rect().anchoredPosition();
  Frames(120);
  EXPECT_FLOAT_EQ(animated->kZoom(), panel->rect().rect().width / 7680) << "the painting's zoom";
  EXPECT_NE(leaf->rect().anchoredPosition(), before) << "it moves by itself";
}

// Every text the scene shows stays readable on a phone and a tablet: the
// panel, a task, the black screen's line, and the score dialog.
class NorthAmericaTexts : public ::testing::TestWithParam<const char*> {};

TEST_P(NorthAmericaTexts, EveryTextIsAtLeastTwoAndAHalfMillimetresTall) {
  testing_support::TempDir data;
  const std::string args = std::string("--fps 20 --scene northAmerica --device ") + GetParam() + " --data-dir '" +
                           data.path().string() + "'";
  {
    // Past the first visit's tips, so that misses count.
    eng::testing::GameDriver first("--fresh " + args);
    first.Send("wait 1");
    EXPECT_FALSE(first.Dump().is_discarded());
    eng::testing::PassFirstPlayTips(first);
    EXPECT_EQ(first.Finish(), 0);
  }
  eng::testing::GameDriver game(args);
  game.Send("wait 1");
  nlohmann::json dump = game.Dump();
  ASSERT_FALSE(dump.is_discarded());
  TextSizes sizes = SmallTexts(dump);
  EXPECT_GE(sizes.looked, 5) << "the clock, a task word, and the counters with their labels";
  EXPECT_TRUE(sizes.small.empty()) << "on the panel:" << Joined(sizes.small);

  const float width = dump["screen"]["width"], height = dump["screen"]["height"];
  for (int i = 0; i < 6; ++i) {  // the sky, far from the first task's item
    game.Send("tap " + std::to_string(width * 0.94f) + " " + std::to_string(height * 0.11f));
    game.Send("wait 0.3");
  }
  dump = game.Dump();
  const nlohmann::json* reason = Entry(dump, "HUD/black/Reason");
  ASSERT_TRUE(reason && (*reason)["active"].get<bool>()) << "the black screen is up with its line";
  sizes = SmallTexts(dump);
  EXPECT_TRUE(sizes.small.empty()) << "on the black screen:" << Joined(sizes.small);
  game.Send("wait 3.5");

  eng::testing::PlayFindScene(game);
  dump = game.last();
  const nlohmann::json* dialog = Entry(dump, "HUD/ScoreDialog");
  ASSERT_TRUE(dialog && (*dialog)["active"].get<bool>()) << "the score dialog is up";
  for (const char* label : {"HUD/ScoreDialog/Panel/TimeLabel", "HUD/ScoreDialog/Panel/ScoreLabel"}) {
    const nlohmann::json* l = Entry(dump, label);
    ASSERT_NE(l, nullptr) << label;
    EXPECT_FALSE((*l)["text"].get<std::string>().empty()) << label << " says what its number is";
  }
  sizes = SmallTexts(dump);
  EXPECT_GE(sizes.looked, 7) << "the dialog's title, labels, numbers and buttons";
  EXPECT_TRUE(sizes.small.empty()) << "in the score dialog:" << Joined(sizes.small);
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, NorthAmericaTexts, ::testing::Values("phone", "tablet"));

TEST(NorthAmericaRun, LoadsWithoutAWarningOrAnErrorLineOnEveryScreen) {
  for (const char* device : {"desktop", "phone", "tablet"}) {
    SCOPED_TRACE(device);
    testing_support::TempDir data;
    const eng::testing::RunResult run =
        eng::testing::RunGame(std::string("--headless --fresh --fps 20 --scene northAmerica --script - --device ") + device +
                                  " --data-dir '" + data.path().string() + "'",
                              "wait 2\\ndump -\\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> faults = FaultLines(run.output);
    EXPECT_TRUE(faults.empty()) << faults.size() << " fault lines, the first: " << (faults.empty() ? "" : faults[0]);
    const size_t dumpStart = run.output.find("\n{");
    ASSERT_NE(dumpStart, std::string::npos) << run.output;
    const size_t dumpEnd = run.output.find('\n', dumpStart + 1);
    const nlohmann::json dump = nlohmann::json::parse(run.output.substr(dumpStart + 1, dumpEnd - dumpStart - 1),
                                                      nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(dump["scene"]["name"], "northAmerica");
    EXPECT_FALSE(eng::testing::WaitedItems(dump).empty()) << "the first task's items are available";
  }
}

TEST(NorthAmericaRun, SixMissesBlackTheScreenOutAndCostThirtySeconds) {
  testing_support::TempDir data;
  const std::string dataDir = " --data-dir '" + data.path().string() + "'";
  {
    // The first visit shows the tips, during which no tap is wrong.
    eng::testing::GameDriver first("--fresh --fps 20 --scene northAmerica" + dataDir);
    first.Send("wait 1");
    const nlohmann::json shown = first.Dump();
    ASSERT_FALSE(shown.is_discarded());
    EXPECT_TRUE(shown["prefs"].contains("ZoomInfoWasShown")) << shown["prefs"].dump();
    eng::testing::PassFirstPlayTips(first);
    EXPECT_EQ(first.Finish(), 0);
  }
  eng::testing::GameDriver game("--fps 20 --scene northAmerica" + dataDir);
  game.Send("wait 1");
  nlohmann::json dump = game.Dump();
  const nlohmann::json* black = Entry(dump, "HUD/black");
  ASSERT_NE(black, nullptr);
  EXPECT_FALSE((*black)["active"].get<bool>());
  // The sky above the hills, far from the first task's item.
  for (int i = 0; i < 6; ++i) {
    game.Send("tap 1200 80");
    game.Send("wait 0.3");
  }
  dump = game.Dump();
  black = Entry(dump, "HUD/black");
  ASSERT_NE(black, nullptr);
  EXPECT_TRUE((*black)["active"].get<bool>()) << "six misses within fifteen seconds";
  // Without a word the black screen looks like a crash.
  const nlohmann::json* reason = Entry(dump, "HUD/black/Reason");
  ASSERT_NE(reason, nullptr) << "the black screen says why";
  EXPECT_TRUE((*reason)["active"].get<bool>());
  EXPECT_EQ((*reason)["text"], "Too many wrong taps: 30 seconds added to your time");
  EXPECT_EQ(dump["screen"]["width"], 1280);
  const std::string clock = (*Entry(dump, "HUD/Clock"))["text"];
  EXPECT_EQ(clock.substr(0, 3), "00:") << clock;
  EXPECT_GE(std::stoi(clock.substr(3)), 30) << "the clock jumped by thirty seconds: " << clock;
  game.Send("wait 3.5");
  dump = game.Dump();
  EXPECT_FALSE((*Entry(dump, "HUD/black"))["active"].get<bool>()) << "the black screen lifts after three seconds";
  EXPECT_EQ(game.Finish(), 0);
}

// Plays the scene as a person would: looks at the dump, brings the task's
// item into view by dragging the picture, taps its centre, and goes on
// until the score dialog is up; then "Next".
class NorthAmericaPlay : public ::testing::TestWithParam<const char*> {};

TEST_P(NorthAmericaPlay, EveryTaskIsFoundByTappingItsItemAndTheDialogLeadsOn) {
  testing_support::TempDir data;
  eng::testing::GameDriver game(std::string("--fresh --fps 20 --scene northAmerica --device ") + GetParam() +
                                " --data-dir '" + data.path().string() + "'");
  game.Send("wait 1");
  nlohmann::json dump = game.Dump();
  ASSERT_FALSE(dump.is_discarded()) << "the game should answer with a dump";
  EXPECT_EQ(eng::testing::ItemsLeft(dump), 7) << "the first play asks for the first fixed list";
  // The view opens on the panorama's middle tile; dragged on past its
  // right end, the first tile (where the first list's items lie) comes
  // round the seam, and the play goes on there.
  for (int i = 0; i < 4; ++i) game.Send("drag 1100 300 100 300 0.4");
  game.Send("wait 1.5");
  dump = game.Dump();
  const nlohmann::json* view = Entry(dump, "LevelCanvas/Scroll View/Viewport/LevelPanel");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->contains("scrollX") && view->contains("period")) << "the dump shows the panorama: " << *view;
  EXPECT_LT((*view)["scrollX"].get<float>(), -(*view)["period"].get<float>() / 2)
      << "the drags should have taken the view past the seam";
  EXPECT_EQ(eng::testing::PlayFindScene(game), 7);
  dump = game.last();
  const nlohmann::json* dialog = Entry(dump, "HUD/ScoreDialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE((*dialog)["active"].get<bool>()) << "the score dialog opens once all are found";
  const nlohmann::json* stars = Entry(dump, "HUD/ScoreDialog/Panel/Stars");
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ((*stars)["picture"], "Images/UI/star_three") << "found in seconds: three stars";
  const nlohmann::json* time = Entry(dump, "HUD/ScoreDialog/Panel/Time");
  const nlohmann::json* score = Entry(dump, "HUD/ScoreDialog/Panel/Score");
  ASSERT_TRUE(time && score) << "the dialog shows the time and the score";
  EXPECT_EQ((*time)["text"], (*Entry(dump, "HUD/Clock"))["text"]) << "the time scored is the clock's";
  EXPECT_GT(std::stoi((*score)["text"].get<std::string>()), 10000) << "a quick play beats the base score";

  // What the store kept of the play: the completion, the stars, the next
  // location opened, and the seven pictures of the first list.
  const nlohmann::json& prefs = dump["prefs"];
  EXPECT_EQ(prefs.value("FindGame2", 0), 1) << "one completion of the location";
  EXPECT_EQ(prefs.value("Stars_L2", 0), 3);
  EXPECT_EQ(prefs.value("MaxPlayedLevel", 0), 3) << "the next location is open";
  const std::string played = prefs.value("PlayedItems_2", std::string());
  for (const char* picture : {"grizzly", "feather", "feather_2", "feather_3", "fox", "compass", "honey_pot"})
    EXPECT_NE(played.find(std::string(",") + picture + ","), std::string::npos)
        << "PlayedItems_2 should hold " << picture << ": " << played;
  EXPECT_EQ(prefs.value("PlayedItemsCount_2", 0), 7) << played;
  EXPECT_EQ(prefs.value("MaxPlayedItemsCount_2", 0), 52) << "the picture's item count";
  // The clutter stays when the items not chosen have vanished: at least ten
  // objects in view for each of the seven asked for, to the end.
  int decoys = 0, shown = 0;
  const std::string decoyLayer = std::string(kItemsPath).substr(0, std::string(kItemsPath).rfind('/')) + "/Decoys/";
  for (const auto& o : dump["objects"])
    if (o["path"].get<std::string>().rfind(decoyLayer, 0) == 0) {
      ++decoys;
      shown += o["active"].get<bool>();
    }
  EXPECT_GE(decoys, 63) << "decoys under " << decoyLayer;
  EXPECT_EQ(shown, decoys) << "every decoy is still in the picture after the play";
  ASSERT_TRUE(game.TapObject("HUD/ScoreDialog/Panel/Next"));
  game.Send("wait 3");
  dump = game.Dump();
  EXPECT_NE(dump["scene"]["name"], "northAmerica") << "Next leaves the scene";
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, NorthAmericaPlay, ::testing::Values("desktop", "phone"));

}  // namespace
