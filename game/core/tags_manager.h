// Remote feature values: tunable strings by key, from the remote
// configuration service, with a built-in default for every key.
//
// Lookups never wait: before the service is ready, and for keys it has no
// (or an empty) value for, the built-in default answers. The service's
// readiness check and fetches complete on its own threads and only set the
// two flags below.
#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"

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

  bool remoteIsInitialized() const { return remoteIsInitialized_; }
  bool isConfigFetched() const { return isConfigFetched_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  std::map<std::string, std::string> _defaultValues;
  std::atomic<bool> remoteIsInitialized_{false};
  std::atomic<bool> isConfigFetched_{false};
};

}  // namespace game
