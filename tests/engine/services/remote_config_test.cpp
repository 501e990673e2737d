#include "engine/services/remote_config.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// A game that waits for the readiness check or the fetch before it reads
// values would hang if the null backend never called back.
TEST(NullRemoteConfig, CallsBackAtOnceAndAnswersFromTheDefaults) {
  LogCapture quiet;
  NullRemoteConfig config;
  std::optional<bool> ready, fetched;
  config.CheckReady([&](bool r) { ready = r; });
  config.Fetch(std::chrono::hours(12), [&](bool f) { fetched = f; });
  EXPECT_EQ(ready, false) << "the readiness callback must run, with not ready";
  EXPECT_EQ(fetched, false) << "the fetch callback must run, with failure";
  EXPECT_FALSE(config.Activate());
  EXPECT_EQ(config.LastFetchTime(), std::nullopt);

  config.SetDefaults({{"hint_seconds", "30"}, {"shop", "on"}});
  config.SetDefaults({{"hint_seconds", "45"}});
  EXPECT_EQ(config.GetString("hint_seconds"), "45");
  EXPECT_EQ(config.GetString("shop"), "") << "SetDefaults replaces the earlier defaults";
  EXPECT_EQ(config.GetString("missing"), "");
}

}  // namespace
}  // namespace eng
