/*
 * Pins how saved player progress behaves: what reads give when nothing is stored, which writes are
 * saved at once, which are ignored, and how texts and dates are stored and read back. Progress
 * reaches its storage through eng::Services and its time through Progress::clockForTests, so the
 * fixture swaps both before a test and takes them away after it. The player's own values go
 * through a Progress object with a cache, and a second object stands for the next run, whose cache
 * is empty. Data per location is reached through static functions, so there a change of store is
 * enough.
 */
#include "game/core/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/base/log.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "tests/support/map_file.h"

namespace game {
namespace {

using std::chrono::hours;
using std::chrono::seconds;
using std::chrono::system_clock;

// A fresh in-memory store per test, as on a new device, and a clock the
// test moves by hand.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both hooks are global, so they are set before the test body touches Progress. The clock
    // lambda holds the fixture and reads `now` at the time of the call, so a test moves time by
    // changing the member.
    eng::Services::SetPrefs(&store);
    Progress::clockForTests = [this] { return now; };
  }
  void TearDown() override {
    // The lambda points into this fixture, which is destroyed after the test; left in place, it
    // would read a dead object when the clock is next asked.
    Progress::clockForTests = nullptr;
    eng::Services::Reset();
  }
  eng::MemoryPreferenceStore store;
  Progress progress;
  // 15 January 2024, 10:00 UTC: no daylight-saving change anywhere within a day of it.
  system_clock::time_point now = system_clock::from_time_t(1705312800);
};

TEST_F(ProgressTest, AFreshInstallReadsTheAbsentValues) {
  struct Case {
    const char* what;
    // One return type for the whole table: int, bool and float results convert to double without
    // loss, so a bool of true is expected as 1.
    std::function<double(Progress&)> read;
    double expected;
  };
  // Not every absent value is 0. LastPlayedLevel starts at 2 while LastPlayedGameLevel and
  // MaxPlayedLevel start at 1, and the item maximum of a location is -1, which keeps "nothing
  // stored" apart from a stored maximum of 0.
  const Case cases[] = {
      {"SessionCount", [](Progress& p) { return p.SessionCount(); }, 0},
      {"LastPlayedLevel", [](Progress& p) { return p.LastPlayedLevel(); }, 2},
      {"LastPlayedGameLevel", [](Progress& p) { return p.LastPlayedGameLevel(); }, 1},
      {"MaxPlayedLevel", [](Progress& p) { return p.MaxPlayedLevel(); }, 1},
      {"PlayedLevelsRateCount", [](Progress& p) { return p.PlayedLevelsRateCount(); }, 0},
      {"PlayerRatedGame", [](Progress& p) { return p.PlayerRatedGame(); }, 0},
      {"ScenesPlayedFromLastAD", [](Progress& p) { return p.ScenesPlayedFromLastAD(); }, 0},
      {"IsDayEndedForHintBonus", [](Progress& p) { return p.IsDayEndedForHintBonus(); }, 1},
      {"MusicVolume", [](Progress& p) { return p.MusicVolume(); }, 1},
      {"SoundVolume", [](Progress& p) { return p.SoundVolume(); }, 1},
      {"AchivMaxStarsLevels", [](Progress& p) { return p.AchivMaxStarsLevels(); }, 0},
      {"AchivLevelsWithoutHint", [](Progress& p) { return p.AchivLevelsWithoutHint(); }, 0},
      {"AchivLevelsWithoutBlackScreen", [](Progress& p) { return p.AchivLevelsWithoutBlackScreen(); }, 0},
      {"GetStarsForLevel", [](Progress&) { return Progress::GetStarsForLevel(4); }, 0},
      {"GetMaxPlayedItemsCountForLevel", [](Progress&) { return Progress::GetMaxPlayedItemsCountForLevel(4); }, -1},
      {"GetPlayedItemsCountForLevel", [](Progress&) { return Progress::GetPlayedItemsCountForLevel(4); }, 0},
      {"GetPlayedItemsForLevel size",
       [](Progress&) { return static_cast<double>(Progress::GetPlayedItemsForLevel(4).size()); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(progress), c.expected) << c.what << " on a fresh install";
  EXPECT_TRUE(store.All().empty()) << "reading writes nothing";
}

// Which writes reach the device at once: progress does, settings and the
// hint bonus date wait for the next save.
TEST_F(ProgressTest, EachWriterFollowsItsKeysSaveRule) {
  struct Case {
    // The key as stored, which is not always the property's name: SetSessionCount writes
    // SessionsCount. SetPlayedItemsForLevel writes two keys in one call and so has a row for each.
    const char* key;
    std::function<void(Progress&)> write;
    bool savedAtOnce;
  };
  const Case cases[] = {
      {"SessionsCount", [](Progress& p) { p.SetSessionCount(3); }, true},
      {"LastPlayedLevel", [](Progress& p) { p.SetLastPlayedLevel(5); }, true},
      {"LastPlayedGameLevel", [](Progress& p) { p.SetLastPlayedGameLevel(5); }, true},
      {"MaxPlayedLevel", [](Progress& p) { p.SetMaxPlayedLevel(5); }, true},
      {"PlayedLevelsRateCount", [](Progress& p) { p.SetPlayedLevelsRateCount(2); }, true},
      {"PlayerRatedGame", [](Progress& p) { p.SetPlayerRatedGame(1); }, true},
      {"ScenesPlayedFromLastAD", [](Progress& p) { p.SetScenesPlayedFromLastAD(4); }, true},
      {"AchivMaxStarsLevels", [](Progress& p) { p.SetAchivMaxStarsLevels(1); }, true},
      {"AchivLevelsWithoutHint", [](Progress& p) { p.SetAchivLevelsWithoutHint(1); }, true},
      {"AchivLevelsWithoutBlackScreen", [](Progress& p) { p.SetAchivLevelsWithoutBlackScreen(1); }, true},
      {"Stars_L4", [](Progress&) { Progress::SetStarsForLevel(4, 2); }, true},
      {"MaxPlayedItemsCount_4", [](Progress&) { Progress::SetMaxPlayedItemsCountForLevel(4, 12); }, true},
      {"PlayedItems_4", [](Progress&) { Progress::SetPlayedItemsForLevel(4, {"cat"}); }, true},
      {"PlayedItemsCount_4", [](Progress&) { Progress::SetPlayedItemsForLevel(4, {"cat"}); }, true},
      {"HintBonusStartTime", [](Progress& p) { p.SetIsDayEndedForHintBonus(); }, false},
      {"MusicVolume", [](Progress& p) { p.SetMusicVolume(0.5f); }, false},
      {"SoundVolume", [](Progress& p) { p.SetSoundVolume(0.5f); }, false},
  };
  for (const Case& c : cases) {
    // A store and a Progress of its own for each case: with shared ones, a key saved by an earlier
    // case, or a save that took waiting values along, could decide the result.
    eng::MemoryPreferenceStore fresh;
    eng::Services::SetPrefs(&fresh);
    Progress p;
    eng::LogCapture quiet;
    c.write(p);
    EXPECT_TRUE(fresh.HasKey(c.key)) << c.key << " was not written";
    // HasKey also sees values that still wait, while Saved() holds what a save has written out.
    // The write must show in the first in any case; the second is compared with the row's rule.
    auto saved = fresh.Saved();
    bool inSaved = std::any_of(saved.begin(), saved.end(), [&](const auto& kv) { return kv.first == c.key; });
    EXPECT_EQ(inSaved, c.savedAtOnce)
        << c.key << (c.savedAtOnce ? " should be saved at once" : " should wait for the next save");
  }
}

TEST_F(ProgressTest, GuardedPropertiesIgnoreValuesThatWouldLoseProgress) {
  // The loop tries 1, 0 and a negative number, and 6 must survive each of them in the object. The
  // check of the store afterwards rules out a good cache over a lost value.
  progress.SetLastPlayedLevel(6);
  for (int ignored : {1, 0, -3}) {
    progress.SetLastPlayedLevel(ignored);
    EXPECT_EQ(progress.LastPlayedLevel(), 6) << "setting LastPlayedLevel to " << ignored;
  }
  EXPECT_EQ(store.GetInt("LastPlayedLevel"), 6);

  // This guard compares with the current maximum: after 7, both the equal 7 and the lower 3 leave
  // it alone.
  progress.SetMaxPlayedLevel(7);
  for (int ignored : {7, 3}) {
    progress.SetMaxPlayedLevel(ignored);
    EXPECT_EQ(progress.MaxPlayedLevel(), 7) << "setting MaxPlayedLevel to " << ignored;
  }
  EXPECT_EQ(store.GetInt("MaxPlayedLevel"), 7);

  // A new run writes before it ever reads: the stored progress still wins.
  Progress nextRun;
  // 4 is an ordinary level and this object has not read the 7 yet, so the setter has to consult
  // the store before it compares; going by an empty cache would put 4 over 7.
  nextRun.SetMaxPlayedLevel(4);
  EXPECT_EQ(store.GetInt("MaxPlayedLevel"), 7) << "an unread cache must not let progress go down";
  EXPECT_EQ(nextRun.MaxPlayedLevel(), 7);
}

TEST_F(ProgressTest, VolumesAreCachedClampedAndReadBackInTheNextRun) {
  // 0.25 lies inside the range and is kept as it is; 1.5 is cut to 1. The getters are asked on the
  // object that wrote the values, so they may answer from its cache.
  progress.SetMusicVolume(0.25f);
  progress.SetSoundVolume(1.5f);
  EXPECT_FLOAT_EQ(progress.MusicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(progress.SoundVolume(), 1) << "a volume above 1 is kept at 1";
  progress.SetMusicVolume(-1);
  EXPECT_FLOAT_EQ(progress.MusicVolume(), 0) << "a negative volume is kept at 0, not taken for 'unread'";
  // The new object has nothing cached and must take the volumes from the store. Music reading 0
  // here shows that the clamped value was written, because an absent volume reads as 1.
  Progress nextRun;
  EXPECT_FLOAT_EQ(nextRun.MusicVolume(), 0);
  EXPECT_FLOAT_EQ(nextRun.SoundVolume(), 1);
}

TEST_F(ProgressTest, StarsNeverGoDownAndThreeStarsCountOnce) {
  struct Case {
    const char* what;
    // Results written to location 6 in this order. For 1, 2, 3 the stars climb with them and the
    // achievement counter goes 0, 0, 1; for 3 then 3 it goes 1, 1, since the second three-star
    // result is no new one.
    std::vector<int> results;
    int stars;
    int achievements;
  };
  const Case cases[] = {
      {"3 then 2", {3, 2}, 3, 1},
      {"3 twice", {3, 3}, 3, 1},
      {"1, 2, 3", {1, 2, 3}, 3, 1},
      {"2 then 1", {2, 1}, 2, 0},
      {"0", {0}, 0, 0},
  };
  for (const Case& c : cases) {
    eng::MemoryPreferenceStore fresh;
    // SetStarsForLevel finds the store through Services, so a new store is enough to make location
    // 6 unplayed again for the next row.
    eng::Services::SetPrefs(&fresh);
    for (int r : c.results) Progress::SetStarsForLevel(6, r);
    EXPECT_EQ(Progress::GetStarsForLevel(6), c.stars) << c.what;
    EXPECT_EQ(fresh.GetInt("AchivMaxStarsLevels"), c.achievements) << c.what;
    EXPECT_EQ(Progress::GetStarsForLevel(7), 0) << c.what << ": another location is untouched";
  }
}

TEST_F(ProgressTest, PlayedItemsAddOnlyNewNamesAndKeepTheirOrder) {
  eng::LogCapture log;
  // Each name is stored between commas of its own, so "cat" alone is ",cat,". The second call
  // finds cat present and appends ",dog,,owl,"; the log line names just this addition, while the
  // count rises from 1 to 3.
  Progress::SetPlayedItemsForLevel(3, {"cat"});
  Progress::SetPlayedItemsForLevel(3, {"cat", "dog", "owl"});
  EXPECT_EQ(store.GetString("PlayedItems_3"), ",cat,,dog,,owl,");
  EXPECT_EQ(Progress::GetPlayedItemsCountForLevel(3), 3);
  EXPECT_EQ(Progress::GetPlayedItemsForLevel(3), (std::vector<std::string>{"cat", "dog", "owl"}));
  EXPECT_TRUE(log.Contains("saved played items: ,dog,,owl,")) << log.Joined();

  // Both names are known, so nothing is appended, and their reversed order in the call does not
  // reorder the text.
  Progress::SetPlayedItemsForLevel(3, {"owl", "cat"});
  EXPECT_EQ(store.GetString("PlayedItems_3"), ",cat,,dog,,owl,") << "names already stored change nothing";
  EXPECT_EQ(Progress::GetPlayedItemsCountForLevel(3), 3);

  // Names are checked against what was stored before the call only.
  Progress::SetPlayedItemsForLevel(3, {"bee", "bee"});
  // Neither bee was stored before the call, so both pass the check and are appended: 3 + 2 = 5.
  EXPECT_EQ(store.GetString("PlayedItems_3"), ",cat,,dog,,owl,,bee,,bee,");
  EXPECT_EQ(Progress::GetPlayedItemsCountForLevel(3), 5) << "a name repeated in one call counts each time";
  EXPECT_EQ(Progress::GetPlayedItemsForLevel(3).size(), 5u);
  EXPECT_TRUE(Progress::GetPlayedItemsForLevel(9).empty()) << "another location is untouched";
}

TEST_F(ProgressTest, PlayedItemsReadTheStoredTextWithoutEmptyPieces) {
  struct Case {
    const char* stored;
    std::vector<std::string> names;
  };
  // Cutting ",a,,b," at its commas gives an empty piece, a, an empty piece, b and an empty piece;
  // the empty ones fall out. Text without the outer commas reads the same, and text of commas
  // alone holds no names.
  const Case cases[] = {
      {",a,,b,", {"a", "b"}},
      {"a,b", {"a", "b"}},
      {",,,", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    // The rows overwrite one key, so the read has to go to the store each time; an answer
    // remembered from the row before would fail.
    store.SetString("PlayedItems_5", c.stored);
    EXPECT_EQ(Progress::GetPlayedItemsForLevel(5), c.names) << "stored '" << c.stored << "'";
  }
}

TEST_F(ProgressTest, TheHintBonusDayEndsExactlyTwentyFourHoursAfterItWasSet) {
  EXPECT_TRUE(progress.IsDayEndedForHintBonus()) << "never earned";
  progress.SetIsDayEndedForHintBonus(false);  // the value is ignored
  EXPECT_FALSE(progress.IsDayEndedForHintBonus());
  // Moves the clock 23:59:59 on from the start; the second added below makes exactly 24 hours,
  // which already counts as ended. The limit is inclusive.
  now += hours(24) - seconds(1);
  EXPECT_FALSE(progress.IsDayEndedForHintBonus()) << "one second short of a day";
  now += seconds(1);
  EXPECT_TRUE(progress.IsDayEndedForHintBonus()) << "a full day has passed";
  progress.SetIsDayEndedForHintBonus();
  EXPECT_FALSE(progress.IsDayEndedForHintBonus()) << "setting again starts a new day";
}

TEST_F(ProgressTest, AHintBonusDateThatCannotBeReadCountsAsEndedAndIsReportedOnce) {
  // Written straight into the store, because the setter would leave a date in the readable form.
  // The slashes, the missing seconds and the PM do not fit year-month-day hour:minute:second.
  store.SetString("HintBonusStartTime", "05/01/2024 2:03 PM");
  eng::LogCapture log;
  // Two calls on one object stand for two frames: both answer true, and the second must remember
  // that the warning was given.
  EXPECT_TRUE(progress.IsDayEndedForHintBonus());
  EXPECT_TRUE(progress.IsDayEndedForHintBonus());
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u) << "the hint panel asks every frame: " << log.Joined();
  EXPECT_TRUE(log.Contains("05/01/2024 2:03 PM", eng::LogLevel::Warning)) << log.Joined();
}

TEST(LocalDateTime, RoundTripsToTheSecondAndRefusesOtherShapes) {
  // The text is in local time and so differs between time zones; the test checks its length, 19 as
  // in "2024-05-01 14:03:09", and its separators, but not the full text. Going there and back
  // through one zone has to give the same instant.
  const auto t = system_clock::from_time_t(1714572189);
  const std::string text = FormatLocalDateTime(t);
  EXPECT_EQ(text.size(), 19u) << text;
  EXPECT_EQ(text[4], '-');
  EXPECT_EQ(text[10], ' ');
  EXPECT_EQ(text[13], ':');
  EXPECT_EQ(ParseLocalDateTime(text), t) << text;
  // 700 ms would round up to the next second; getting t back shows that the fraction is cut off.
  EXPECT_EQ(ParseLocalDateTime(FormatLocalDateTime(t + std::chrono::milliseconds(700))), t)
      << "dates keep whole seconds";
  // The texts break the form in different ways: nothing or a word, a date without a time, text
  // after the time, the two halves swapped, month 13, hour 25, and a T where the space belongs.
  for (const char* bad : {"", "yesterday", "2024-05-01", "2024-05-01 14:03:09 tomorrow", "14:03:09 2024-05-01",
                          "2024-13-01 14:03:09", "2024-05-01 25:03:09", "2024-05-01T14:03:09"})
    EXPECT_EQ(ParseLocalDateTime(bad), std::nullopt) << "'" << bad << "'";
}

TEST(LevelsData, EveryLocationHasItsRowAndUnknownNamesGiveMinusOnes) {
  // Items to find of the first thirteen shipped locations, in build order.
  const int itemsToFind[] = {7, 7, 6, 7, 9, 8, 9, 7, 8, 9, 8, 8, 8};
  const std::vector<std::string> locations = eng::testing::SceneListLocations();
  // A shorter scene list would leave part of the table unchecked, because the loop below runs over
  // the locations.
  ASSERT_GE(locations.size(), std::size(itemsToFind));
  EXPECT_EQ(Progress::LevelsData().size(), locations.size()) << "one row per location, no other";
  for (size_t i = 0; i < locations.size(); ++i) {
    const std::string& name = locations[i];
    LevelParameters p = Progress::getLevelParameters(name);
    // A location after the first thirteen has no count here to compare with; its score and time
    // are still checked.
    if (i < std::size(itemsToFind)) { EXPECT_EQ(p.ItemsToFind, itemsToFind[i]) << name; }
    // The base score is worked out in whole numbers, left to right: 6 pairs give 200 * 6 * 5 / 6 =
    // 1000, 7 pairs give 7000 / 6 = 1166. The constructor takes base score, base time, item score
    // and items, so -1 stands for no time and 200 for the points of a pair.
    if (name == "arctic" || name == "africa") {
      // The pair locations score points: 200 a pair, a base of five sixths
      // of a play's pairs at 200 (three stars above 2.75 times it).
      EXPECT_EQ(p, LevelParameters(200 * p.ItemsToFind * 5 / 6, -1, 200, p.ItemsToFind)) << name;
      continue;
    }
    // The remaining locations are the reverse: a fixed base score and a base time of 200, with -1
    // in place of an item score.
    EXPECT_EQ(p.BaseScore, 10000) << name;
    EXPECT_EQ(p.ItemScore, -1) << name;
    EXPECT_EQ(p.BaseTime, 200) << name;
  }

  // Capture starts after the loop, so the one error counted belongs to the unknown name. The
  // lookup still returns a record, and the -1 in all four fields is how a caller can tell it from
  // a real one.
  eng::LogCapture log;
  LevelParameters missing = Progress::getLevelParameters("fake_scene");
  EXPECT_EQ(missing, LevelParameters(-1, -1, -1, -1));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("LUMO AppController : getLevelParameters failed to load params for level \"fake_scene\"",
                           eng::LogLevel::Error))
      << log.Joined();
}

// Four different numbers, so any two arguments swapped would show. All of them are plain ints, and
// the compiler would accept 50 before 200 without a word.
TEST(LevelParametersRecord, TheConstructorTakesTheTimeBeforeTheItemScore) {
  LevelParameters p(10000, 200, 50, 7);
  EXPECT_EQ(p.BaseScore, 10000);
  EXPECT_EQ(p.BaseTime, 200);
  EXPECT_EQ(p.ItemScore, 50);
  EXPECT_EQ(p.ItemsToFind, 7);
}

}  // namespace
}  // namespace game
