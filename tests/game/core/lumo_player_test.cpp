/*
 * Checks how a player's preview hints and fast hint are kept in the preference store. The fixture
 * puts a memory store behind the services, and the player reads and writes through it, so the
 * tests can change a value on one side and look at it on the other. They cover the first grant,
 * the limits of the stock, and when a setting is written and saved.
 */
#include "game/core/lumo_player.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/base/log.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"

namespace game {
namespace {

class LumoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::Services::SetPrefs(&store); }
  // The services hold the address of this fixture's store, so they are reset before the store is
  // destroyed.
  void TearDown() override { eng::Services::Reset(); }
  eng::MemoryPreferenceStore store;
  LumoPlayer player;
};

constexpr int kUnlimited = LumoPlayer::kUnlimitedPreviewHints;
constexpr int kFrom = LumoPlayer::kUnlimitedFrom;

TEST_F(LumoPlayerTest, ANewPlayerOwnsThreePreviewHintsStoredOnFirstRead) {
  EXPECT_FALSE(store.HasKey("PreviewHint"));
  EXPECT_EQ(player.FeaturePreviewHint(), 3);
  EXPECT_EQ(store.GetInt("PreviewHint", -1), 3);
  EXPECT_EQ(store.saveCount(), 1) << "the initial stock is saved at once";
  EXPECT_TRUE(player.initialPreviewHintsGranted);

  // Within one run the initial hints are written only once.
  store.DeleteAll();
  EXPECT_EQ(player.FeaturePreviewHint(), 3);
  EXPECT_FALSE(store.HasKey("PreviewHint"));
}

TEST_F(LumoPlayerTest, AddingAndTakingKeepTheStockWithinItsLimits) {
  struct Case {
    int stock;
    bool add;
    int count;
    int expected;
  };
  // Sums must not overflow: 10 + INT_MAX ends at the unlimited value. INT_MIN + 1 is the lowest
  // count that can be negated in an int, and taking it adds INT_MAX. Taking 1 from kFrom + 5 still
  // leaves more than kFrom, so the result becomes kUnlimited, while kFrom - 1 is an ordinary
  // number again.
  const Case cases[] = {
      {5, true, 3, 8},
      {5, false, 10, 0},                       // never negative
      {0, false, 1, 0},
      {kUnlimited, false, 1, kUnlimited},      // an unlimited stock stays unlimited
      {kUnlimited, true, 5, kUnlimited},
      {kFrom + 5, false, 1, kUnlimited},       // anything from 2^29 up counts as unlimited
      {kFrom, false, 1, kFrom - 1},            // ... until it drops below
      {kFrom - 1, true, 1, kFrom},
      {10, true, INT_MAX, kUnlimited},         // a huge reward must not wrap around
      {kUnlimited, true, INT_MAX, kUnlimited},
      {3, false, INT_MIN + 1, kUnlimited},     // taking a negative count adds
  };
  for (const Case& c : cases) {
    // The stock is written past the player, which works because the player reads the store at each
    // call and keeps no copy of its own.
    store.SetInt("PreviewHint", c.stock);
    eng::LogCapture quiet;
    if (c.add)
      player.AddPreviewHint(c.count);
    else
      player.TakePreviewHint(c.count);
    EXPECT_EQ(player.FeaturePreviewHint(), c.expected)
        << c.stock << (c.add ? " + " : " - ") << c.count;
    EXPECT_EQ(store.GetInt("PreviewHint"), c.expected) << "stored";
  }
}

TEST_F(LumoPlayerTest, SettingsThatChangeNothingWriteNothing) {
  store.SetInt("PreviewHint", 4);
  store.Save();
  const int saves = store.saveCount();
  eng::LogCapture log;
  player.SetFeaturePreviewHint(4);
  // A missing key reads as false, so setting false changes nothing and the key stays absent.
  player.SetFeatureFastHint(false);
  EXPECT_EQ(store.saveCount(), saves);
  EXPECT_FALSE(store.HasKey("FastHint")) << "an unchanged fast hint is not written";
  EXPECT_TRUE(log.lines().empty()) << log.Joined();
}

TEST_F(LumoPlayerTest, TheFastHintIsStoredAsOneOrZeroAndSaved) {
  EXPECT_FALSE(player.FeatureFastHint());
  eng::LogCapture log;
  player.SetFeatureFastHint(true);
  EXPECT_TRUE(player.FeatureFastHint());
  EXPECT_EQ(store.GetInt("FastHint"), 1);
  EXPECT_EQ(store.saveCount(), 1);
  EXPECT_TRUE(log.Contains("LUMO : PlayerPrefs set FastHint to true")) << log.Joined();
  player.SetFeatureFastHint(false);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store.GetInt("FastHint", -1), 0);
  store.SetInt("FastHint", 7);
  EXPECT_TRUE(player.FeatureFastHint()) << "any stored value but 0 means owned";
}

}  // namespace
}  // namespace game
