/*
 * Drives the ads manager inside a small test world and checks what it does with interstitials,
 * rewarded videos and the scene move that waits on them. The fixture installs fake services and a
 * remote value table, then loads the launch scene, which creates the manager and the controller
 * together. A test asks for an ad, runs frames so that the network's answers reach the manager,
 * shows the ad and ends it. Results are read from captured log lines, recorded analytics events
 * and the controller's state, so the point at which the log is cleared matters.
 */
#include "game/ads/ads_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/services/analytics.h"
#include "engine/services/local_ads.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/ui/register.h"
#include "game/core/app_controller.h"
#include "game/core/progress.h"
#include "game/register.h"
#include "tests/support/fake_device.h"
#include "tests/support/memory_assets.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using namespace std::chrono_literals;
using Tier = ADsManager::Tier;

// An index into the build list set in SetUp: 0 is Launch, 1 MainMenu, 2 northAmerica, 3 arctic, 4
// LoadScreen. Reordering that list changes what this number loads.
constexpr int kFirstLocation = 2;

// The controller with the ads manager on its object, our ad network
// answering at once (or from its own thread), and two stand-in locations
// between the menu and the final story.
class ADsManagerTest : public eng::testing::WorldTest {
  public:
  // Services, the remote hook and the scene files must all be in place before scene 0 loads,
  // because that load creates the components that use them. The log and the analytics are cleared
  // last, so tests count only what happens after startup.
  void SetUp() override {
    WorldTest::SetUp();
    eng::RegisterEngineComponents();
    RegisterGameComponents();
    eng::Services::SetPrefs(&store);
    eng::Services::SetAnalytics(&analytics);
    eng::Services::SetDevice(&device);
    // SetUp runs after the whole fixture is constructed, so this virtual call reaches a derived
    // fixture's network and that network already exists.
    eng::Services::SetAds(&Service());
    // The table is searched on every call, so a test can change or erase an entry halfway and the
    // next lookup sees it. A missing key gives nullopt, not an empty string.
    AppController::remoteValueForTests = [this](const std::string& key) -> std::optional<std::string> {
      auto it = remote.find(key);
      if (it == remote.end()) return std::nullopt;
      return it->second;
    };
    world().scenes().SetBuildList({{"Launch", "scenes/Launch"},
                                   {"MainMenu", "scenes/MainMenu"},
                                   {"northAmerica", "scenes/loc"},
                                   {"arctic", "scenes/loc"},
                                   {"LoadScreen", "scenes/loc"}});
    assets.files["scenes/Launch"] = R"(<scene><object name="Managers">
        <component type="ADsManager"/><component type="AppController"/></object></scene>)";
    assets.files["scenes/MainMenu"] = "<scene/>";
    assets.files["scenes/loc"] = "<scene/>";
    ASSERT_TRUE(world().scenes().LoadSceneNow(0));
    Frames(4);  // the first rewarded request waits three fixed steps
    // The tests still find the Managers object after this load, so it has to survive a scene
    // change.
    ASSERT_TRUE(world().scenes().LoadSceneNow(kFirstLocation));
    log.Clear();
    analytics.Clear();
  }
  void TearDown() override {
    WorldTest::TearDown();
    // The hook is static and captures this fixture, so it must not outlive it. It goes after the
    // base teardown, which still runs with the hook and the services set.
    AppController::remoteValueForTests = nullptr;
    eng::Services::Reset();
  }

  // These forwards are public so that the lambdas in the case tables, which hold just a fixture
  // reference, can call them.
  void Frames(int n) { WorldTest::Frames(n); }
  void Seconds(double s) { WorldTest::Seconds(s); }
  eng::World& world() { return WorldTest::world(); }

  // The ad network the manager meets when it starts.
  virtual eng::Ads& Service() { return network; }

  // Looked up afresh on each call and dereferenced unchecked, so the launch scene must have been
  // loaded.
  ADsManager& ads() { return *world().Find("Managers")->GetComponent<ADsManager>(); }
  AppController& app() { return *AppController::Instance(); }
  // Moves handed back to the controller so far.
  int HandBacks() const {
    // Counts matching log lines since the last log.Clear(), so a test that wants the count for one
    // step clears the log just before it.
    int n = 0;
    for (const auto& line : log.lines())
      if (line.text.find("AppController : helperCallbackLoadLevel") != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> Units() const {
    std::vector<std::string> units;
    // The searched text is 25 characters long, so substr(at + 25) keeps what follows it: a line
    // ending in "InterstitialAd with ID - unit-high" yields "unit-high". Units come out in the
    // order they were requested.
    for (const auto& line : log.lines())
      if (auto at = line.text.find("InterstitialAd with ID - "); at != std::string::npos)
        units.push_back(line.text.substr(at + 25));
    return units;
  }
  // A loaded High interstitial, ready to show.
  void LoadHigh() {
    // The request must get past the pacing check, which the default of "0" scenes between ads
    // allows. The answer is handled in the next frame, hence the Frames(1).
    ads().RequestInterstitialHighAd();
    Frames(1);
    ASSERT_TRUE(ads().isHighInterstitialLoaded) << log.Joined();
  }
  // No latency and no events from another thread, so one frame is enough to see an answer. A fill
  // of 100 answers requests with an ad, a fill of 0 makes them fail.
  static eng::LocalAdsConfig AtOnce(int fill = 100) {
    eng::LocalAdsConfig config;
    config.fillPercent = fill;
    config.latencyMs = 0;
    config.eventsOffMainThread = false;
    return config;
  }

  eng::LogCapture log;
  eng::MemoryPreferenceStore store;
  eng::RecordingAnalytics analytics;
  eng::FakeDevice device;
  eng::LocalAds network{AtOnce()};
  eng::testing::MemoryAssets assets;
  // Defaults that let requests through. The device list mixes separators and has an empty entry,
  // which must be dropped when it is split.
  std::map<std::string, std::string> remote = {{"AdmobAndroidHighID", "unit-high"},
                                               {"AdmobAndroidID", "unit-low"},
                                               {"feature_ScenesBetweenADs", "0"},
                                               {"ADsTestDeviceIDs", "DEV1, DEV2;;DEV3"},
                                               {"AdMobKeywords", "puzzle mystery"}};
};

TEST_F(ADsManagerTest, PacingByScenesPlayedAndTheRemoteValue) {
  struct Case {
    std::string between;
    int played;
    bool requested;
  };
  // A request goes out when the scenes played reach the remote value: with "3", 2 is too few,
  // while 3 and 5 pass. Text that is no number counts as 1, so 0 played is refused and 1 passes.
  const Case cases[] = {
      {"0", 0, true}, {"3", 2, false}, {"3", 3, true}, {"3", 5, true},
      {"many", 0, false},  // not a number: one move between ads
      {"many", 1, true},
  };
  for (const Case& c : cases) {
    remote["feature_ScenesBetweenADs"] = c.between;
    app().SetScenesPlayedFromLastAD(c.played);
    // Drops the previous case's ad, which would otherwise make a refused request look like one
    // that went out.
    ads().CleanUpInterstitialAd();
    ads().RequestInterstitialHighAd();
    // No frame has run since the request, so this tells whether an ad object was created, not
    // whether it has loaded.
    EXPECT_EQ(ads().HasInterstitial(Tier::High), c.requested)
        << "between " << c.between << ", played " << c.played;
  }
}

TEST_F(ADsManagerTest, RequestCarriesTestDevicesKeywordsAndTheTiersUnit) {
  ads().RequestInterstitialHighAd();
  ASSERT_FALSE(network.Requests().empty());
  // Kept as a copy of the newest request, so the checks below don't depend on the network's list.
  const eng::AdRequest request = network.Requests().back();
  EXPECT_EQ(request.testDeviceIds, (std::vector<std::string>{"DEV1", "DEV2", "DEV3"}));
  EXPECT_EQ(request.keywords, (std::vector<std::string>{"puzzle", "mystery"}));
  EXPECT_EQ(Units(), std::vector<std::string>{"unit-high"});
  EXPECT_EQ(analytics.Count("RequestInterstitialHighAd"), 1u);

  // No unit: skipped with a line (no settings here, so no test unit either).
  remote.erase("AdmobAndroidHighID");
  ads().RequestInterstitialHighAd();
  EXPECT_TRUE(log.Contains("adUnitId is empty"));
  // Still the one unit from the first request, so the second never reached the network.
  EXPECT_EQ(Units().size(), 1u);
}

TEST_F(ADsManagerTest, HighFailureFallsBackToLowAndLowFailureStops) {
  // A fill of 0 makes each tier fail in turn, one frame per failure. The two extra frames below
  // leave room for a third request, which must not come.
  network.SetConfig(AtOnce(0));
  remote["feature_ScenesBetweenADs"] = "3";  // Low has no pacing test
  app().SetScenesPlayedFromLastAD(3);
  ads().RequestInterstitialHighAd();
  Frames(1);  // High fails: Low is asked
  Frames(1);  // Low fails: nothing more
  Frames(2);
  EXPECT_EQ(Units(), (std::vector<std::string>{"unit-high", "unit-low"}));
  for (Tier tier : {Tier::Highest, Tier::High, Tier::Low})
    EXPECT_FALSE(ads().HasInterstitial(tier)) << "a failed ad stays behind";

  // With 0 scenes played against 3 required, the highest tier must not even create an ad.
  app().SetScenesPlayedFromLastAD(0);
  remote["feature_ScenesBetweenADs"] = "3";
  ads().RequestInterstitialHighestAd();
  EXPECT_FALSE(ads().HasInterstitial(Tier::Highest)) << "the highest tier is paced like the high one";
}

TEST_F(ADsManagerTest, TheMoveGoesOnWhateverTheAdDoes) {
  struct Case {
    const char* what;
    std::function<void(ADsManagerTest&)> act;
  };
  // Each case ends the open ad in its own way, and all must lead to exactly one hand-back. The 2.5
  // seconds of the unclosed case run past the 2 second timeout set in the loop.
  const Case cases[] = {
      {"closed", [](ADsManagerTest& t) { t.network.CloseInterstitial(); t.Frames(1); }},
      {"closed twice",
       [](ADsManagerTest& t) {
         t.network.CloseInterstitial();
         t.network.CloseInterstitial();
         t.Frames(3);
       }},
      {"never closed", [](ADsManagerTest& t) { t.Seconds(2.5); }},
      {"tapped: the player left for the promoted game",
       [](ADsManagerTest& t) { t.network.LeaveInterstitial(); t.Frames(1); }},
  };
  for (const Case& c : cases) {
    ads().closeTimeoutSeconds = 2.0f;
    LoadHigh();
    log.Clear();
    EXPECT_TRUE(ads().LumoShowInterstitial()) << c.what;
    EXPECT_EQ(HandBacks(), 0) << c.what << ": the move went on before the ad closed";
    EXPECT_TRUE(ads().interstitialOpen());
    // The second call also returns true, meaning the ad still holds the move, so the caller must
    // not move on by itself.
    EXPECT_TRUE(ads().LumoShowInterstitial()) << c.what << ": a second move while the ad is open";
    EXPECT_EQ(HandBacks(), 0) << c.what << ": the second move went on beside the open ad";
    c.act(*this);
    EXPECT_EQ(HandBacks(), 1) << c.what;
    EXPECT_FALSE(ads().interstitialOpen()) << c.what;
    // Longer than the 2 second timeout, so a timer still running after the close would fire here
    // and raise the count to 2.
    Seconds(3.0);  // a timeout left over must not move again
    EXPECT_EQ(HandBacks(), 1) << c.what;
    ASSERT_TRUE(world().scenes().LoadSceneNow(kFirstLocation));
  }
}

TEST_F(ADsManagerTest, AnAdThatCannotBeShownHandsTheMoveBackAtOnce) {
  struct Case {
    const char* reason;
    std::function<void(ADsManagerTest&)> arrange;
  };
  // Each reason is the text expected in the analytics event. Scene 4 is the last in the build
  // list, where no ad is shown even though the network could fill it.
  const Case cases[] = {
      {"AdsNotReady", [](ADsManagerTest& t) { t.network.SetConfig(AtOnce(0)); }},
      {"NoInternetConnection", [](ADsManagerTest& t) { t.device.internetReachable = false; }},
      {"ShowLastDialog", [](ADsManagerTest& t) { ASSERT_TRUE(t.world().scenes().LoadSceneNow(4)); }},
  };
  for (const Case& c : cases) {
    // Undoes what the previous case arranged, so each refusal has a single cause. This must come
    // before arrange, which breaks one of these conditions again.
    device.internetReachable = true;
    network.SetConfig(AtOnce());
    ASSERT_TRUE(world().scenes().LoadSceneNow(kFirstLocation));
    c.arrange(*this);
    ads().RequestInterstitialHighAd();
    Frames(1);
    // Cleared after the request, so the counts below belong to the show alone.
    log.Clear();
    analytics.Clear();
    EXPECT_FALSE(ads().LumoShowInterstitial()) << c.reason;
    // No frame runs between the show and this check: a refused show hands the move back within the
    // call itself and returns false.
    EXPECT_EQ(HandBacks(), 1) << c.reason;
    ASSERT_EQ(analytics.Count("AdsNotShowing"), 1u) << c.reason;
    EXPECT_EQ(std::get<std::string>(analytics.events().back().params.at(0).second), c.reason);
  }
}

TEST_F(ADsManagerTest, TheFifthShowWithoutInternetIsReportedOnce) {
  device.internetReachable = false;
  // Seven calls go two past the fifth, so a report repeated on the sixth or seventh would raise
  // the count above 1.
  for (int i = 0; i < 7; ++i) ads().LumoShowInterstitial();
  EXPECT_EQ(analytics.Count("NoInternetConnectionForAds"), 1u);
  EXPECT_EQ(HandBacks(), 7) << "every refused show must still move on";
}

TEST_F(ADsManagerTest, ShowingResetsTheCountAndOpeningIsLogged) {
  // Starts above 0 so that the reset is visible.
  app().SetScenesPlayedFromLastAD(4);
  LoadHigh();
  ASSERT_TRUE(ads().LumoShowInterstitial());
  Frames(1);
  EXPECT_EQ(app().ScenesPlayedFromLastAD(), 0);
  ASSERT_EQ(analytics.Count("OpenInterstitial"), 1u);
  nlohmann::json entry;
  ads().Describe(entry);
  // The default "" turns a missing key into a failed comparison.
  EXPECT_EQ(entry.value("openAd", ""), "interstitial") << "a script must see the open ad";
}

// Rewards: the type decides what is granted, and only a shown, watched video grants.
TEST_F(ADsManagerTest, RewardsByTypeOnlyAfterAWatchedVideo) {
  struct Case {
    RewardType type;
    bool watch;
  };
  // Each type runs watched and skipped, so a reward given for merely opening the video would show
  // up.
  const Case cases[] = {{RewardType::PreviewHints, true},  {RewardType::PreviewHints, false},
                        {RewardType::HintBonusDay, true},  {RewardType::HintBonusDay, false},
                        {RewardType::Skip, true},          {RewardType::Skip, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(world().scenes().LoadSceneNow(kFirstLocation));
    store.DeleteKey(pref::HintBonusStartTime.key);  // no bonus day running
    // Cases share one player, so the hints are compared as a difference and not as a total.
    const int hintsBefore = app().lumoPlayer().FeaturePreviewHint();
    ads().RequestRewardedVideo();
    ASSERT_TRUE(ads().ShowRewardedVideo(static_cast<int>(c.type)));
    EXPECT_EQ(analytics.Count("OpenReward") > 0, true);
    c.watch ? network.FinishVideo() : network.SkipVideo();
    Frames(1);
    Seconds(1.5);
    const std::string what = std::to_string(static_cast<int>(c.type)) + (c.watch ? " watched" : " skipped");
    // A watched PreviewHints video adds 3 hints. The other five cases must add 0.
    EXPECT_EQ(app().lumoPlayer().FeaturePreviewHint() - hintsBefore,
              c.watch && c.type == RewardType::PreviewHints ? 3 : 0) << what;
    EXPECT_EQ(!app().IsDayEndedForHintBonus(), c.watch && c.type == RewardType::HintBonusDay)
        << what << ": the bonus day runs only after a watched video of its type";
    // The move may be finished or still loading at this point, and either counts as moved.
    const bool moved = world().scenes().activeSceneIndex() != kFirstLocation || app().loadSceneInProgress;
    EXPECT_EQ(moved, c.watch && c.type == RewardType::Skip) << what;
    EXPECT_FALSE(ads().videoOpen()) << what;
    EXPECT_TRUE(network.RewardedVideo().IsLoaded()) << what << ": the next video must be loading";
    // Lets a move started by Skip finish before the next case loads its own scene. The limit of
    // 120 frames keeps a stuck load from hanging the test.
    for (int i = 0; i < 120 && app().loadSceneInProgress; ++i) Frames(1);
  }
}

// A rewarded video whose events the test sends itself, in any order and
// as often as a faulty network might.
class ScriptedVideo final : public eng::RewardedVideoAd {
 public:
  // Loads at once and sends no event, so the manager has to learn of it through IsLoaded.
  void Load(std::string_view, const eng::AdRequest&) override { loaded = true; }
  bool IsLoaded() const override { return loaded; }
  // Showing uses the video up, so a later IsLoaded() of true proves that Load was called again.
  void Show() override { loaded = false; }
  void SetHandler(Handler h) override { handler = std::move(h); }
  // Calls the handler directly, whatever state the video is in. That is what lets a test send
  // events for a video not shown, twice or in the wrong order. Without a handler nothing happens.
  void Send(eng::RewardedVideoEvent event) {
    if (handler) handler(event, {"hint", 1});
  }
  bool loaded = false;
  Handler handler;
};

// Replaces just the rewarded video and passes interstitials on to the null network.
// RewardedVideo() hands out a reference to a member, so this object must outlive its use by the
// manager.
class ScriptedAds final : public eng::Ads {
 public:
  std::unique_ptr<eng::InterstitialAd> CreateInterstitial(std::string unit) override {
    return inner.CreateInterstitial(std::move(unit));
  }
  eng::RewardedVideoAd& RewardedVideo() override { return video; }
  eng::NullAds inner;
  ScriptedVideo video;
};

// Swaps the network through Service(), so the manager meets the scripted one from its start. The
// scripted network is destroyed before the base fixture's members, but TearDown has reset the
// services by then.
class ADsManagerFaultyVideoTest : public ADsManagerTest {
 protected:
  eng::Ads& Service() override { return scripted; }
  ScriptedAds scripted;
};

// A reward is paid once per video, and only if the video was shown, then rewarded, then closed, in
// that order. Type 1 pays 3 hints, so the total must stay at before + 3 from the first proper
// video to the end.
TEST_F(ADsManagerFaultyVideoTest, ARewardIsNeverGrantedTwiceOrForAVideoNotShown) {
  using E = eng::RewardedVideoEvent;
  ScriptedVideo& video = scripted.video;
  const int before = app().lumoPlayer().FeaturePreviewHint();
  // A reward and a close for a video never shown: nothing.
  video.Send(E::Rewarded);
  video.Send(E::Closed);
  Frames(1);
  EXPECT_EQ(app().lumoPlayer().FeaturePreviewHint(), before) << "rewarded for a video not shown";

  ads().RequestRewardedVideo();
  ASSERT_TRUE(ads().ShowRewardedVideo(1));
  EXPECT_TRUE(ads().ShowRewardedVideo(1)) << "a second ask while it plays is the same video";
  // All four events arrive before a frame runs, so the duplicates must be dropped even when they
  // are handled together.
  video.Send(E::Rewarded);
  video.Send(E::Rewarded);
  video.Send(E::Closed);
  video.Send(E::Closed);
  Frames(1);
  EXPECT_EQ(app().lumoPlayer().FeaturePreviewHint(), before + 3) << "one watched video, one reward";
  EXPECT_FALSE(ads().videoOpen());

  // The next video, closed before its reward: nothing, and the reward of
  // the last one is not carried over.
  ads().RequestRewardedVideo();
  ASSERT_TRUE(ads().ShowRewardedVideo(1));
  video.Send(E::Closed);
  video.Send(E::Rewarded);  // too late: the video is gone
  Frames(1);
  EXPECT_EQ(app().lumoPlayer().FeaturePreviewHint(), before + 3);
  EXPECT_TRUE(video.IsLoaded()) << "a closed video must ask for the next";

  // A video that never closes frees the scene after the timeout, unrewarded.
  ads().closeTimeoutSeconds = 2.0f;
  ASSERT_TRUE(ads().ShowRewardedVideo(1));
  // The reward has arrived but no close follows, so it stays unpaid: the timeout ends the video
  // without granting it.
  video.Send(E::Rewarded);
  Seconds(2.5);
  EXPECT_FALSE(ads().videoOpen()) << "a video that never closed still blocks the scene";
  video.Send(E::Closed);  // a late close grants nothing either
  Frames(1);
  EXPECT_EQ(app().lumoPlayer().FeaturePreviewHint(), before + 3);
}

TEST_F(ADsManagerTest, WithoutAVideoTheCallerIsToldAndANewOneIsAsked) {
  // Set after SetUp has loaded the first video, so that one can still be shown and only the next
  // request goes unfilled.
  network.SetConfig(AtOnce(0));
  ASSERT_TRUE(ads().ShowRewardedVideo(1)) << "the first video loads at start";
  network.SkipVideo();
  Frames(1);  // closed: the next one is asked, and does not come
  EXPECT_FALSE(ads().ShowRewardedVideo(1));
  EXPECT_TRUE(log.Contains("Reward based video ad is not ready yet"));
  device.internetReachable = false;
  log.Clear();
  ads().RequestRewardedVideo();
  ads().RequestRewardedVideo();
  EXPECT_TRUE(log.Contains("Network Not Reachable"));
  device.internetReachable = true;
  network.SetConfig(AtOnce(100));
  // No test code asks for a video after the network returns, so the load can only come from the
  // manager's own retry, 30 seconds after a failure.
  Seconds(31);
  EXPECT_TRUE(network.RewardedVideo().IsLoaded()) << "the retry after 30 s must load the video";
}

TEST_F(ADsManagerTest, EventsFromTheNetworksThreadAreHandledOnTheMainThread) {
  eng::LocalAdsConfig config;
  // Only the latency is set. The default of sending events off the main thread stays on, unlike in
  // AtOnce().
  config.latencyMs = 20;
  network.SetConfig(config);
  ads().RequestInterstitialHighAd();
  // Real time, four times the 20 ms latency, and no frame runs meanwhile. The event has arrived by
  // the check below but must wait for the next frame.
  std::this_thread::sleep_for(80ms);
  EXPECT_FALSE(ads().isHighInterstitialLoaded) << "a network thread changed the manager outside a frame";
  Frames(1);
  EXPECT_TRUE(ads().isHighInterstitialLoaded);
  ASSERT_TRUE(ads().LumoShowInterstitial());
  network.CloseInterstitial();
  // The same wait for the close: the hand-back must come from the frame after it, not from the
  // network's thread.
  std::this_thread::sleep_for(80ms);
  EXPECT_EQ(HandBacks(), 0) << "the move went on off the main thread";
  Frames(1);
  EXPECT_EQ(HandBacks(), 1);
}

}  // namespace
}  // namespace game
