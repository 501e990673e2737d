/*
 * Drives the local ad service through whole ad lives: a request loads or fails, a loaded ad is
 * shown, and the test plays the user who closes, taps, finishes or skips it. Showing uses an ad
 * up, and the calls that end an ad return false when none of that kind is open. Handlers write
 * what they hear into Heard, whose mutex is needed because events can come from another thread.
 * With the AtOnce settings the events have arrived when the call returns, so those tests read the
 * list directly; the tests with a latency wait or lock first.
 */
#include "engine/services/local_ads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/services/settings.h"

namespace eng {
namespace {

using namespace std::chrono_literals;

// What an ad's handler heard, from whichever thread.
struct Heard {
  std::mutex mutex;
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;

  // Both vectors grow under one lock, so events[i] and threads[i] describe the same call.
  void Add(std::string event) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(std::move(event));
    threads.push_back(std::this_thread::get_id());
  }
  // Waits (up to 2 s) until `count` events came; returns them.
  std::vector<std::string> WaitFor(size_t count) {
    // 400 looks with 5 ms between them make the 2 s. The lock is released before each sleep,
    // otherwise the handler could not add the event being waited for.
    for (int i = 0; i < 400; ++i) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (events.size() >= count) return events;
      }
      std::this_thread::sleep_for(5ms);
    }
    // Time is up: returning what did come lets the caller's comparison show it.
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }
};

const char* Name(InterstitialEvent e) {
  switch (e) {
    case InterstitialEvent::Loaded: return "Loaded";
    case InterstitialEvent::FailedToLoad: return "FailedToLoad";
    case InterstitialEvent::Opened: return "Opened";
    case InterstitialEvent::Closed: return "Closed";
    case InterstitialEvent::LeftApplication: return "LeftApplication";
  }
  // Without this, a value not listed above would run off the end of the function, which is
  // undefined behaviour.
  return "?";
}

// The handler keeps a reference to heard, so heard has to outlive the ad; the tests declare it
// first for that reason. A message is joined to the name, as in "FailedToLoad:Network error".
void Listen(InterstitialAd& ad, Heard& heard) {
  ad.SetHandler([&heard](InterstitialEvent e, std::string_view message) {
    heard.Add(message.empty() ? Name(e) : std::string(Name(e)) + ":" + std::string(message));
  });
}

// Settings under which Load() answers before it returns: no latency, and events on the caller's
// own thread.
LocalAdsConfig AtOnce(int fill = 100) {
  LocalAdsConfig config;
  config.fillPercent = fill;
  config.latencyMs = 0;
  config.eventsOffMainThread = false;
  return config;
}

// The share is spread evenly and not drawn by chance: 50 loads the first and third of four
// requests, 25 just the first. Each request comes from a new ad, so the count has to run across
// all ads of one service.
TEST(LocalAdsTest, FillShareDecidesWhichRequestsLoad) {
  struct Case {
    int fill;
    std::vector<bool> loads;
  };
  const Case cases[] = {
      {100, {true, true, true, true}},
      {0, {false, false, false, false}},
      {50, {true, false, true, false}},
      {25, {true, false, false, false}},
  };
  for (const Case& c : cases) {
    LocalAds ads(AtOnce(c.fill));
    std::vector<bool> got;
    for (size_t i = 0; i < c.loads.size(); ++i) {
      auto ad = ads.CreateInterstitial("unit");
      ad->Load({});
      got.push_back(ad->IsLoaded());
    }
    EXPECT_EQ(got, c.loads) << "fill " << c.fill << "%";
  }
}

TEST(LocalAdsTest, FailedLoadCarriesTheConfiguredMessage) {
  LocalAdsConfig config = AtOnce(0);
  config.failureMessage = "Network error";
  LocalAds ads(config);
  Heard heard;
  auto ad = ads.CreateInterstitial("unit");
  Listen(*ad, heard);
  ad->Load({});
  EXPECT_EQ(heard.events, std::vector<std::string>{"FailedToLoad:Network error"});
  ad->Show();
  EXPECT_FALSE(ads.Showing()) << "a failed ad must not open";
}

TEST(LocalAdsTest, RequestsKeepTheirTestDevicesAndKeywords) {
  LocalAds ads(AtOnce());
  auto ad = ads.CreateInterstitial("unit");
  ad->Load({{"DEV1", "DEV2"}, {"puzzle"}});
  ads.RewardedVideo().Load("video", {{"DEV1"}, {}});
  // Interstitials and videos share one list, in the order of their Load() calls.
  auto requests = ads.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].testDeviceIds, (std::vector<std::string>{"DEV1", "DEV2"}));
  EXPECT_EQ(requests[0].keywords, std::vector<std::string>{"puzzle"});
  EXPECT_EQ(requests[1].testDeviceIds, std::vector<std::string>{"DEV1"});
}

TEST(LocalAdsTest, InterstitialOpensOnceAndEndsByItsCloseButtonOrATapOnIt) {
  struct Case {
    const char* name;
    // The service method that ends the ad, so both endings go through the same checks.
    bool (LocalAds::*end)();
    const char* lastEvent;
  };
  const Case cases[] = {
      {"close button", &LocalAds::CloseInterstitial, "Closed"},
      {"tap on the ad", &LocalAds::LeaveInterstitial, "LeftApplication"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalAds ads(AtOnce());
    Heard heard;
    auto ad = ads.CreateInterstitial("unit-7");
    Listen(*ad, heard);
    EXPECT_FALSE((ads.*c.end)()) << "nothing is open yet";
    ad->Load({});
    ad->Show();
    ASSERT_TRUE(ads.Showing());
    EXPECT_EQ(ads.Showing()->kind, LocalAds::Kind::Interstitial);
    EXPECT_EQ(ads.Showing()->adUnitId, "unit-7");
    EXPECT_FALSE(ad->IsLoaded()) << "a shown ad is used up";
    ad->Show();  // a second show of a used ad does nothing
    EXPECT_TRUE((ads.*c.end)());
    EXPECT_FALSE(ads.CloseInterstitial()) << "the ad ended already";
    EXPECT_FALSE(ads.LeaveInterstitial()) << "the ad ended already";
    EXPECT_FALSE(ads.Showing());
    // Exactly three events: the second Show() and the late attempts to end the ad must add none.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"Loaded", "Opened", c.lastEvent}));
  }
}

TEST(LocalAdsTest, OnlyAFinishedVideoRewards) {
  struct Case {
    bool finish;
    std::vector<std::string> events;
  };
  const Case cases[] = {{true, {"Rewarded:hint", "Closed"}}, {false, {"Closed"}}};
  for (const Case& c : cases) {
    LocalAds ads(AtOnce());
    Heard heard;
    RewardedVideoAd& video = ads.RewardedVideo();
    // Whatever is not Rewarded is recorded as Closed, so an unexpected extra event would still
    // show up in the list. For a finished video the reward must come before the close.
    video.SetHandler([&](RewardedVideoEvent e, const AdReward& reward) {
      heard.Add(e == RewardedVideoEvent::Rewarded ? "Rewarded:" + reward.type : "Closed");
    });
    EXPECT_FALSE(ads.FinishVideo()) << "no video is open";
    video.Load("video", {});
    ASSERT_TRUE(video.IsLoaded());
    video.Show();
    ASSERT_TRUE(ads.Showing());
    EXPECT_EQ(ads.Showing()->kind, LocalAds::Kind::RewardedVideo);
    EXPECT_TRUE(c.finish ? ads.FinishVideo() : ads.SkipVideo());
    EXPECT_FALSE(ads.FinishVideo()) << "a video ends once";
    EXPECT_EQ(heard.events, c.events) << (c.finish ? "finished" : "skipped");
  }
}

TEST(LocalAdsTest, EventsComeOffTheCallersThreadAfterTheLatency) {
  LocalAdsConfig config;
  config.latencyMs = 40;
  LocalAds ads(config);
  Heard heard;
  auto ad = ads.CreateInterstitial("unit");
  Listen(*ad, heard);
  // Taken before Load(), so the span measured below covers the whole latency. steady_clock does
  // not jump when the system time is changed.
  const auto start = std::chrono::steady_clock::now();
  ad->Load({});
  EXPECT_FALSE(ad->IsLoaded()) << "a load takes its latency";
  // The assert also protects threads[0] below, which would not exist if no event had come.
  ASSERT_EQ(heard.WaitFor(1), std::vector<std::string>{"Loaded"});
  EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
  EXPECT_NE(heard.threads[0], std::this_thread::get_id());
}

TEST(LocalAdsTest, DestroyingAnAdDropsItsPendingEvents) {
  LocalAdsConfig config;
  config.latencyMs = 50;
  LocalAds ads(config);
  Heard heard;
  {
    auto ad = ads.CreateInterstitial("unit");
    Listen(*ad, heard);
    ad->Load({});
  }  // gone before its answer
  // Twice the 50 ms latency, so an event that was still on its way would have arrived by now.
  std::this_thread::sleep_for(100ms);
  std::lock_guard<std::mutex> lock(heard.mutex);
  EXPECT_TRUE(heard.events.empty()) << "an event reached a destroyed ad's handler";
}

// A value out of range is replaced by the default and not moved to the nearest limit: a latency of
// -5 becomes 300, where clamping would give 0. A wrong type and a missing key end the same way.
TEST(LocalAdsTest, SettingsOutsideTheirRangeFallBackToDefaults) {
  struct Case {
    const char* json;
    int fill;
    int latency;
  };
  const Case cases[] = {
      {R"({"localAds": {"fillPercent": 40, "latencyMs": 10}})", 40, 10},
      {R"({"localAds": {"fillPercent": 140, "latencyMs": -5}})", 100, 300},
      {R"({"localAds": {"fillPercent": "all"}})", 100, 300},
      {R"({})", 100, 300},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.LoadFromText(c.json, "test");
    LocalAdsConfig config = LocalAdsConfig::FromSettings(settings);
    EXPECT_EQ(config.fillPercent, c.fill) << c.json;
    EXPECT_EQ(config.latencyMs, c.latency) << c.json;
  }
}

}  // namespace
}  // namespace eng
