/*
 * Gives the game an ad service that works without any ads, so callers need no special case.
 * IsLoaded stays false and no handler is kept, so game code must not wait for an event before it
 * goes on.
 */
#include "engine/services/ads.h"

#include "engine/base/log.h"

namespace eng {
namespace {

class NullInterstitialAd final : public InterstitialAd {
 public:
  explicit NullInterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
  const std::string& AdUnitId() const override { return adUnitId_; }
  void Load(const AdRequest& request) override {
    LogDebug("ads: would load interstitial '{}' ({} test device(s), {} keyword(s))", adUnitId_,
             request.testDeviceIds.size(), request.keywords.size());
  }
  bool IsLoaded() const override { return false; }
  void Show() override { LogDebug("ads: interstitial '{}' is not loaded; nothing shown", adUnitId_); }
  // The handler is destroyed on return, along with whatever it captured.
  void SetHandler(Handler) override {}

 private:
  std::string adUnitId_;
};

class NullRewardedVideoAd final : public RewardedVideoAd {
 public:
  void Load(std::string_view adUnitId, const AdRequest& request) override {
    LogDebug("ads: would load rewarded video '{}' ({} test device(s), {} keyword(s))", adUnitId,
             request.testDeviceIds.size(), request.keywords.size());
  }
  bool IsLoaded() const override { return false; }
  void Show() override { LogDebug("ads: rewarded video is not loaded; nothing shown"); }
  void SetHandler(Handler) override {}
};

}  // namespace

// Made at once, so RewardedVideo always has an object to refer to; that reference is valid only
// while this service lives.
NullAds::NullAds() : rewarded_(std::make_unique<NullRewardedVideoAd>()) {}
NullAds::~NullAds() = default;

std::unique_ptr<InterstitialAd> NullAds::CreateInterstitial(std::string adUnitId) {
  // The ad keeps no link to the service and may outlive it.
  return std::make_unique<NullInterstitialAd>(std::move(adUnitId));
}

RewardedVideoAd& NullAds::RewardedVideo() { return *rewarded_; }

}  // namespace eng
