/*
 * Tests how TAGsManager answers configuration lookups from built-in defaults and a remote service,
 * and when it asks that service for values. The component starts on a frame and checks whether the
 * service is ready; a yes makes it hand over its defaults and fetch, the finished fetch is
 * activated, and later frames fetch again once the values are too old. Completions arrive on other
 * threads, so ControlledRemoteConfig holds the callbacks until a test releases them. Settings,
 * device and service must be in place before Make() starts the manager. Two tests near the end use
 * the real HTTP service against a local server.
 */
#include "game/core/tags_manager.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/fields.h"
#include "engine/services/device.h"
#include "engine/services/http_remote_config.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "game/register.h"
#include "tests/support/fake_device.h"
#include "tests/support/http_test_server.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using namespace std::chrono_literals;
using SystemClock = std::chrono::system_clock;
using Values = std::map<std::string, std::string>;
using eng::LogCapture;
using eng::LogLevel;

// A remote configuration whose requests wait until the test completes them;
// each completion runs on a thread of its own, as the real service's do.
class ControlledRemoteConfig final : public eng::RemoteConfig {
 public:
  void CheckReady(ReadyCallback onChecked) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // The callback is just queued, so the manager stays in its "not ready yet" state for as long
    // as a test wants; CompleteReady takes it out again.
    readyChecks_.push_back(std::move(onChecked));
  }
  void SetDefaults(const std::map<std::string, std::string>& d) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces the earlier defaults as a whole. The call is counted so that a test can show
    // nothing was handed over too early.
    defaults_ = d;
    ++setDefaultsCalls_;
  }
  void Fetch(std::chrono::seconds maxCacheAge, FetchCallback onDone) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // The age goes into a history that never shrinks, the callback into a queue that CompleteFetch
    // empties. fetchAges().size() is therefore the number of fetches ever started,
    // pendingFetches() the number still in flight.
    fetchAges_.push_back(maxCacheAge);
    fetches_.push_back(std::move(onDone));
  }
  bool Activate() override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted before the early return, so an activation after a failed fetch shows up too,
    // although it changes nothing and answers false.
    ++activations_;
    if (!fetched_) return false;
    // The fetched values replace the active ones as a whole; a key missing from the new set is
    // gone. Resetting fetched_ makes a second call without a new fetch return false.
    active_ = std::move(*fetched_);
    fetched_.reset();
    return true;
  }
  std::optional<SystemClock::time_point> LastFetchTime() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastFetch_;
  }
  std::string GetString(std::string_view key) const override {
    std::lock_guard<std::mutex> lock(mutex_);
    // A key that is active with an empty text is returned as empty and does not fall through to
    // defaults_. When a lookup of such a key still gives the default, that is the manager's doing,
    // not this class's.
    if (auto it = active_.find(std::string(key)); it != active_.end()) return it->second;
    if (auto it = defaults_.find(std::string(key)); it != defaults_.end()) return it->second;
    return "";
  }

  // Answers the oldest readiness check.
  void CompleteReady(bool ready) {
    // The callback is moved out under the lock and called after it is released. It calls back into
    // this object, with SetDefaults and Fetch for instance, and these take the same non-recursive
    // mutex; calling it under the lock would hang.
    ReadyCallback cb;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A fatal failure leaves this function here, before front() is called on an empty queue.
      ASSERT_FALSE(readyChecks_.empty()) << "no readiness check is waiting";
      cb = std::move(readyChecks_.front());
      readyChecks_.pop_front();
    }
    // Joining at once means the callback has run to its end when this returns, so a test can check
    // the effects on the next line without a frame or a wait. It also keeps the captured locals
    // alive long enough.
    std::thread([&] { cb(ready); }).join();
  }
  // Completes the oldest fetch; a successful one brings `values` fetched at `at`.
  void CompleteFetch(bool ok, Values values = {}, SystemClock::time_point at = SystemClock::now()) {
    // `at` defaults to the real clock, which is not the fixture's `now`. A test that depends on
    // the age of the values has to pass its own time.
    FetchCallback cb;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ASSERT_FALSE(fetches_.empty()) << "no fetch is waiting";
      cb = std::move(fetches_.front());
      fetches_.pop_front();
      // The values are stored before the callback runs, because the manager activates from inside
      // it. A failed fetch leaves both the waiting values and the last fetch time as they were.
      if (ok) {
        fetched_ = std::move(values);
        lastFetch_ = at;
      }
    }
    std::thread([&] { cb(ok); }).join();
  }

  size_t pendingFetches() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fetches_.size();
  }
  std::vector<std::chrono::seconds> fetchAges() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fetchAges_;
  }
  int activations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return activations_;
  }
  int setDefaultsCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return setDefaultsCalls_;
  }
  Values defaults() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return defaults_;
  }

 private:
  // Guards all the fields below, which the test thread and the completion threads share; mutable
  // so that the const readers can lock it too.
  mutable std::mutex mutex_;
  std::deque<ReadyCallback> readyChecks_;
  std::deque<FetchCallback> fetches_;
  std::vector<std::chrono::seconds> fetchAges_;
  Values defaults_, active_;
  // Holds a successful fetch until Activate() takes it; nullopt when nothing waits.
  std::optional<Values> fetched_;
  // Stays empty until a fetch succeeds, so after a first failed fetch the manager gets no time
  // from here.
  std::optional<SystemClock::time_point> lastFetch_;
  int activations_ = 0;
  int setDefaultsCalls_ = 0;
};

constexpr const char* kDeviceA = "0123456789ABCDEF0123456789ABCDEF";
constexpr const char* kDeviceB = "FEDCBA9876543210FEDCBA9876543210";

// Builds the settings text, with the flavour as the one part that varies. The ad units have
// different texts for each store and level, so a wrong pick shows in the comparison. There is no
// entry for AmazonUnderground, which is expected to use Amazon's.
std::string SettingsText(const std::string& subPlatform) {
  nlohmann::json j = {
      {"packageId", "com.hiddenatlas.test"},
      {"subPlatform", subPlatform},
      {"adUnits",
       {{"GooglePlay", {{"low", "gp-low"}, {"high", "gp-high"}}},
        {"SamsungGalaxyApps", {{"low", "sg-low"}, {"high", "sg-high"}}},
        {"Amazon", {{"low", "am-low"}, {"high", "am-high"}}}}},
      {"adsTestDeviceIds", {kDeviceA, kDeviceB}},
      {"testAccountId", "123456789012345678901"},
      {"macStoreLink", "https://www.hiddenatlas.example/mac"},
      {"galleryGameIds", {"com.hiddenatlas.one", "com.hiddenatlas.two"}},
      {"promoApplicationIds", {"com.hiddenatlas.one", "com.hiddenatlas.three"}},
  };
  return j.dump();
}

class TagsTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Loaded before the object becomes current, so the manager cannot meet it empty. Later calls
    // of UseSettings reload the same object, and the pointer set below stays good.
    UseSettings("GooglePlay");
    eng::Settings::SetCurrent(&settings);
    device.packageId = "com.hiddenatlas.test";
    eng::Services::SetDevice(&device);
    eng::Services::SetRemoteConfig(&remote);
  }
  void TearDown() override {
    // The base class winds down while the device, the service and the settings are still
    // registered; they are taken away only after it.
    WorldTest::TearDown();
    eng::Services::Reset();
    eng::Settings::SetCurrent(nullptr);
  }

  void UseSettings(const std::string& subPlatform) {
    // A fatal failure in a helper ends the helper, not the test that called it; the test is still
    // marked as failed.
    ASSERT_EQ(settings.LoadFromText(SettingsText(subPlatform), "test settings"), "");
  }
  // The controller's object with the manager, started by one frame.
  TAGsManager* Make() {
    eng::GameObject* o = world().CreateObject("AppController");
    TAGsManager* tags = o->AddComponent<TAGsManager>();
    // The clock is set before the first frame, so the manager never runs on the real time in these
    // tests. After the frame its readiness check waits in the service registered at that moment.
    tags->SetClock([this] { return now; });
    Frames(1);
    return tags;
  }

  LogCapture log;  // the manager logs every lookup
  eng::Settings settings;
  eng::FakeDevice device;
  ControlledRemoteConfig remote;
  // A fixed time, 18250 days after the clock's epoch, so the results do not depend on the day of
  // the run. Tests move it by hand, and the manager sees the change through the lambda given to
  // SetClock.
  SystemClock::time_point now = SystemClock::time_point() + std::chrono::hours(24 * 365 * 50);
};

TEST_F(TagsTest, TheBuiltInDefaultsAreTheGamesValuesAndTheBuildsSettings) {
  TAGsManager* tags = Make();
  struct Case {
    const char* key;
    std::optional<std::string> value;
  };
  // The lists are joined in different ways: the test devices and the promo ids have commas between
  // them, the gallery ids have one after the last as well, and the account id is followed by "; ".
  // nullopt means that there is no default at all, which is not the same as the empty
  // AdMobKeywords.
  const Case cases[] = {
      {"feature_ScenesBetweenADs", "0"},
      {"HintTimeout", "30"},
      {"ADsTestDeviceIDs", std::string(kDeviceA) + "," + kDeviceB},
      {"AdMobKeywords", ""},
      {"feature_ScenesBetweenRateDialog", "5"},
      {"feature_ScenesWithHintDialog", "4"},
      {"feature_ScenesWithPhotoHintDialog", "7"},
      {"feature_PhotoHintGiftCount", "3"},
      {"feature_PhotoHintGiftLevels", "5,14"},
      {"feature_TestID", "123456789012345678901; "},
      {"openAllScenes", "NO"},
      {"promo_startPromoSessionCount", "2"},
      {"promo_sessionsBetweenPromo", "2"},
      {"promo_timeBetweenPromo", "12"},
      {"promo_galleryGameID", "com.hiddenatlas.one,com.hiddenatlas.two,"},
      {"promo_applicationIDForPromo", "com.hiddenatlas.one,com.hiddenatlas.three"},
      {"PreviewHint_InitialCount", "3"},
      {"PreviewHint_DefaultRewards", "0"},
      {"feature_ScenesWithRateDialog", std::nullopt},
      // Not on desktop Linux.
      {"AdmobAndroidID", std::nullopt},
      {"AdmobAndroidHighID", std::nullopt},
      {"feature_RateURL", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tags->GetDefaultValue(c.key), c.value) << "default of '" << c.key << "'";
}

TEST_F(TagsTest, StoreRowsFollowThePlatformAndTheAndroidFlavour) {
  struct Case {
    const char* name;
    eng::PlatformKind platform;
    const char* osName;
    const char* subPlatform;
    std::optional<std::string> low, high, rate;
  };
  const std::string pkg = "com.hiddenatlas.test";
  // The flavour counts on Android alone: the desktop and iOS rows also say GooglePlay and still
  // get no ad units. macOS takes its rating link from the macStoreLink setting; Linux, Windows and
  // iOS have none.
  const Case cases[] = {
      {"Google Play", eng::PlatformKind::Android, "Android", "GooglePlay", "gp-low", "gp-high",
       "market://details?id=" + pkg},
      {"Samsung", eng::PlatformKind::Android, "Android", "SamsungGalaxyApps", "sg-low", "sg-high",
       "https://apps.samsung.com/appquery/appDetail.as?appId=" + pkg},
      {"Amazon", eng::PlatformKind::Android, "Android", "Amazon", "am-low", "am-high", "https://www.amazon.com/gp/mas/dl/android?p=" + pkg},
      {"Amazon Underground", eng::PlatformKind::Android, "Android", "AmazonUnderground", "am-low", "am-high",
       "https://www.amazon.com/gp/mas/dl/android?p=" + pkg},
      {"macOS", eng::PlatformKind::Desktop, "macOS", "GooglePlay", std::nullopt, std::nullopt,
       "https://www.hiddenatlas.example/mac"},
      {"Linux", eng::PlatformKind::Desktop, "Linux", "GooglePlay", std::nullopt, std::nullopt, std::nullopt},
      {"Windows", eng::PlatformKind::Desktop, "Windows", "GooglePlay", std::nullopt, std::nullopt, std::nullopt},
      {"iOS", eng::PlatformKind::IOS, "iOS", "GooglePlay", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Platform, system name and settings are changed before Make(), so that the new manager builds
    // its defaults from this row.
    device.platform = c.platform;
    device.osName = c.osName;
    UseSettings(c.subPlatform);
    TAGsManager* tags = Make();
    EXPECT_EQ(tags->GetDefaultValue("AdmobAndroidID"), c.low);
    EXPECT_EQ(tags->GetDefaultValue("AdmobAndroidHighID"), c.high);
    EXPECT_EQ(tags->GetDefaultValue("feature_RateURL"), c.rate);
    EXPECT_EQ(tags->GetDefaultValue("openAllScenes"), "NO") << "the fixed rows are there on every platform";
    // Removed at once, so the next row does not run with two managers in the world.
    world().DestroyImmediate(tags->gameObject());
  }
}

// Where the game is in its start-up when it asks.
enum class Stage { BeforeReady, Unavailable, ReadyFetching, Fetched, FetchFailed };

// Words for the trace of a failing row.
const char* StageName(Stage s) {
  switch (s) {
    case Stage::BeforeReady: return "before the service is ready";
    case Stage::Unavailable: return "service unavailable";
    case Stage::ReadyFetching: return "ready, fetch in flight";
    case Stage::Fetched: return "fetched";
    case Stage::FetchFailed: return "fetch failed";
  }
  return "?";
}

TEST_F(TagsTest, LookupsAnswerTheRemoteValueElseTheDefaultInEveryStage) {
  // Three kinds of remote value: one that differs from its default, an empty one, and another
  // plain change from 12 to 24. The rate dialog count is left out here and added in the copy
  // below.
  const Values remoteValues = {{"openAllScenes", "YES"}, {"HintTimeout", ""}, {"promo_timeBetweenPromo", "24"}};
  Values withRateDialog = remoteValues;
  withRateDialog["feature_ScenesWithRateDialog"] = "3";
  const Stage all[] = {Stage::BeforeReady, Stage::Unavailable, Stage::ReadyFetching, Stage::Fetched,
                       Stage::FetchFailed};

  struct Case {
    Stage stage;
    // What the service would deliver; it is handed over in the Fetched stage alone. In the other
    // rows it shows that values which have not arrived have no influence.
    const Values* remote;
    const char* key;
    std::optional<std::string> expected;
  };
  std::vector<Case> cases = {
      {Stage::BeforeReady, &remoteValues, "openAllScenes", "NO"},
      {Stage::Unavailable, &remoteValues, "openAllScenes", "NO"},
      {Stage::ReadyFetching, &remoteValues, "openAllScenes", "NO"},
      {Stage::Fetched, &remoteValues, "openAllScenes", "YES"},
      {Stage::FetchFailed, &remoteValues, "openAllScenes", "NO"},
      {Stage::Fetched, &remoteValues, "promo_timeBetweenPromo", "24"},
      // An empty remote value counts as none.
      {Stage::Fetched, &remoteValues, "HintTimeout", "30"},
      {Stage::Fetched, &remoteValues, "noSuchKey", std::nullopt},
      // Only a remote that defines it turns the rate dialog count on.
      {Stage::Fetched, &withRateDialog, "feature_ScenesWithRateDialog", "3"},
      {Stage::ReadyFetching, &withRateDialog, "feature_ScenesWithRateDialog", std::nullopt},
  };
  // Adds a row for each of the five stages: without a remote definition, the rate dialog count has
  // no value at any point of the start-up.
  for (Stage s : all) cases.push_back({s, &remoteValues, "feature_ScenesWithRateDialog", std::nullopt});

  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(StageName(c.stage)) + ", key " + c.key);
    // A service of its own for each row, registered before Make() because the manager turns to it
    // on its first frame. The manager is destroyed at the end of the row, before this local goes
    // out of scope.
    ControlledRemoteConfig service;
    eng::Services::SetRemoteConfig(&service);
    TAGsManager* tags = Make();
    if (c.stage == Stage::Unavailable) service.CompleteReady(false);
    // Relies on the order of the enum: ReadyFetching, Fetched and FetchFailed need a ready
    // service, while BeforeReady and Unavailable come before them and must not get a yes.
    if (c.stage >= Stage::ReadyFetching) service.CompleteReady(true);
    if (c.stage == Stage::Fetched) service.CompleteFetch(true, *c.remote);
    if (c.stage == Stage::FetchFailed) service.CompleteFetch(false);
    Frames(1);
    EXPECT_EQ(tags->getTAGsValue(c.key), c.expected);
    world().DestroyImmediate(tags->gameObject());
  }
}

TEST_F(TagsTest, LookupsWriteTheirTrail) {
  TAGsManager* tags = Make();
  // Drops what the start wrote, so the line counts below belong to one lookup each.
  log.Clear();
  EXPECT_EQ(tags->getTAGsValue("openAllScenes"), "NO");
  // Without fetched values a lookup writes two lines, the reason for using the default and then
  // the result. The count is a fatal check because the lines are indexed next.
  ASSERT_EQ(log.lines().size(), 2u) << log.Joined();
  EXPECT_EQ(log.lines()[0].text, "KESTRIM TAGsManager : TAGs not updated -> load default");
  EXPECT_EQ(log.lines()[1].text, "KESTRIM TAGsManager : _defaultValues | currTAG:key = NO:openAllScenes");

  log.Clear();
  EXPECT_EQ(tags->getTAGsValue("feature_ScenesWithRateDialog"), std::nullopt);
  ASSERT_EQ(log.lines().size(), 2u) << log.Joined();
  EXPECT_EQ(log.lines()[1].text,
            "ERROR : KESTRIM TAGsManager : getTAGsValue - feature_ScenesWithRateDialog - no such key in _defaultValues");

  // No frame is needed in between: both completions have finished when these calls return. From
  // then on a lookup that finds a remote value writes a single line.
  remote.CompleteReady(true);
  remote.CompleteFetch(true, {{"openAllScenes", "YES"}});
  log.Clear();
  EXPECT_EQ(tags->getTAGsValue("openAllScenes"), "YES");
  ASSERT_EQ(log.lines().size(), 1u) << log.Joined();
  EXPECT_EQ(log.lines()[0].text, "KESTRIM TAGsManager : TAGs was loaded | currTAG:key = YES:openAllScenes");
}

TEST_F(TagsTest, AReadyServiceGetsTheDefaultsAndAFetchFromTheServerThatIsActivatedEitherWay) {
  for (bool fetchSucceeds : {true, false}) {
    SCOPED_TRACE(fetchSucceeds ? "fetch succeeds" : "fetch fails");
    ControlledRemoteConfig service;
    eng::Services::SetRemoteConfig(&service);
    TAGsManager* tags = Make();
    EXPECT_FALSE(tags->remoteIsInitialized());
    EXPECT_EQ(service.setDefaultsCalls(), 0) << "nothing reaches the service before it is ready";

    // The handover of the defaults and the start of the fetch happen inside this call, so the
    // checks below run without a frame.
    service.CompleteReady(true);
    EXPECT_TRUE(tags->remoteIsInitialized());
    Values defaults = service.defaults();
    EXPECT_EQ(defaults["openAllScenes"], "NO");
    EXPECT_EQ(defaults["HintTimeout"], "30");
    EXPECT_EQ(defaults.count("feature_ScenesWithRateDialog"), 0u);
    // Whatever was handed to the service must be the manager's own default, so both sources give
    // the same answer when nothing was fetched.
    for (const auto& [key, value] : defaults) EXPECT_EQ(tags->GetDefaultValue(key), value) << key;
    ASSERT_EQ(service.fetchAges(), std::vector<std::chrono::seconds>{0s}) << "one fetch, always from the server";
    EXPECT_FALSE(tags->isConfigFetched());

    Frames(3);
    EXPECT_EQ(service.pendingFetches(), 1u) << "frames while the fetch is in flight start no other";
    service.CompleteFetch(fetchSucceeds, {{"openAllScenes", "YES"}}, now);
    // Activated once even after a failure, and isConfigFetched() is true as well: it tells that a
    // fetch has finished, not that it brought values. In the failing case the lookup therefore
    // still gives "NO".
    EXPECT_EQ(service.activations(), 1);
    EXPECT_TRUE(tags->isConfigFetched());
    EXPECT_EQ(tags->getTAGsValue("openAllScenes"), fetchSucceeds ? "YES" : "NO");
    world().DestroyImmediate(tags->gameObject());
  }
}

TEST_F(TagsTest, AnUnavailableServiceIsOneErrorLineAndTheDefaultsServe) {
  TAGsManager* tags = Make();
  log.Clear();
  remote.CompleteReady(false);
  ASSERT_EQ(log.Count(LogLevel::Error), 1u) << log.Joined();
  EXPECT_TRUE(log.Contains("Unavailable", LogLevel::Error)) << "the line names the status:\n" << log.Joined();
  EXPECT_FALSE(tags->remoteIsInitialized());
  // Further frames must not turn the refusal into a late handover or a fetch.
  Frames(3);
  EXPECT_EQ(remote.setDefaultsCalls(), 0);
  EXPECT_TRUE(remote.fetchAges().empty()) << "an unavailable service is not asked to fetch";
  EXPECT_EQ(tags->getTAGsValue("HintTimeout"), "30");
}

TEST_F(TagsTest, ValuesOlderThanFifteenHoursAreFetchedAgain) {
  struct Check {
    // Measured from `done`, not from the check before, so the rows of a case are points on one
    // time line.
    std::chrono::seconds since;  // after the fetch completed
    size_t fetches;              // fetches started so far
  };
  struct Case {
    const char* name;
    bool fetchSucceeds;
    std::vector<Check> checks;
  };
  // The limit is exclusive: at exactly 15 hours nothing happens, one second later the second fetch
  // starts. At 16 hours the count is still 2, because that second fetch has not been completed and
  // no other may start beside it.
  const Case cases[] = {
      {"after a successful fetch",
       true,
       {{0s, 1}, {1h, 1}, {14h, 1}, {15h, 1}, {15h + 1s, 2}, {16h, 2}}},
      // A failed fetch has no fetch time at the service; the refresh still
      // waits the same interval instead of asking every frame.
      {"after a failed fetch", false, {{0s, 1}, {1h, 1}, {15h, 1}, {15h + 1s, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ControlledRemoteConfig service;
    eng::Services::SetRemoteConfig(&service);
    TAGsManager* tags = Make();
    service.CompleteReady(true);
    SystemClock::time_point done = now;
    // Passing `done` ties the service's fetch time to the test's clock; with the default argument
    // the age would be measured against the real date.
    service.CompleteFetch(c.fetchSucceeds, {{"openAllScenes", "YES"}}, done);
    for (const auto& check : c.checks) {
      now = done + check.since;
      // Two frames, so that a fetch started again on every frame would raise the count beyond the
      // expected one.
      Frames(2);
      EXPECT_EQ(service.fetchAges().size(), check.fetches) << check.since.count() << " s after the fetch";
    }
    EXPECT_FALSE(tags->isConfigFetched()) << "a refresh in flight marks the values as not fetched";
    EXPECT_EQ(service.fetchAges().back(), 0s);
    // Completes the refresh at the moved time, which starts a new interval: the frames after it
    // must not fetch, although the first fetch is more than 15 hours old.
    service.CompleteFetch(true, {{"openAllScenes", "MAYBE"}}, now);
    EXPECT_TRUE(tags->isConfigFetched());
    EXPECT_EQ(tags->getTAGsValue("openAllScenes"), "MAYBE");
    Frames(2);
    EXPECT_EQ(service.pendingFetches(), 0u) << "fresh values wait for the next interval";
    world().DestroyImmediate(tags->gameObject());
    // The clock goes back for the next case, which takes its own `done` from it.
    now = done;
  }
}

TEST_F(TagsTest, CompletionsAfterTheComponentIsGoneAreSafeAndDoNothing) {
  TAGsManager* tags = Make();
  // The readiness callback still sits in the service when its component goes. The frame lets the
  // removal take effect, and the late yes must then reach nobody: no defaults, no fetch.
  world().Destroy(tags->gameObject());
  Frames(1);
  remote.CompleteReady(true);
  EXPECT_EQ(remote.setDefaultsCalls(), 0);
  EXPECT_TRUE(remote.fetchAges().empty());

  // The first check was used up above, so the next CompleteReady answers the new manager's.
  tags = Make();
  remote.CompleteReady(true);
  ASSERT_EQ(remote.pendingFetches(), 1u);
  // Harder than the first half: the callback outlives not just the component but the world around
  // it. It must end without activating, and the test does not touch world() again.
  world_.reset();  // the whole world goes while the fetch is in flight
  remote.CompleteFetch(true, {{"openAllScenes", "YES"}});
  EXPECT_EQ(remote.activations(), 0);
}

TEST_F(TagsTest, TheShippedRemoteDocumentHoldsTheBuiltInDefaults) {
  std::ifstream in(std::string(HA_ASSET_DIR) + "/remote_config.json");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, a missing or broken file gives a discarded value, which is no
  // object, and the check below fails in plain words.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  ASSERT_TRUE(doc.is_object());
  ASSERT_FALSE(doc.empty());
  TAGsManager* tags = Make();
  // Goes through the document's keys, so a default that the document lacks is not reported here.
  // The values have to be strings; get<std::string>() throws on a number or a bool.
  for (const auto& [key, value] : doc.items())
    EXPECT_EQ(tags->GetDefaultValue(key), value.get<std::string>())
        << "the shipped value of '" << key << "' should equal its built-in default";
}

TEST_F(TagsTest, IsKnownToSceneFilesByName) {
  // Scene files name their components by text, so the registry must find this class under exactly
  // this name.
  RegisterGameComponents();
  EXPECT_NE(eng::ComponentRegistry::Get().Find("TAGsManager"), nullptr);
}

// The whole path over a real socket: the game's frames never wait, and
// whatever the server does, the game ends up with values to use.
TEST_F(TagsTest, EndToEndOverHttp) {
  struct Case {
    const char* name;
    int status;
    bool down;
    std::optional<std::string> openAllScenes, hintTimeout, rateDialog;
  };
  // The good document also carries an empty HintTimeout, which gives way to the default of 30. A
  // 500 and a closed port both end in the defaults, with the rate dialog count unset.
  const Case cases[] = {
      {"good document", 200, false, "YES", "30", "2"},
      {"server error", 500, false, "NO", "30", std::nullopt},
      {"server down", 200, true, "NO", "30", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::HttpTestServer server(
        {c.status, R"({"openAllScenes": "YES", "HintTimeout": "", "feature_ScenesWithRateDialog": "2"})"});
    // The "down" row gets a port where nothing listens; the server above exists all the same but
    // is not asked.
    std::string url = c.down ? "http://127.0.0.1:" + std::to_string(testing_support::HttpTestServer::ClosedPort()) + "/"
                             : server.Url();
    eng::HttpRemoteConfigOptions options;
    options.url = url;
    // Shorter than the 5 seconds the loop below allows, so a request that times out still
    // completes before the test gives up.
    options.timeout = 2000ms;
    eng::HttpRemoteConfig service(options);
    eng::Services::SetRemoteConfig(&service);

    TAGsManager* tags = Make();
    auto until = std::chrono::steady_clock::now() + 5s;
    // The answer comes on the service's own thread, so the test plays frames until it is there.
    // The deadline turns a fetch that never completes into a failure instead of a hang.
    while (!tags->isConfigFetched() && std::chrono::steady_clock::now() < until) {
      auto start = std::chrono::steady_clock::now();
      Frames(1);
      EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms) << "a frame waited for the network";
      std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(tags->isConfigFetched()) << log.Joined();
    EXPECT_TRUE(tags->remoteIsInitialized());
    EXPECT_EQ(tags->getTAGsValue("openAllScenes"), c.openAllScenes);
    EXPECT_EQ(tags->getTAGsValue("HintTimeout"), c.hintTimeout);
    EXPECT_EQ(tags->getTAGsValue("feature_ScenesWithRateDialog"), c.rateDialog);
    // The manager goes first, then the global pointer returns to the fixture's service, and only
    // then does the local service end with this pass of the loop.
    world().DestroyImmediate(tags->gameObject());
    eng::Services::SetRemoteConfig(&remote);
  }
}

TEST_F(TagsTest, DestroyingTheComponentDuringARealFetchIsSafe) {
  // The server holds its answer for 20 seconds and the request may take 10, so the fetch is
  // certain to be in flight during the destruction below.
  testing_support::HttpTestServer server({200, R"({"openAllScenes": "YES"})", "application/json", 20000ms});
  eng::HttpRemoteConfigOptions options;
  options.url = server.Url();
  options.timeout = 10000ms;
  auto service = std::make_unique<eng::HttpRemoteConfig>(options);
  eng::Services::SetRemoteConfig(service.get());
  TAGsManager* tags = Make();
  // Waits until the request has reached the server; destroying the manager earlier would test a
  // fetch that had not really begun.
  for (auto until = std::chrono::steady_clock::now() + 5s; server.requests() == 0 && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(5ms);
  ASSERT_EQ(server.requests(), 1) << "the fetch should be waiting on the server";
  world().DestroyImmediate(tags->gameObject());
  Frames(1);
  auto start = std::chrono::steady_clock::now();
  // Unregistered before it is destroyed, so nobody can reach a dead service through Services. The
  // 3 seconds allowed are below both the request's timeout and the server's delay, so the shutdown
  // has to break the request off.
  eng::Services::SetRemoteConfig(nullptr);
  service.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "shutting the service down must not wait out the server";
}

}  // namespace
}  // namespace game
