// The game's own ad network. No mobile ads SDK runs on the desktop, so the
// game ships one that behaves like a real network: interstitials per ad
// unit and one rewarded video, requests that carry test devices and
// keywords, a configurable fill, latency and failure, and events that
// arrive the way a network's do (by default on a thread of the service's
// own, so consumers must hand them to the main thread).
//
// A shown ad stays open until someone ends it: the game's ad panel (or a
// test) calls CloseInterstitial(), FinishVideo() or SkipVideo(). Only a
// finished video sends Rewarded. What is open is told by Showing().
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/ads.h"

namespace eng {

class Settings;

struct LocalAdsConfig {
  // Share of requests that load, in percent (0 fails every request).
  int fillPercent = 100;
  // From a request to its answer, and from a show or an end to its events.
  int latencyMs = 300;
  // The message of a failed load.
  std::string failureMessage = "No fill";
  // Events on the service's own thread (as a network sends them) or at once
  // on the caller's thread (tests that step by hand).
  bool eventsOffMainThread = true;
  // What a finished video grants.
  AdReward reward{"hint", 1};

  // "localAds.*" of the settings over the defaults above.
  static LocalAdsConfig FromSettings(const Settings& settings);
};

class LocalAds final : public Ads {
 public:
  enum class Kind { Interstitial, RewardedVideo };
  struct Open {
    Kind kind;
    std::string adUnitId;
  };

  explicit LocalAds(LocalAdsConfig config = {});
  ~LocalAds() override;

  std::unique_ptr<InterstitialAd> CreateInterstitial(std::string adUnitId) override;
  RewardedVideoAd& RewardedVideo() override;

  // Takes effect for requests made from now on (tests, settings reload).
  void SetConfig(const LocalAdsConfig& config);
  LocalAdsConfig config() const;

  // The ad on screen, if any.
  std::optional<Open> Showing() const;
  // Ends the open interstitial (its close button); false if none is open.
  bool CloseInterstitial();
  // Ends the open interstitial because the player tapped it and left for
  // what it promotes (LeftApplication); false if none is open.
  bool LeaveInterstitial();
  // Ends the open video as watched: Rewarded, then Closed.
  bool FinishVideo();
  // Ends the open video unwatched: Closed only.
  bool SkipVideo();

  // The requests made so far, oldest first (for checks and the dump).
  std::vector<AdRequest> Requests() const;

  class Dispatcher;
  class LocalInterstitial;
  class LocalRewarded;

 private:
  friend class LocalInterstitial;
  friend class LocalRewarded;
  // Decides a request's fate by the fill share (an even spread, not chance,
  // so that a run is repeatable).
  bool NextRequestFills(const AdRequest& request);
  void SetShowing(LocalInterstitial* interstitial);
  void Forget(LocalInterstitial* interstitial);

  mutable std::mutex mutex_;
  LocalAdsConfig config_;
  int requestCount_ = 0;
  int filledCount_ = 0;
  std::vector<AdRequest> requests_;
  LocalInterstitial* showingInterstitial_ = nullptr;  // main thread only
  std::unique_ptr<LocalRewarded> rewarded_;
};

}  // namespace eng
