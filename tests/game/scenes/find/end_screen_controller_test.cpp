// The end screen: the score and stars of time- and point-scored levels,
// levels without parameters, stars that never go down, completions, the
// unlock of the next location, and the replay prompt.
#include "game/scenes/find/end_screen_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/services/analytics.h"
#include "game/core/progress.h"
#include "tests/support/end_scene.h"

namespace game {
namespace {

using eng::StandardEvent;

// Each play follows one order: Enter starts the level, Open shows the dialog and thereby creates
// the controller, and ScoreAndStarsCalculation fills in score and stars. What a play leaves in the
// store stays for the next Finish in the same test unless the test clears it.
class EndScreenTest : public testing_support::EndSceneTest {
 protected:
  // Shows the dialog: the end screen is created.
  EndScreenController* Open() {
    Dialog()->SetActive(true);
    EndScreenController* end = EndScreenController::Instance();
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a pointer. Callers therefore have to cope with null.
    EXPECT_NE(end, nullptr) << "showing the dialog creates the end screen";
    return end;
  }
  // Enters `index`, opens the dialog and scores `value`.
  EndScreenController* Finish(float value, int index = 2) {
    Enter(index);
    EndScreenController* end = Open();
    // If the dialog created no end screen, Open has already recorded the failure; the check keeps
    // it from turning into a crash.
    if (end) end->ScoreAndStarsCalculation(value);
    return end;
  }
  // Anything other than 3 or 2 maps to the one-star picture, so a wrong count of 0 would not show
  // here. The stored star count is compared separately for that reason.
  static const char* Picture(int stars) {
    return stars == 3 ? "UI/threeStars" : stars == 2 ? "UI/twoStars" : "UI/oneStar";
  }
};

TEST_F(EndScreenTest, TimeScoredLevelsScoreTheClockAgainstTheBaseTime) {
  // BaseScore 10000, BaseTime 200: score = 200 / t * 10000 below 200 s;
  // three stars below 66 s, two below 100 s.
  // The dialog also shows the time itself, as the clock did.
  struct Case {
    float seconds;
    int score, stars;
    const char* time;
  };
  // Scores are cut to whole numbers: 200 / 65.9 x 10000 = 30349.01 gives 30349. The stars go by
  // the unrounded seconds, so 65.9 earns three although the dialog shows 01:06, the same text as
  // for 66, which earns two. Half a second is scored as 1 s, giving 2000000 and not 4000000.
  const Case cases[] = {
      {0.5f, 2000000, 3, "00:01"},  // under a second counts as one
      {1, 2000000, 3, "00:01"},     {60, 33333, 3, "01:00"},  {65.9f, 30349, 3, "01:06"},
      {66, 30303, 2, "01:06"},      // 66 is not below 66
      {80, 25000, 2, "01:20"},      {99.9f, 20020, 2, "01:40"},
      {100, 20000, 1, "01:40"},     // 100 is not below 100
      {150, 13333, 1, "02:30"},     {200, 10000, 1, "03:20"},  {250, 10000, 1, "04:10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "finished in " << c.seconds << " s");
    // Stored stars never go down, so without clearing the store the three stars of the first rows
    // would hide the lower counts expected later.
    store.DeleteAll();
    EndScreenController* end = Finish(c.seconds);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->score, c.score);
    EXPECT_EQ(ScoreText(), std::to_string(c.score));
    EXPECT_EQ(TimeText(), c.time);
    EXPECT_EQ(StarsPicture(), Picture(c.stars));
    EXPECT_EQ(Progress::GetStarsForLevel(2), c.stars) << "the stars are stored under the build index";
  }
  EXPECT_EQ(StandardCount(StandardEvent::LevelEnd), 0) << "time-scored levels log no level end";
}

TEST_F(EndScreenTest, PointScoredLevelsStarByThresholdsAndLogTheLevelEnd) {
  // Replaces the level's usual parameters with a BaseScore of 1000, which puts the thresholds at
  // 1400 and 2750 points. The check inside makes sure the end screen asks for the level by its
  // name.
  EndScreenController::levelParametersSource = [](const std::string& name) {
    EXPECT_EQ(name, "northAmerica");
    return LevelParameters(1000, 200, 10, 7);
  };
  // Three stars above 2.75 x BaseScore, two above 1.4 x.
  struct Case {
    float points;
    int score, stars;
  };
  // Both thresholds are strict: 1400 stays at one star and 2750 at two. The comparison uses the
  // points before they are cut to whole numbers, so 1400.5 gives two stars while the score shown
  // is 1400.
  const Case cases[] = {{0, 0, 1},       {1400, 1400, 1}, {1400.5f, 1400, 2}, {2750, 2750, 2},
                        {2751, 2751, 3}, {9000.9f, 9000, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " points");
    store.DeleteAll();
    // Events of the previous row have to go, or the count of exactly one event per play could not
    // be checked.
    analytics.Clear();
    EndScreenController* end = Finish(c.points);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->score, c.score);
    EXPECT_EQ(ScoreText(), std::to_string(c.score));
    EXPECT_EQ(StarsPicture(), Picture(c.stars));
    EXPECT_EQ(Progress::GetStarsForLevel(2), c.stars);

    ASSERT_EQ(analytics.events().size(), 1u);
    const auto& e = analytics.events()[0];
    EXPECT_EQ(e.standard, StandardEvent::LevelEnd);
    // The event carries the whole-number score, the same value the dialog shows, not the raw
    // points.
    const eng::AnalyticsParams expected = {{eng::kParameterLevelName, std::string("northAmerica")},
                                           {eng::kParameterLevel, 2},
                                           {eng::kParameterScore, c.score}};
    EXPECT_EQ(e.params, expected);
  }
}

TEST_F(EndScreenTest, ALevelWithoutParametersScoresMinusOneWithOneStar) {
  // The 42 has no influence here: without parameters there is nothing to scale it by. The score
  // becomes -1, and the level still gets its one star, shown and stored.
  EndScreenController* end = Finish(42, 15);  // "LoadScreen" has no row
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->score, -1);
  EXPECT_EQ(ScoreText(), "-1");
  EXPECT_EQ(StarsPicture(), "UI/oneStar");
  EXPECT_EQ(Progress::GetStarsForLevel(15), 1);
  EXPECT_TRUE(log.Contains("we have no LevelParameters for LevelName = LoadScreen")) << log.Joined();
}

TEST_F(EndScreenTest, StarsNeverGoDownAndThreeStarsCountOnce) {
  // The store is deliberately kept between these three plays, worth 3, 1 and 3 stars, so that each
  // meets the result of the one before.
  Finish(60);
  EXPECT_EQ(Progress::GetStarsForLevel(2), 3);
  Finish(150);
  EXPECT_EQ(StarsPicture(), "UI/oneStar") << "the dialog shows this play's stars";
  EXPECT_EQ(Progress::GetStarsForLevel(2), 3) << "the best stays stored";
  Finish(30);
  // The counter goes up when a level first reaches three stars. The third play reaches them again
  // but finds 3 already stored, so the count stays at 1.
  EXPECT_EQ(pref::AchivMaxStarsLevels.Get(), 1) << "three stars again do not count again";
}

// Showing the dialog is enough to count a completion: nothing is scored in this test. FindGame
// counts per level, while PassedLevelsCount goes up only on a level's first completion.
TEST_F(EndScreenTest, EachCreationCountsACompletionAndTheFirstOnePassesTheLevel) {
  Enter(2);
  EndScreenController* end = Open();
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->sceneBuildIndex, 2);
  EXPECT_EQ(pref::FindGame(2).Get(), 1);
  EXPECT_EQ(pref::PassedLevelsCount.Get(), 1);

  // Entering again brings a fresh scene, so Open creates a second end screen. Showing the old
  // dialog once more would not count as another play.
  Enter(2);
  Open();
  EXPECT_EQ(pref::FindGame(2).Get(), 2);
  EXPECT_EQ(pref::PassedLevelsCount.Get(), 1) << "a second completion passes no new level";

  Enter(5);
  Open();
  EXPECT_EQ(pref::FindGame(5).Get(), 1);
  EXPECT_EQ(pref::FindGame(2).Get(), 2);
  EXPECT_EQ(pref::PassedLevelsCount.Get(), 2);
}

TEST_F(EndScreenTest, FinishingUnlocksTheLevelAfterTheOneChosenLast) {
  struct Case {
    int lastPlayed, maxPlayed;  // -1: absent
    int expected;
  };
  // The result is the larger of the stored maximum and the last played level plus one: 5 and 3
  // give 6, while 5 and 9 keep 9. The level entered is 2 in each row, so the rows with 5 show that
  // the unlock follows LastPlayedLevel and not the open scene.
  const Case cases[] = {{-1, -1, 3},  // fresh: last played 2, max 1
                        {5, 3, 6},    {5, 6, 6},  {5, 9, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "last played " << c.lastPlayed << ", unlocked " << c.maxPlayed);
    store.DeleteAll();
    // Absent values are left unset, not written as -1, so that the preferences' own defaults
    // apply.
    if (c.lastPlayed >= 0) pref::LastPlayedLevel.Set(c.lastPlayed);
    if (c.maxPlayed >= 0) pref::MaxPlayedLevel.Set(c.maxPlayed);
    Enter(2);
    Open();
    EXPECT_EQ(pref::MaxPlayedLevel.Get(), c.expected);
  }
}

TEST_F(EndScreenTest, TheReplayPromptCountsTheItemsFoundAndStillToFind) {
  struct Case {
    const char* what;
    int maxItems;     // -1: never stored
    int foundBefore;  // stored before this play
    bool withPicture;
    bool promptShown, pictureShown;
    const char* text;
  };
  // The prompt needs something left to find. In the first row 13 stored items and one new one make
  // 14, and 20 - 14 leaves 6. With 19 + 1 = 20 nothing is left, and 22 + 1 = 23 would leave a
  // negative number; both count as all found, as does a maximum that was never stored.
  const Case cases[] = {
      {"14 of 20 found", 20, 13, true, true, false,
       "You have found 14 items in this picture so far. Play it again to find the other 6!"},
      {"all found", 20, 19, true, false, true, nullptr},
      {"all found, no picture given", 20, 19, false, false, false, nullptr},
      {"never stored", -1, 3, true, false, true, nullptr},
      {"more counted than the picture holds", 20, 22, true, false, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.DeleteAll();
    if (c.maxItems >= 0) Progress::SetMaxPlayedItemsCountForLevel(2, c.maxItems);
    std::vector<std::string> before;
    for (int i = 0; i < c.foundBefore; ++i) before.push_back("item" + std::to_string(i));
    Progress::SetPlayedItemsForLevel(2, before);

    Enter(2);
    // This play asked for one item found before and one new: the prompt
    // counts after they are saved.
    find()->playedItemsNames = {"item0", "owl"};
    EndScreenController* end = Open();
    ASSERT_NE(end, nullptr);
    // With no picture name the level still counts as complete, but neither the prompt nor the
    // picture may appear.
    if (!c.withPicture) end->endscreenImageSprite.clear();
    end->ScoreAndStarsCalculation(80);

    // Only the owl is new. item0 is already stored and must not be counted a second time.
    EXPECT_EQ(Progress::GetPlayedItemsCountForLevel(2), c.foundBefore + 1) << "this play's items are saved";
    EXPECT_EQ(Message()->activeSelf(), c.promptShown);
    EXPECT_EQ(AllFound()->activeSelf(), c.pictureShown);
    if (c.text) { EXPECT_EQ(MessageText(), c.text); }
    if (c.pictureShown) { EXPECT_EQ(AllFound()->GetComponent<eng::UiImage>()->pictureName(), "UI/allFound"); }
  }
}

TEST_F(EndScreenTest, APointScoredSceneWithoutAControllerShowsNoPrompt) {
  EndScreenController::levelParametersSource = [](const std::string&) { return LevelParameters(1000, 200, 10, 7); };
  // A maximum of 20 with nothing found would normally call for the prompt, so its absence is due
  // to the missing controller.
  Progress::SetMaxPlayedItemsCountForLevel(2, 20);
  Enter(2, "");
  EndScreenController* end = Open();
  ASSERT_NE(end, nullptr);
  // Read after the dialog opened and before scoring, so that only a change made by the scoring
  // would be noticed.
  const std::string before = MessageText();
  end->ScoreAndStarsCalculation(3000);
  EXPECT_EQ(MessageText(), before) << "the prompt is left as the scene made it";
  EXPECT_EQ(end->score, 3000);
  EXPECT_EQ(StarsPicture(), "UI/threeStars");
}

}  // namespace
}  // namespace game
