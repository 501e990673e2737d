// The difference location as the build authors it, played headless by
// scripts that read only the dump: it loads without a warning or an error
// line on every screen; the first play asks for the first prepared set and
// is played to its score dialog (stars, the completion, the next location
// opened), the second play asks for the second set; a burst of wrong taps
// costs points; and every text stays readable on a phone and a tablet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/difference_play.h"
#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"
#include "tests/support/scene_checks.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::testing::Entry;
using eng::testing::GameDriver;

constexpr int kJapanIndex = 12;

// The object names of the differences still to find, sorted.
std::vector<std::string> WaitedNames(const nlohmann::json& dump) {
  std::vector<std::string> names;
  for (const std::string& path : eng::testing::WaitedDifferences(dump)) names.push_back(path.substr(path.rfind('/') + 1));
  std::sort(names.begin(), names.end());
  return names;
}

// A point of the left picture, screen pixels as the script taps them, at
// least 60 pixels from every difference of it: a tap there misses.
std::pair<float, float> BarePoint(const nlohmann::json& dump) {
  const float width = dump["screen"]["width"], height = dump["screen"]["height"];
  const std::string prefix = std::string(eng::testing::kLeftDifferencesPath) + "/";
  for (float y = height * 0.2f; y < height * 0.7f; y += 10)
    for (float x = width * 0.1f; x < width * 0.45f; x += 10) {
      bool clear = true;
      for (const auto& o : dump["objects"]) {
        if (o["path"].get<std::string>().rfind(prefix, 0) != 0) continue;
        const auto& r = o["rect"];
        const float dx = std::max({r[0].get<float>() - x, 0.0f, x - r[0].get<float>() - r[2].get<float>()});
        const float dy = std::max({r[1].get<float>() - y, 0.0f, y - r[1].get<float>() - r[3].get<float>()});
        clear = clear && dx * dx + dy * dy > 60 * 60;
      }
      if (clear) return {x, y};
    }
  ADD_FAILURE() << "no bare spot in the left picture";
  return {width * 0.25f, height * 0.5f};
}

std::string Args(const testing_support::TempDir& data, const char* device) {
  return std::string("--fps 20 --scene japan --device ") + device + " --data-dir '" + data.path().string() + "'";
}

TEST(JapanRun, LoadsWithoutAWarningOrAnErrorLineOnEveryScreen) {
  for (const char* device : {"desktop", "phone", "tablet"}) {
    SCOPED_TRACE(device);
    testing_support::TempDir data;
    const eng::testing::RunResult run = eng::testing::RunGame(
        "--headless --fresh --script - " + Args(data, device), "wait 2\\ndump -\\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> faults = eng::testing::FaultLines(run.output);
    EXPECT_TRUE(faults.empty()) << faults.size() << " fault lines, the first: " << (faults.empty() ? "" : faults[0]);
  }
}

// The first play to its score dialog on the desktop and a phone, then "Next";
// a second play asks for the second set.
class JapanPlay : public ::testing::TestWithParam<const char*> {};

TEST_P(JapanPlay, EveryDifferenceIsFoundInTheRightPictureAndTheDialogLeadsOn) {
  testing_support::TempDir data;
  {
    GameDriver game("--fresh " + Args(data, GetParam()));
    game.Send("wait 1");
    nlohmann::json dump = game.Dump();
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(eng::testing::DifferencesLeft(dump), 8);
    EXPECT_EQ(WaitedNames(dump),
              (std::vector<std::string>{"bird", "fan", "fish", "frog", "kite", "lantern", "sake", "tea"}))
        << "the first play asks for the first set";
    EXPECT_EQ(eng::testing::WaitedDifferences(dump, eng::testing::kLeftDifferencesPath).size(), 8u) << "their twins wait too";
    EXPECT_EQ((*Entry(dump, "HUD/GuiPanel/TextPanel"))["text"], "8 differences");
    EXPECT_EQ(eng::testing::PlayDifferenceScene(game), 8);
    dump = game.last();
    const nlohmann::json* dialog = Entry(dump, "HUD/ScoreDialog");
    ASSERT_TRUE(dialog && (*dialog)["active"].get<bool>()) << "the score dialog opens at the last find";
    EXPECT_EQ((*Entry(dump, "HUD/ScoreDialog/Panel/Stars"))["picture"], "Images/UI/star_three")
        << "found in seconds: three stars";
    EXPECT_EQ((*Entry(dump, "HUD/ScoreDialog/Panel/Time"))["text"], (*Entry(dump, "HUD/Clock"))["text"])
        << "the time scored is the clock's";
    EXPECT_GT(std::stoi((*Entry(dump, "HUD/ScoreBox/Value"))["text"].get<std::string>()), 8000)
        << "quick finds grew the points";
    const nlohmann::json& prefs = dump["prefs"];
    EXPECT_EQ(prefs.value("japan", 0), 1) << "one completion of the difference scene";
    EXPECT_EQ(prefs.value("Stars_L" + std::to_string(kJapanIndex), 0), 3);
    EXPECT_EQ(prefs.value("MaxPlayedLevel", 0), kJapanIndex + 1) << "the next location is open";
    ASSERT_TRUE(game.TapObject("HUD/ScoreDialog/Panel/Next"));
    eng::testing::PassAd(game);  // an ad may stand between the dialog and the next scene
    game.Send("wait 3");
    dump = game.Dump();
    EXPECT_NE(dump["scene"]["name"], "japan") << "Next leaves the scene";
    EXPECT_EQ(game.Finish(), 0);
  }
  GameDriver again(Args(data, GetParam()));
  again.Send("wait 1");
  EXPECT_EQ(WaitedNames(again.Dump()),
            (std::vector<std::string>{"bento", "butterfly", "dolls", "duck", "fox", "koinobori", "umbrella", "wind_chime"}))
      << "the second play asks for the second set";
  EXPECT_EQ(again.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, JapanPlay, ::testing::Values("desktop", "phone"));

// The hint marks one difference still to find in both pictures, at the same
// place of each half, and scrolls both to it.
TEST(JapanHint, MarksOneDifferenceInBothPicturesAndScrollsBothToIt) {
  testing_support::TempDir data;
  GameDriver game("--fresh " + Args(data, "phone"));
  game.Send("wait 1");
  game.Dump();
  ASSERT_TRUE(game.TapObject("HUD/GuiPanel/Hint"));
  game.Send("wait 1.5");
  const nlohmann::json dump = game.Dump();
  const nlohmann::json* left = Entry(dump, std::string(eng::testing::kLeftDifferencesPath) + "/HintLasso");
  const nlohmann::json* right = Entry(dump, std::string(eng::testing::kRightDifferencesPath) + "/HintLasso");
  ASSERT_TRUE(left && right) << "a marker in each picture";
  const float width = dump["screen"]["width"];
  EXPECT_NEAR((*left)["rect"][0].get<float>() + width / 2, (*right)["rect"][0].get<float>(), 1) << "at the same place";
  EXPECT_NEAR((*left)["rect"][1].get<float>(), (*right)["rect"][1].get<float>(), 1);
  // Over a difference still to find, in view in the right half.
  const float x = (*right)["rect"][0].get<float>() + (*right)["rect"][2].get<float>() / 2;
  const float y = (*right)["rect"][1].get<float>() + (*right)["rect"][3].get<float>() / 2;
  EXPECT_GT(x, width / 2);
  EXPECT_LT(x, width);
  bool over = false;
  for (const std::string& path : eng::testing::WaitedDifferences(dump)) {
    const auto& r = (*Entry(dump, path))["rect"];
    over = over || (x > r[0].get<float>() && x < r[0].get<float>() + r[2].get<float>() && y > r[1].get<float>() &&
                    y < r[1].get<float>() + r[3].get<float>());
  }
  EXPECT_TRUE(over) << "the marker circles a difference still to find";
  EXPECT_EQ(game.Finish(), 0);
}

// Every text stays readable on a phone and a tablet: the panel, the score,
// the black screen of a burst of wrong taps, and the score dialog.
class JapanTexts : public ::testing::TestWithParam<const char*> {};

TEST_P(JapanTexts, EveryTextIsAtLeastTwoAndAHalfMillimetresTallAndAMissBurstCostsPoints) {
  testing_support::TempDir data;
  GameDriver game("--fresh " + Args(data, GetParam()));
  game.Send("wait 1");
  nlohmann::json dump = game.Dump();
  ASSERT_FALSE(dump.is_discarded());
  eng::testing::TextSizes sizes = eng::testing::SmallTexts(dump);
  EXPECT_GE(sizes.looked, 3) << "the clock, the counter and the menu";
  EXPECT_TRUE(sizes.small.empty()) << "on the panel:" << eng::testing::Joined(sizes.small);

  // One find, then four misses on a bare spot of the left picture: the
  // find opened the wrong-tap window, so the fourth miss costs points.
  ASSERT_TRUE(game.TapObject(eng::testing::WaitedDifferences(dump).front()));
  game.Send("wait 0.2");
  const auto [x, y] = BarePoint(game.Dump());
  for (int i = 0; i < 4; ++i) {
    game.Send("tap " + std::to_string(x) + " " + std::to_string(y));
    game.Send("wait 0.1");
  }
  dump = game.Dump();
  const nlohmann::json* reason = Entry(dump, "HUD/black/Reason");
  ASSERT_TRUE(reason && (*reason)["active"].get<bool>()) << "the black screen is up with its line";
  EXPECT_EQ((*reason)["text"], "Too many wrong taps: 2000 points off your score");
  EXPECT_EQ((*Entry(dump, "HUD/ScoreBox/Value"))["text"], "0") << "1000 for the find, less 2000, not below 0";
  sizes = eng::testing::SmallTexts(dump);
  EXPECT_TRUE(sizes.small.empty()) << "on the black screen:" << eng::testing::Joined(sizes.small);
  game.Send("wait 3.5");

  eng::testing::PlayDifferenceScene(game);
  dump = game.last();
  sizes = eng::testing::SmallTexts(dump);
  EXPECT_GE(sizes.looked, 7) << "the dialog's title, labels, numbers and buttons";
  EXPECT_TRUE(sizes.small.empty()) << "in the score dialog:" << eng::testing::Joined(sizes.small);
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, JapanTexts, ::testing::Values("phone", "tablet"));

}  // namespace
