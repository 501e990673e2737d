// The find-pair locations as the build authors them, "arctic" and "africa":
// each finished scene hides at least twelve pairs (every picture at an even
// number of places) among its decoys, its gallery animals among them, and
// fixed lists of whole pairs for the first three plays. Run headless, each
// loads without a warning or an error line on every screen, shows its
// texts at a readable size, and a script that reads only the dump plays
// it to the score dialog: stars, the completion and the next location open.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/register.h"
#include "game/core/location_catalogue.h"
#include "game/register.h"
#include "game/scenes/find/game_logic_find_pair.h"
#include "tests/support/find_play.h"
#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace {

using eng::GameObject;

struct Location {
  const char* name;
  int buildIndex;
  std::vector<std::string> animals;  // the gallery's, by picture name
  int pictures;                      // one per pair
};

// Names the location in the test's lines.
void PrintTo(const Location& location, std::ostream* out) { *out << location.name; }

const Location kLocations[] = {{"arctic", 4, {"reindeer", "walrus"}, 15},
                               {"africa", 8, {"giraffe", "flamingo", "lion"}, 16}};

std::string PictureOf(const GameObject* item) {
  const auto* image = item ? item->GetComponent<eng::UiImage>() : nullptr;
  return image ? image->pictureName() : std::string();
}

// How many items show each picture.
std::map<std::string, int> Shown(const game::ItemList& items) {
  std::map<std::string, int> out;
  for (const auto& item : items) ++out[PictureOf(item.get())];
  return out;
}

class PairScene : public eng::testing::WorldTest, public ::testing::WithParamInterface<Location> {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::RegisterEngineComponents();
    game::RegisterGameComponents();
    resources.SetRoots({HA_ASSET_DIR, HA_GENERATED_ASSET_DIR});
    eng::Resources::SetCurrent(&resources);
    eng::LogCapture quiet;
    world().scenes().SetBuildList({{GetParam().name, std::string("scenes/") + GetParam().name}});
    world().scenes().LoadSceneNow(0);
    GameObject* controller = world().FindIncludingInactive("GameController");
    ASSERT_NE(controller, nullptr);
    pair = controller->GetComponent<game::GameLogicFindPair>();
    ASSERT_NE(pair, nullptr) << "the location runs the pair controller";
  }
  void TearDown() override {
    WorldTest::TearDown();
    eng::Resources::SetCurrent(previous);
  }

  eng::Resources resources;
  eng::Resources* previous = eng::Resources::Current();
  game::GameLogicFindPair* pair = nullptr;
};

TEST_P(PairScene, HidesTwelveOrMorePairsWithItsGalleryAnimalsAmongDecoys) {
  // Read before the set-up thins the picture out: the authored lists.
  const GameObject* items = world().FindIncludingInactive(eng::testing::kFindItemsPath);
  ASSERT_NE(items, nullptr);
  game::ItemList all;
  for (size_t i = 0; i < items->childCount(); ++i) all.push_back(items->GetChild(i));
  const std::map<std::string, int> shown = Shown(all);
  int pairs = 0;
  for (const auto& [picture, count] : shown) {
    EXPECT_FALSE(picture.empty());
    EXPECT_EQ(count % 2, 0) << picture << " is shown " << count << " times: one would have no twin";
    EXPECT_TRUE(resources.FindFile(picture, {".svg", ".png"})) << picture;
    pairs += count / 2;
  }
  EXPECT_GE(pairs, 12);
  for (const std::string& animal : GetParam().animals)
    EXPECT_EQ(shown.count("Images/" + std::string(GetParam().name) + "/" + animal), 1u) << animal << " is a pair";

  const int asked = *game::LocationCatalogue::ItemsToFindIn(GetParam().name);
  for (const game::ItemList* list : {&pair->firstElements, &pair->secondElements, &pair->thirdElements}) {
    const std::map<std::string, int> listed = Shown(*list);
    int listedPairs = 0;
    for (const auto& [picture, count] : listed) {
      EXPECT_EQ(count, shown.at(picture)) << picture << ": a fixed list takes every place of a picture";
      listedPairs += count / 2;
    }
    EXPECT_EQ(listedPairs, asked) << "a fixed list holds the pairs a play asks for";
  }
  const GameObject* decoys = world().FindIncludingInactive("LevelCanvas/Scroll View/Viewport/LevelPanel/Decoys");
  ASSERT_NE(decoys, nullptr);
  EXPECT_GE(static_cast<int>(decoys->childCount()) + 2 * asked, 10 * 2 * asked)
      << "ten objects in view for each item asked for, once the others have left";
}

INSTANTIATE_TEST_SUITE_P(Locations, PairScene, ::testing::ValuesIn(kLocations),
                         [](const auto& p) { return std::string(p.param.name); });

// Lines of a run's output at warning level or above.
std::vector<std::string> FaultLines(const std::string& output) {
  std::vector<std::string> faults;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0) faults.push_back(line);
  return faults;
}

// The texts of a dump drawn smaller than 2.5 mm at the screen's density.
std::vector<std::string> SmallTexts(const nlohmann::json& dump, int& looked) {
  float dpi = 0;
  for (const auto& o : dump["objects"])
    if (o.contains("dpi")) dpi = o["dpi"].get<float>();
  std::vector<std::string> small;
  const float wanted = 2.5f / 25.4f * dpi;
  for (const auto& o : dump["objects"]) {
    if (!o["active"].get<bool>() || !o.contains("textPx") || o.value("text", std::string()).empty()) continue;
    ++looked;
    if (o["textPx"].get<float>() < wanted - 0.01f) small.push_back(o["path"].get<std::string>());
  }
  return small;
}

class PairRun : public ::testing::TestWithParam<Location> {};

TEST_P(PairRun, LoadsWithoutAWarningOrAnErrorLineOnEveryScreen) {
  for (const char* device : {"desktop", "phone", "tablet"}) {
    SCOPED_TRACE(device);
    testing_support::TempDir data;
    const eng::testing::RunResult run = eng::testing::RunGame(
        std::string("--headless --fresh --fps 20 --scene ") + GetParam().name + " --script - --device " + device +
            " --data-dir '" + data.path().string() + "'",
        "wait 2\\nquit\\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> faults = FaultLines(run.output);
    std::erase_if(faults, [](const std::string& l) { return l.find("sound device") != std::string::npos; });
    EXPECT_TRUE(faults.empty()) << faults.size() << " fault lines, the first: " << (faults.empty() ? "" : faults[0]);
  }
}

// Plays the location from the dump alone, as a person would: two items of
// one picture, each brought into view and tapped; then the score dialog and
// "Next".
class PairPlay : public ::testing::TestWithParam<std::tuple<Location, const char*>> {};

TEST_P(PairPlay, EveryPairIsFoundByTwoTapsAndTheDialogLeadsOn) {
  const Location& where = std::get<0>(GetParam());
  const std::string index = std::to_string(where.buildIndex);
  testing_support::TempDir data;
  eng::testing::GameDriver game(std::string("--fresh --fps 20 --scene ") + where.name + " --device " +
                                std::get<1>(GetParam()) + " --data-dir '" + data.path().string() + "'");
  game.Send("wait 1");
  nlohmann::json dump = game.Dump();
  ASSERT_FALSE(dump.is_discarded());
  int looked = 0;
  std::vector<std::string> small = SmallTexts(dump, looked);
  EXPECT_GE(looked, 3) << "the task, the score's label and its number";
  EXPECT_TRUE(small.empty()) << small.size() << " small texts, the first: " << (small.empty() ? "" : small[0]);

  const int asked = *game::LocationCatalogue::ItemsToFindIn(where.name);
  EXPECT_EQ(eng::testing::PlayPairScene(game), asked) << "the first play asks for its fixed list's pairs";
  dump = game.last();
  const nlohmann::json* dialog = eng::testing::FindObject(dump, "HUD/ScoreDialog");
  ASSERT_TRUE(dialog && (*dialog)["active"].get<bool>()) << "the score dialog opens once every pair is found";
  const int points = (*eng::testing::PairState(dump))["points"];
  EXPECT_GE(points, 200 * asked) << "every pair scores at least 200";
  EXPECT_EQ((*eng::testing::FindObject(dump, "HUD/ScoreDialog/Panel/Score"))["text"], std::to_string(points));
  small = SmallTexts(dump, looked);
  EXPECT_TRUE(small.empty()) << "in the score dialog: " << (small.empty() ? "" : small[0]);

  const nlohmann::json& prefs = dump["prefs"];
  EXPECT_EQ(prefs.value("FindGame" + index, 0), 1) << "one completion of the location";
  const int stars = prefs.value("Stars_L" + index, 0);
  EXPECT_GE(stars, 2) << "pairs found one after another keep the streak going";
  const char* pictures[] = {"", "Images/UI/star_one", "Images/UI/star_two", "Images/UI/star_three"};
  EXPECT_EQ((*eng::testing::FindObject(dump, "HUD/ScoreDialog/Panel/Stars"))["picture"], pictures[std::min(stars, 3)]);
  EXPECT_EQ(prefs.value("MaxPlayedLevel", 0), where.buildIndex + 1) << "the next location is open";
  // The store counts pictures: the first list's pairs each show their own.
  EXPECT_EQ(prefs.value("PlayedItemsCount_" + index, 0), asked) << prefs.value("PlayedItems_" + index, std::string());
  EXPECT_EQ(prefs.value("MaxPlayedItemsCount_" + index, 0), where.pictures) << "the pictures of the location";
  for (const std::string& animal : where.animals)
    EXPECT_EQ(prefs.value(animal + "_item", 0), 1) << animal << " is recorded for the gallery";

  // Leaving the location the remote values name, the controller offers
  // preview hints for one of our games first.
  constexpr int kPreviewBonusLevel = 7;  // the shipped default of that remote value
  std::string passed;
  ASSERT_TRUE(eng::testing::TapPassingPromotion(game, "HUD/ScoreDialog/Panel/Next", 3, &passed));
  EXPECT_EQ(passed, where.buildIndex - 1 == kPreviewBonusLevel ? "PhotoHintBonusDialog" : "")
      << "expected the preview hints' bonus dialog after level 7 alone";
  dump = game.Dump();
  EXPECT_NE(dump["scene"]["name"], where.name) << "Next leaves the scene";
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Locations, PairRun, ::testing::ValuesIn(kLocations),
                         [](const auto& p) { return std::string(p.param.name); });
INSTANTIATE_TEST_SUITE_P(Screens, PairPlay,
                         ::testing::Combine(::testing::ValuesIn(kLocations), ::testing::Values("desktop", "phone", "tablet")),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param);
                         });

}  // namespace
