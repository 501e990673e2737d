// The difference scene's controller: which prepared set a play takes by
// how often the scene was finished, a tap on either twin finding the pair,
// the counter down to the win, the record of finishes, the hint's markers,
// and a scene that stays winnable when its data falls short.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "tests/support/difference_scene.h"

namespace game::testing {
namespace {

// Three sets of six of the 20 pairs, the right objects of each.
const std::vector<std::vector<int>> kSets = {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}, {12, 13, 14, 15, 16, 17}};

struct PlayCase {
  const char* play;
  int finishesBefore;  // -1: never stored
  size_t set;          // the set it takes
};

class DifferenceSets : public DifferenceSceneTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(DifferenceSets, APlayTakesItsSetByHowOftenTheSceneWasFinished) {
  const PlayCase c = GetParam();
  // A negative count writes nothing, so the first play runs on a missing key and not on a stored
  // 0. The count has to be in place before OpenDifference, because the set is already chosen when
  // that returns.
  if (c.finishesBefore >= 0) pref::DifferenceSceneFinishes("arctic").Set(c.finishesBefore);
  OpenDifference(DifferenceScene(Range(0, 20), kSets));
  EXPECT_EQ(Pairs(difference()->selectedElementsRight), kSets[c.set]) << c.play << " play";
  EXPECT_EQ(Pairs(difference()->selectedElementsLeft), kSets[c.set]) << "the twins, in the same order";
  // All 20 pairs are checked on both sides, not just the chosen six. The other 14 still stand in
  // the pictures and must not react, or a tap on one would count as a find.
  for (int pair = 0; pair < 20; ++pair) {
    const bool chosen = std::count(kSets[c.set].begin(), kSets[c.set].end(), pair) > 0;
    EXPECT_EQ(Tappable("Left", pair), chosen) << "left p" << pair;
    EXPECT_EQ(Tappable("Right", pair), chosen) << "right p" << pair;
  }
  EXPECT_EQ(difference()->countDiff, kArcticDifferences);
  EXPECT_EQ(Text("Hud/Counter"), "6 differences");
}

// The third and fourth plays both start from 2, because the stored count stops there, so every
// play from the third on takes the last set. The lambda turns `play` into the test name's suffix,
// so each value must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Plays, DifferenceSets,
                         ::testing::Values(PlayCase{"first", -1, 0}, PlayCase{"second", 1, 1},
                                           PlayCase{"third", 2, 2}, PlayCase{"fourth", 2, 2}),
                         [](const auto& played) { return std::string(played.param.play); });

TEST_F(DifferenceSceneTest, ATapOnEitherTwinFindsBothAndCountsDown) {
  struct Case {
    const char* tapped;
    bool right;
  };
  for (const Case c : {Case{"left", false}, Case{"right", true}}) {
    SCOPED_TRACE(c.tapped);
    // The scene is opened again for each side, so the second case also starts with six pairs and a
    // score of 0. Without that its first find could not leave exactly 5 and 1000.
    OpenDifference(DifferenceScene(Range(0, 20), kSets));
    Tap(Centre(2, c.right));
    EXPECT_FALSE(Tappable("Left", 2)) << "the left twin is found";
    EXPECT_FALSE(Tappable("Right", 2)) << "the right twin is found";
    EXPECT_EQ(Pairs(difference()->selectedElementsRight), (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(Pairs(difference()->selectedElementsLeft), (std::vector<int>{0, 1, 3, 4, 5}));
    for (const char* side : {"Left", "Right"}) {
      eng::GameObject* layer = world().Find(std::string("Level/") + side + "/Differences");
      ASSERT_NE(layer, nullptr);
      eng::GameObject* circle = layer->Find("FoundCircle");
      ASSERT_NE(circle, nullptr) << "a circle over the find in the " << side << " picture";
      EXPECT_EQ(circle->rect().sizeDelta(), eng::Vec2(70, 70)) << "the object's size and 10 more";
    }
    EXPECT_EQ(Text("Hud/Counter"), "5 differences");
    EXPECT_EQ(timer()->Score(), 1000);
    EXPECT_EQ(sounds()->played.back(), "found");
    // The twin of a found pair takes no second find.
    Tap(Centre(2, !c.right));
    // Were the second twin still live, the counter would drop to 4 for one pair and the play would
    // end with a difference unfound.
    EXPECT_EQ(difference()->countDiff, 5);
    EXPECT_EQ(timer()->Score(), 1000);
  }
}

TEST_F(DifferenceSceneTest, TheLastFindWinsAndTheFinishesCountUpToTwo) {
  struct Case {
    int before, after;
  };
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 2}}) {
    SCOPED_TRACE(c.before);
    pref::DifferenceSceneFinishes("arctic").Set(c.before);
    // Preferences outlive a reopened scene, so both are written anew for each case. Without this
    // reset the rate count would read 2 and 3 in the later cases instead of 1.
    pref::PlayedLevelsRateCount.Set(0);
    OpenDifference(DifferenceScene(Range(0, 20), kSets));
    // The ids are copied before the first tap, since each find takes its pair out of the
    // controller's list. They also differ by case: finishes of 0, 1 and 2 select the first, second
    // and third set.
    const std::vector<int> chosen = Pairs(difference()->selectedElementsRight);
    // Even positions are tapped in the right picture and odd ones in the left, so the countdown
    // mixes both sides. Writing `i + 1 < size` leaves the last pair for later and cannot wrap
    // round as `size - 1` would on an empty list.
    for (size_t i = 0; i + 1 < chosen.size(); ++i) Tap(Centre(chosen[i], i % 2 == 0));
    EXPECT_EQ(Text("Hud/Counter"), "1 differences") << "the key of one left, untranslated here";
    EXPECT_FALSE(world().Find("Hud/Dialog")) << "the end screen waits for the last";
    Tap(Centre(chosen.back(), true));
    EXPECT_EQ(difference()->countDiff, 0);
    EXPECT_EQ(Text("Hud/Counter"), "Well done!");
    EXPECT_NE(world().Find("Hud/Dialog"), nullptr) << "the end screen opens";
    EXPECT_EQ(pref::DifferenceSceneFinishes("arctic").Get(), c.after);
    EXPECT_EQ(pref::PlayedLevelsRateCount.Get(), 1) << "counted towards the rate prompt once";
  }
}

TEST_F(DifferenceSceneTest, ASetObjectWithoutATwinIsLeftOutAndThePlayFilledUp) {
  // "stray" stands in the right picture only, first in the first set.
  const std::string stray = R"(<object name="stray" anchors="0 0 0 0" pivot="0 0" pos="500 650" size="60 60">
      <component type="Image"/><component type="Button" interactable="false"/><component type="PickDifferenceItem"/></object>)";
  // The first set has six entries, stray and pairs 0 to 4. Dropping stray leaves five, so one more
  // must be drawn from pairs 5 to 19.
  OpenDifference(DifferenceScene(Range(0, 20), {{0, 1, 2, 3, 4}}, stray, "Level/Right/Differences/stray"));
  const auto warnings = Warnings("stray");
  ASSERT_EQ(warnings.size(), 1u) << "one line names the entry";
  EXPECT_NE(warnings[0].find("no twin"), std::string::npos) << warnings[0];
  const std::vector<int> chosen = Pairs(difference()->selectedElementsRight);
  ASSERT_EQ(chosen.size(), 6u) << "filled up to what the level asks for";
  // Only the first five are compared by value, because the sixth is random. The left list and the
  // taps below then prove that the drawn pair works as well as a listed one.
  EXPECT_EQ(std::vector<int>(chosen.begin(), chosen.begin() + 5), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Pairs(difference()->selectedElementsLeft), chosen) << "the twins of the ones drawn by chance too";
  for (int pair : chosen) Tap(Centre(pair, false));
  EXPECT_EQ(difference()->countDiff, 0) << "the play is won";
}

TEST_F(DifferenceSceneTest, PicturesWithFewerPairsThanTheLevelAsksForAreStillWon) {
  // The set already names every pair in the pictures, so nothing is left to fill up from. The
  // target has to drop from 6 to 3, or the counter could never reach 0.
  OpenDifference(DifferenceScene(Range(0, 3), {{0, 1, 2}}));
  EXPECT_EQ(difference()->countDiff, 3);
  EXPECT_EQ(Text("Hud/Counter"), "3 differences");
  EXPECT_EQ(Warnings("asks for 6").size(), 1u);
  for (int pair : {0, 1, 2}) Tap(Centre(pair, true));
  EXPECT_NE(world().Find("Hud/Dialog"), nullptr) << "the end screen opens";
}

TEST_F(DifferenceSceneTest, TheHintMarksOneRemainingDifferenceInBothPicturesForThreeSeconds) {
  OpenDifference(DifferenceScene(Range(0, 20), kSets));
  // Five finds leave p5 as the only candidate, which makes the hint's choice certain and lets the
  // test name the exact spot.
  for (int pair : {0, 1, 2, 3, 4}) Tap(Centre(pair, false));
  difference()->DifferenceHint();
  ASSERT_TRUE(difference()->rightOval && difference()->leftOval);
  EXPECT_EQ(difference()->rightOval->parent(), world().Find("Level/Right/Differences"));
  EXPECT_EQ(difference()->leftOval->parent(), world().Find("Level/Left/Differences"));
  // Only p5 is left: both markers stand over its centre.
  for (const auto* oval : {difference()->leftOval.get(), difference()->rightOval.get()}) {
    eng::Vec3 c[4];
    oval->rect().GetWorldCorners(c);
    // Corners 0 and 2 lie on a diagonal, so their midpoint is the marker's centre whatever its
    // pivot or size.
    const eng::Vec2 centre{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    const eng::Vec2 want = Centre(5, oval == difference()->rightOval.get());
    EXPECT_NEAR(centre.x, want.x, 0.5f);
    EXPECT_NEAR(centre.y, want.y, 0.5f);
  }
  Wait(2.9);
  EXPECT_TRUE(difference()->rightOval) << "still shown before three seconds";
  Wait(0.2);
  EXPECT_FALSE(difference()->rightOval);
  EXPECT_FALSE(difference()->leftOval);
}

}  // namespace
}  // namespace game::testing
