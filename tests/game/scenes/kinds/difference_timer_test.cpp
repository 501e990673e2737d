// The difference scene's score: the multiplier grows with quick finds and
// falls back when its window runs out; a burst of wrong taps costs 2000
// points (never below 0) and blacks the screen out, unless the score
// dialog is open or counting is off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scenes/find/end_screen_controller.h"
#include "tests/support/difference_scene.h"

namespace game::testing {
namespace {

class DifferenceScore : public DifferenceSceneTest {
 protected:
  void SetUp() override {
    DifferenceSceneTest::SetUp();
    OpenDifference(DifferenceScene(Range(0, 20), {Range(0, 6)}));
  }
  // A tap on the empty right half of the left picture: a miss.
  void Miss() { Tap({600, 680}); }
};

TEST_F(DifferenceScore, QuickFindsGrowTheMultiplierAndASlowOneStartsAgain) {
  struct Find {
    int pair;
    double after;  // seconds since the find before
    int points;
    const char* multiplier;  // shown after the find
  };
  const std::vector<Find> finds = {{0, 0, 1000, "x2"}, {1, 1, 2000, "x3"}, {2, 1, 3000, "x4"},
                                   {3, 3.7, 1000, "x2"}};  // past 5 / 1.4 s: the multiplier fell back
  int total = 0;
  for (const Find& f : finds) {
    SCOPED_TRACE(f.pair);
    Wait(f.after);
    Tap(Centre(f.pair, true));
    total += f.points;
    EXPECT_EQ(timer()->Score(), total) << "worth " << f.points;
    EXPECT_EQ(Text("Hud/ScoreBox/Value"), std::to_string(total));
    EXPECT_EQ(Text("Hud/Multi"), f.multiplier);
  }
  EXPECT_NE(world().Find("Hud/ScoreBox"), nullptr) << "the score shows from the first find";
}

TEST_F(DifferenceScore, TheFirstWindowLastsFiveSeconds) {
  Tap(Centre(0, true));
  Wait(4.9);
  EXPECT_EQ(Text("Hud/Multi"), "x2") << "the window still runs";
  Wait(0.2);
  EXPECT_EQ(Text("Hud/Multi"), "") << "the window ran out";
  Tap(Centre(1, true));
  EXPECT_EQ(timer()->Score(), 2000) << "the second find is worth 1000 again";
}

TEST_F(DifferenceScore, TheFourthCountedMissCostsTwoThousandPointsAndBlacksTheScreenOut) {
  struct Case {
    const char* what;
    int score;     // before the burst
    int taps;      // misses in a row, the first opening the window
    bool penalty;
    int after;
  };
  for (const Case c : {Case{"four taps: three counted", 2500, 4, false, 2500},
                       Case{"five taps", 2500, 5, true, 500}, Case{"never below 0", 1500, 5, true, 0}}) {
    SCOPED_TRACE(c.what);
    OpenDifference(DifferenceScene(Range(0, 20), {Range(0, 6)}));
    app()->SetScoreValue(c.score);
    for (int i = 0; i < c.taps; ++i) Miss();
    EXPECT_EQ(timer()->Score(), c.after);
    EXPECT_EQ(world().Find("Hud/Black") != nullptr, c.penalty);
    EXPECT_EQ(timer()->countBlack, c.penalty ? 1 : 0);
    if (!c.penalty) continue;
    EXPECT_EQ(sounds()->played.back(), "penalty");
    Miss();
    EXPECT_EQ(timer()->countBlack, 1) << "no second penalty in the same window";
    Wait(3.1);
    EXPECT_EQ(world().Find("Hud/Black"), nullptr) << "the screen clears three seconds after the opening tap";
  }
}

TEST_F(DifferenceScore, MissesCostNothingWhileCountingIsOffOrTheScoreDialogIsOpen) {
  {
    timer()->SetIgnoreClickCounting(true);
    for (int i = 0; i < 6; ++i) Miss();
    EXPECT_EQ(timer()->countBlack, 0) << "counting off";
  }
  timer()->SetIgnoreClickCounting(false);
  Wait(3.1);
  eng::GameObject* dialog = world().FindIncludingInactive("Hud/Dialog");
  dialog->AddComponent<EndScreenController>();
  dialog->SetActive(true);
  Step();
  for (int i = 0; i < 6; ++i) Miss();
  EXPECT_EQ(timer()->countBlack, 0) << "the score dialog is open";
  EXPECT_EQ(world().Find("Hud/Black"), nullptr);
}

}  // namespace
}  // namespace game::testing
