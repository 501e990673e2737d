// A stand-in ads manager for the application controller's object: it
// records each call by name and never shows an ad (the test calls
// helperCallbackLoadLevel when the ad would have closed).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/core/interfaces.h"

namespace testing_support {

class FakeAds : public eng::Component, public game::AdsManagerApi {
  HA_COMPONENT(FakeAds)
 public:
  std::vector<std::string> calls;
  // Whether a rewarded video is ready; each request records its type.
  bool videoReady = false;
  std::vector<int> rewardedTypes;
  bool LumoShowInterstitial() override {
    calls.push_back("LumoShowInterstitial");
    return true;
  }
  void RequestInterstitialHighAd() override { calls.push_back("RequestInterstitialHighAd"); }
  void RequestRewardedVideo() override { calls.push_back("RequestRewardedVideo"); }
  bool ShowRewardedVideo(int type) override {
    rewardedTypes.push_back(type);
    return videoReady;
  }
};

}  // namespace testing_support
