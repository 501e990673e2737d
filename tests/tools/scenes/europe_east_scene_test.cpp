// Eastern Europe as the build authors it: a village find scene of at least
// 35 items, the gallery animals among them, whose old key is carried. Found,
// the key fills the first locked slot of the repository at the top left;
// once the play's every item is found it is dragged onto the cottage door at
// the top right, and only then does the score dialog open. Run headless it
// loads without a warning or an error line on every screen, readably, with
// the repository and the door a fingertip wide and clear of the panel; and a
// script that reads only the dump plays it to the score dialog (the stars,
// the completion and the next location unlocked).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "game/scenes/find/game_logic_find.h"
#include "game/scenes/find/pick_item.h"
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

constexpr int kEuropeEast = 6;  // its build index
constexpr const char* kDoor = "HUD/Door";
constexpr const char* kRepository = "HUD/RepositoryPanel";

TEST(EuropeEastAuthored, TheBuildsSceneIsWhatTheToolMakesNow) {
  EXPECT_EQ(testing_support::BuiltSceneFault("europeEast"), "");
}

class EuropeEastScene : public eng::testing::AuthoredFindSceneTest {
 protected:
  EuropeEastScene() : AuthoredFindSceneTest("europeEast") {}
};

// The item count, the gallery animals, one picture per item, and the old
// key as the one carried item, on every fixed list so that every play has a
// door to open.
TEST_F(EuropeEastScene, HoldsTheGalleryAnimalsAndCarriesTheOldKeyOnEveryFixedList) {
  std::set<std::string> pictures, carried;
  int count = 0;
  for (const auto& ref : find->allActiveItems) {
    GameObject* item = ref.get();
    ASSERT_NE(item, nullptr);
    ++count;
    const auto* image = item->GetComponent<eng::UiImage>();
    ASSERT_NE(image, nullptr) << item->name();
    EXPECT_TRUE(pictures.insert(image->pictureName()).second) << image->pictureName() << " is shown twice";
    if (const auto* pick = item->GetComponent<game::PickItem>(); pick && !pick->repoID.empty())
      carried.insert(pick->repoID);
  }
  EXPECT_GE(count, 35);
  for (const char* animal : {"Images/europeEast/hedgehog", "Images/europeEast/rabbit"})
    EXPECT_EQ(pictures.count(animal), 1u) << animal << " is a gallery animal of the place";
  EXPECT_EQ(carried, std::set<std::string>{"old_key"});
  const struct {
    const char* name;
    const game::ItemList& list;
  } lists[] = {{"first", find->firstElements}, {"second", find->secondElements}, {"third", find->thirdElements}};
  for (const auto& l : lists) {
    EXPECT_EQ(l.list.size(), 9u) << "the " << l.name << " play asks for the catalogue's nine";
    bool key = false;
    for (const auto& o : l.list) key = key || (o && o->name() == "old_key");
    EXPECT_TRUE(key) << "the " << l.name << " fixed list holds the old key";
  }
}

// Every carried item and slot in the dump, and the door.
std::vector<const nlohmann::json*> Under(const nlohmann::json& dump, const std::string& prefix) {
  std::vector<const nlohmann::json*> out;
  for (const auto& o : dump["objects"])
    if (o["path"].get<std::string>().rfind(prefix, 0) == 0) out.push_back(&o);
  return out;
}

TEST(EuropeEastRun, LoadsWithoutAWarningOnEveryScreenReadablyWithTheRepositoryAndDoorClearOfThePanel) {
  for (const char* device : {"desktop", "phone", "tablet"}) {
    SCOPED_TRACE(device);
    testing_support::TempDir data;
    const nlohmann::json dump = eng::testing::ExpectCleanFindLoad("europeEast", device, data.path().string(), 9);
    ASSERT_FALSE(dump.is_discarded());
    const nlohmann::json* door = FindObject(dump, kDoor);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ((*door)["waitID"], "old_key");
    EXPECT_FALSE((*door)["served"].get<bool>());
    const float panelTop = (*FindObject(dump, "HUD/GuiPanel"))["rect"][1];
    const float fingertip =
        std::string_view(device) == "desktop" ? 0.0f : 7.0f / 25.4f * (*FindObject(dump, "AppController"))["dpi"].get<float>();
    std::vector<const nlohmann::json*> checked = {door};
    for (int i = 0; i < 3; ++i) checked.push_back(FindObject(dump, std::string(kRepository) + "/Slot" + std::to_string(i)));
    for (const nlohmann::json* o : checked) {
      ASSERT_NE(o, nullptr);
      const auto& r = (*o)["rect"];
      EXPECT_LE(r[1].get<float>() + r[3].get<float>(), panelTop + 0.5f) << (*o)["path"] << " reaches under the panel";
      EXPECT_GE(std::min(r[2].get<float>(), r[3].get<float>()), fingertip) << (*o)["path"] << " is under a fingertip";
    }
  }
}

class EuropeEastPlay : public ::testing::TestWithParam<const char*> {};

// Finds the play's every item by tapping, then drags the key from its slot
// onto the door: the dialog waits for the door, not for the last find.
TEST_P(EuropeEastPlay, EveryItemFoundAndTheKeyCarriedToTheDoorOpensTheScoreDialog) {
  testing_support::TempDir data;
  eng::testing::GameDriver game(std::string("--fresh --fps 20 --scene europeEast --device ") + GetParam() +
                                " --data-dir '" + data.path().string() + "'");
  game.Send("wait 1");
  ASSERT_FALSE(game.Dump().is_discarded()) << "the game should answer with a dump";
  EXPECT_EQ(eng::testing::PlayFindScene(game), 9);
  nlohmann::json dump = game.last();
  const nlohmann::json* dialog = FindObject(dump, "HUD/ScoreDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE((*dialog)["active"].get<bool>()) << "the play ends at the door, not at the last find";
  const nlohmann::json* key = nullptr;
  for (const nlohmann::json* o : Under(dump, kRepository))
    if (o->value("repoID", std::string()) == "old_key") key = o;
  ASSERT_NE(key, nullptr) << "the found key is in the repository";
  EXPECT_TRUE((*key)["draggable"].get<bool>()) << "every item found: carrying has started";
  const nlohmann::json* door = FindObject(dump, kDoor);
  ASSERT_NE(door, nullptr);
  EXPECT_TRUE((*door)["waiting"].get<bool>());
  const auto centre = [](const nlohmann::json& o) {
    const auto& r = o["rect"];
    return std::to_string(r[0].get<float>() + r[2].get<float>() / 2) + " " +
           std::to_string(r[1].get<float>() + r[3].get<float>() / 2);
  };
  game.Send("drag " + centre(*key) + " " + centre(*door) + " 0.6");
  game.Send("wait 4");  // the dialog opens three seconds after the door is served
  dump = game.Dump();
  EXPECT_TRUE((*FindObject(dump, kDoor))["served"].get<bool>()) << "the key stays at the door";
  eng::testing::ExpectWonWithThreeStarsAndMoveOn(game, dump, "europeEast", kEuropeEast,
                                                 std::string_view(GetParam()) == "phone");
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, EuropeEastPlay, ::testing::Values("desktop", "phone"));

}  // namespace
