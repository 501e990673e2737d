// The ads manager: interstitials between scenes and the rewarded video the
// player chooses to watch, on the application controller's object for the
// whole run.
//
// Two promises hold whatever the ad network does: the player's move always
// goes on (every path hands it back to the controller exactly once, and an
// ad that never closes is given up after a timeout), and a reward is
// granted once, only for a video that was shown and watched. The network
// may answer on any thread; its events are queued and handled in the next
// frame on the main thread.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/scene_file.h"
#include "engine/core/routine.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "game/core/interfaces.h"

namespace game {

class AppController;

// The reward asked for with a video (the suggest dialog's own types).
enum class RewardType { HintBonusDay = 0, PreviewHints = 1, Skip = 2 };

class ADsManager : public eng::Component, public AdsManagerApi {
  HA_COMPONENT(ADsManager)
 public:
  enum class Tier { Highest, High, Low };

  // The developers' test interstitial unit ("ads.testAdUnit" of the settings).
  static std::string TEST_AD_UNIT_ID();

  // Scene values: the panel that draws the ads and the developers' test-ads
  // line, made at start as objects of their own that survive scene loads
  // (either may be unset: nothing is made for it).
  eng::TemplateRef AdPanelTemplate;
  eng::TemplateRef TestAdsCheckTemplate;

  static void DeclareFields(eng::FieldList<ADsManager>& f);

  // The panel object made from AdPanelTemplate; nullptr when none was.
  eng::GameObject* adPanelObject() const { return adPanel_.get(); }

  // Seconds a shown interstitial or video may stay open before the move goes on
  // without its closed event ("ads.closeTimeoutSeconds"; tests shorten it).
  float closeTimeoutSeconds = 90.0f;

  // True when an interstitial is being shown; false when the move was
  // handed back at once.
  bool LumoShowInterstitial() override;
  void RequestInterstitialHighAd() override;
  void RequestInterstitialLowAd();
  void RequestInterstitialHighestAd();
  void RequestRewardedVideo() override;
  // False when no video is ready (the caller tells the player).
  bool ShowRewardedVideo(int type) override;
  // Destroys every tier's interstitial and clears the loaded flags.
  void CleanUpInterstitialAd();

  // Splits `tagString` at ",", ";" and " " and adds each piece.
  static void AddTestDevices(eng::AdRequest& builder, std::string_view tagString);
  static void AddKeywords(eng::AdRequest& builder, std::string_view tagString);

  bool isHighestInterstitialLoaded = false;
  bool isHighInterstitialLoaded = false;
  bool isLowInterstitialLoaded = false;
  bool isRewardedVideoWatched = false;
  int currentRewardType = 0;
  int noInternetConnectionCount = 0;

  // Which tier object exists, if any (checks and the dump).
  bool HasInterstitial(Tier tier) const;
  // True from a shown interstitial until its move was handed back.
  bool interstitialOpen() const { return awaitingClose_; }
  bool videoOpen() const { return videoShowing_; }

  void Describe(nlohmann::json& entry) const override;

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Events from the network, kept until the main thread runs them. Shared
  // with the handlers so that a late event after this manager is gone
  // lands in a box nobody reads.
  struct Inbox {
    std::mutex mutex;
    std::deque<std::function<void(ADsManager&)>> events;
  };

  AppController* Controller() const;
  void RequestTier(Tier tier);
  void OnInterstitialEvent(Tier tier, int generation, eng::InterstitialEvent event, const std::string& message);
  void OnRewardedEvent(eng::RewardedVideoEvent event, const eng::AdReward& reward);
  void HandBackMove(std::string_view why);
  void GrantReward();
  void SetWall(bool active);
  std::unique_ptr<eng::InterstitialAd>& Slot(Tier tier);
  bool& LoadedFlag(Tier tier);
  void LogWithLevel(std::string_view event, eng::AnalyticsParams params = {});

  eng::Routine FirstRequest();
  eng::Routine RetryRewardedLater();
  eng::Routine CloseTimeout(int show);
  eng::Routine VideoTimeout(int show);
  eng::Routine SkipToNextScene();

  eng::Ref<eng::GameObject> adPanel_, testAdsCheck_;
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  eng::RewardedVideoAd* rewardBasedVideo = nullptr;
  std::unique_ptr<eng::InterstitialAd> _InterstitialHighest, _InterstitialHigh, _InterstitialLow;
  int generation_ = 0;  // which tier object an event came from
  bool awaitingClose_ = false;
  int showCount_ = 0;
  bool videoShowing_ = false;
  int videoShowCount_ = 0;
  bool retryScheduled_ = false;
  bool noInternetReported_ = false;
};

}  // namespace game
