#include "game/core/tags_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/services/device.h"
#include "engine/services/remote_config.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "game/core/sub_platform.h"

namespace game {
namespace {

using SystemClock = std::chrono::system_clock;

// The separator goes between items only: "a" and "b" with "," give "a,b", one item stands alone,
// and an empty list gives an empty string.
std::string Join(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

// The settings group holding a flavour's low and high ad units.

// Flavours are tested in the order the stores were added to the game.
std::optional<std::string> AdUnitsOf(AndroidSubPlatform sub) {
  if (sub == AndroidSubPlatform::GooglePlay) return "adUnits.GooglePlay";
  if (sub == AndroidSubPlatform::SamsungGalaxyApps) return "adUnits.SamsungGalaxyApps";
  if (sub == AndroidSubPlatform::Amazon || sub == AndroidSubPlatform::AmazonUnderground) return "adUnits.Amazon";
  return std::nullopt;
}

}  // namespace

// The lock is held while the replacement clock runs, so that function must not call SetClock,
// which takes the same mutex.
SystemClock::time_point TAGsManager::SharedState::Now() {
  std::lock_guard<std::mutex> lock(clockMutex);
  return now ? now() : SystemClock::now();
}

// Completions read the clock through the same state, so a replacement also applies to a fetch
// already under way.
void TAGsManager::SetClock(Clock now) {
  std::lock_guard<std::mutex> lock(state_->clockMutex);
  state_->now = std::move(now);
}

void TAGsManager::AddDefaultValues() {
  const eng::Settings& settings = eng::Settings::Current();
  eng::Device& device = eng::Services::device();
  auto& d = _defaultValues;

  d[feature_ScenesBetweenADs] = "0";
  d[feature_HintTimeout] = "30";
  d[feature_ADsTestDeviceIDs] = Join(settings.GetStringList("adsTestDeviceIds"), ",");
  if (device.Platform() == eng::PlatformKind::Android) {
    const AndroidSubPlatform flavour = CurrentSubPlatform();
    if (auto group = AdUnitsOf(flavour)) {
      d[feature_AdsAndroidID] = settings.GetString(*group + ".low");
      d[feature_AdsAndroidHighID] = settings.GetString(*group + ".high");
      d[feature_RateURL] = StoreAppLink(flavour, device.PackageId());
    }
  } else if (device.Platform() == eng::PlatformKind::Desktop && device.OsName() == "macOS") {
    d[feature_RateURL] = settings.GetString("macStoreLink");
  }
  d[feature_AdsKeywords] = "";
  d[feature_ScenesBetweenRateDialog] = "5";
  d[feature_ScenesWithHintDialog] = "4";
  d[feature_ScenesWithPhotoHintDialog] = "7";
  d[feature_PhotoHintGiftCount] = "3";
  d[feature_PhotoHintGiftLevels] = "5,14";
  d[feature_TestID] = settings.GetString("testAccountId") + "; ";
  d[openAllScenes] = "NO";
  d[promo_startPromoSessionCount] = "2";
  d[promo_sessionsBetweenPromo] = "2";
  d[promo_timeBetweenPromo] = "12";
  std::string gallery;
  for (const auto& id : settings.GetStringList("galleryGameIds")) gallery += id + ",";
  d[promo_galleryGameID] = gallery;
  d[promo_applicationIDForPromo] = Join(settings.GetStringList("promoApplicationIds"), ",");
  d["PreviewHint_InitialCount"] = "3";
  d["PreviewHint_DefaultRewards"] = "0";
  // feature_ScenesWithRateDialog has no default: only the server turns it on.
}

void TAGsManager::Start() {
  AddDefaultValues();

  // The completion runs on the service's thread and may outlive this
  // component: it holds the shared state, a copy of the defaults and the
  // service that calls it, never `this`.
  eng::RemoteConfig& service = eng::Services::remoteConfig();
  service.CheckReady([state = state_, defaults = _defaultValues, &service](bool ready) {
    if (state->detached) return;
    if (ready) {
      state->remoteIsInitialized = true;
      service.SetDefaults(defaults);
      StartFetch(state, service);
    } else {
      eng::LogError("KESTRIM TAGsManager : remote config dependencies are not available (status: Unavailable)");
      // While this stays false, lookups answer from the default map and Update returns at once, so
      // it starts no fetch.
      state->remoteIsInitialized = false;
    }
  });
}

// Neither looks at remoteIsInitialized nor lowers isConfigFetched; Update does both before it
// calls this.
void TAGsManager::InitializeRemoteComponents() { StartFetch(state_, eng::Services::remoteConfig()); }

// Static, so that the readiness completion can call it with the shared state alone, whether or not
// the component still exists.
void TAGsManager::StartFetch(const std::shared_ptr<SharedState>& state, eng::RemoteConfig& service) {
  if (state->detached) return;
  // A cache age of zero: always from the server.
  service.Fetch(std::chrono::seconds(0), [state, &service](bool fetched) {
    if (state->detached) return;
    // A failed fetch activates nothing new but still counts as done, so the
    // game goes on with what it has until the next refresh.
    service.Activate();
    // Kept as a raw tick count so that it fits an atomic; Update rebuilds the time point from the
    // same clock's ticks.
    state->lastFetchDone = state->Now().time_since_epoch().count();
    // Raised after the stamp is stored. In the other order, Update could see the flag with the old
    // stamp still in place and start another fetch at once.
    state->isConfigFetched = true;
    eng::LogDebug("KESTRIM TAGsManager : remote values {}", fetched ? "fetched and activated" : "not fetched");
  });
}

void TAGsManager::Update() {
  SharedState& s = *state_;
  if (!s.remoteIsInitialized || !s.isConfigFetched) return;
  eng::RemoteConfig& service = eng::Services::remoteConfig();
  std::optional<SystemClock::time_point> last = service.LastFetchTime();
  int64_t done = s.lastFetchDone;
  if (done != SharedState::kNever) {
    SystemClock::time_point doneAt{SystemClock::duration(done)};
    // The later time wins: with a last success 20 hours ago and a failed fetch that completed 1
    // hour ago, the age is 1 hour.
    last = last ? std::max(*last, doneAt) : doneAt;
  }
  if (!last) return;
  // Fractional hours, not rounded: 15.5 leaves 12.5 in the test below and starts a fetch, while
  // exactly 15 leaves 12 and does not.
  double hours = std::chrono::duration<double, std::ratio<3600>>(s.Now() - *last).count();
  // The form the live game has always used: fifteen hours in all.
  if (hours - 3 > 12) {
    // Lowered before the fetch starts, so later frames return early until it completes, and a
    // completion that comes at once is not overwritten.
    s.isConfigFetched = false;
    InitializeRemoteComponents();
  }
}

void TAGsManager::OnDestroy() { state_->detached = true; }

std::optional<std::string> TAGsManager::getTAGsValue(const std::string& key) {
  if (!state_->remoteIsInitialized) return GetDefaultValue(key);
  std::optional<std::string> value = eng::Services::remoteConfig().GetString(key);
  if (value->empty()) value = GetDefaultValue(key);
  eng::LogDebug("KESTRIM TAGsManager : TAGs was loaded | currTAG:key = {}:{}", value.value_or(""), key);
  return value;
}

std::optional<std::string> TAGsManager::GetDefaultValue(const std::string& key) {
  eng::LogDebug("KESTRIM TAGsManager : TAGs not updated -> load default");
  // A find rather than operator[], which would insert an empty entry for an unknown key.
  auto it = _defaultValues.find(key);
  if (it == _defaultValues.end()) {
    eng::LogDebug("ERROR : KESTRIM TAGsManager : getTAGsValue - {} - no such key in _defaultValues", key);
    return std::nullopt;
  }
  eng::LogDebug("KESTRIM TAGsManager : _defaultValues | currTAG:key = {}:{}", it->second, key);
  // A default that is an empty string, such as the one for the ad keywords, is still returned as a
  // value, unlike an unknown key.
  return it->second;
}

}  // namespace game
