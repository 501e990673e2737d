// Remote feature values: tunable strings by key, from the remote
// configuration service, with a built-in default for every key.
//
// Lookups never wait: before the service is ready, and for keys it has no
// (or an empty) value for, the built-in default answers. The service's
// readiness check and fetches complete on its own threads and only set the
// two flags below. The flags live in a state object those completions hold
// by shared pointer, so a completion that arrives after the component is
// gone finds live flags (and then does nothing more).
//
// Values are fetched again once they are older than fifteen hours, counted
// from the later of the service's last successful fetch and this
// component's last completed fetch, so a server that stays down is asked
// again after the same interval rather than every frame.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace eng {
class RemoteConfig;
}

namespace game {

class TAGsManager : public eng::Component {
  HA_COMPONENT(TAGsManager)
 public:
  // Remote keys (the class-wide key fields).
  static constexpr const char* feature_ScenesBetweenADs = "feature_ScenesBetweenADs";
  static constexpr const char* feature_HintTimeout = "HintTimeout";
  static constexpr const char* feature_ADsTestDeviceIDs = "ADsTestDeviceIDs";
  static constexpr const char* feature_AdsAndroidID = "AdmobAndroidID";
  static constexpr const char* feature_AdsAndroidHighID = "AdmobAndroidHighID";
  static constexpr const char* feature_AdsKeywords = "AdMobKeywords";
  static constexpr const char* feature_RateURL = "feature_RateURL";
  static constexpr const char* feature_ScenesBetweenRateDialog = "feature_ScenesBetweenRateDialog";
  static constexpr const char* feature_ScenesWithHintDialog = "feature_ScenesWithHintDialog";
  static constexpr const char* feature_ScenesWithPhotoHintDialog = "feature_ScenesWithPhotoHintDialog";
  static constexpr const char* feature_PhotoHintGiftCount = "feature_PhotoHintGiftCount";
  static constexpr const char* feature_PhotoHintGiftLevels = "feature_PhotoHintGiftLevels";
  static constexpr const char* feature_TestID = "feature_TestID";
  static constexpr const char* openAllScenes = "openAllScenes";
  static constexpr const char* promo_startPromoSessionCount = "promo_startPromoSessionCount";
  static constexpr const char* promo_sessionsBetweenPromo = "promo_sessionsBetweenPromo";
  static constexpr const char* promo_timeBetweenPromo = "promo_timeBetweenPromo";
  static constexpr const char* promo_galleryGameID = "promo_galleryGameID";
  static constexpr const char* promo_applicationIDForPromo = "promo_applicationIDForPromo";
  static constexpr const char* feature_ScenesWithRateDialog = "feature_ScenesWithRateDialog";

  // The value to use for `key`: the remote one when ready and not empty,
  // else the built-in default; nothing when neither exists.
  std::optional<std::string> getTAGsValue(const std::string& key);
  // The built-in default for `key`, or nothing.
  std::optional<std::string> GetDefaultValue(const std::string& key);
  // Fills the built-in defaults (once, when the scene starts).
  void AddDefaultValues();
  // Starts a fetch; when it completes, activates and marks the values fetched.
  void InitializeRemoteComponents();

  bool remoteIsInitialized() const { return state_->remoteIsInitialized; }
  bool isConfigFetched() const { return state_->isConfigFetched; }

  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // Replaces the "now" of the refresh check (tests); nullptr restores the
  // system clock. Set it before the first frame.
  void SetClock(Clock now);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // What the service's threads touch; shared with their pending completions.
  struct SharedState {
    std::atomic<bool> remoteIsInitialized{false};
    std::atomic<bool> isConfigFetched{false};
    std::atomic<bool> detached{false};  // the component is gone: completions stop here
    // When the last fetch completed, in system clock ticks; kNever before.
    static constexpr int64_t kNever = INT64_MIN;
    std::atomic<int64_t> lastFetchDone{kNever};
    std::mutex clockMutex;
    Clock now;
    std::chrono::system_clock::time_point Now();
  };
  // Starts a fetch on `service`; its completion activates and sets the flag.
  static void StartFetch(const std::shared_ptr<SharedState>& state, eng::RemoteConfig& service);

  std::map<std::string, std::string> _defaultValues;
  std::shared_ptr<SharedState> state_ = std::make_shared<SharedState>();
};

}  // namespace game
