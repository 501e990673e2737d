// Advertising: interstitials between levels and one rewarded video that
// gives the player a hint or coins for watching.
//
// An interstitial is created per ad unit id and loaded ahead of time; the
// game shows it only when IsLoaded(). Events arrive on the main thread
// through the handler the game sets.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// What every ad request carries.
struct AdRequest {
  // Devices that must get test ads (our own phones, CI).
  std::vector<std::string> testDeviceIds;
  // Targeting words, e.g. "puzzle", "mystery".
  std::vector<std::string> keywords;
};

// LeftApplication: the player tapped the ad and went to what it promotes;
// no Closed follows.
enum class InterstitialEvent { Loaded, FailedToLoad, Opened, Closed, LeftApplication };
enum class RewardedVideoEvent { Rewarded, Closed };

// What a watched rewarded video grants, as configured on the ad unit.
struct AdReward {
  std::string type;  // e.g. "hint"
  double amount = 0;
};

class InterstitialAd {
 public:
  // `message` explains a FailedToLoad; empty otherwise.
  using Handler = std::function<void(InterstitialEvent event, std::string_view message)>;

  virtual ~InterstitialAd() = default;

  // The ad unit this interstitial belongs to.
  virtual const std::string& AdUnitId() const = 0;
  // Starts loading; ends in Loaded or FailedToLoad.
  virtual void Load(const AdRequest& request) = 0;
  // True once loaded and not yet shown.
  virtual bool IsLoaded() const = 0;
  // Shows a loaded ad full screen (Opened, later Closed); does nothing if not loaded.
  virtual void Show() = 0;
  // Replaces the event handler; nullptr ignores events.
  virtual void SetHandler(Handler handler) = 0;
};

class RewardedVideoAd {
 public:
  // `reward` is meaningful for Rewarded only.
  using Handler = std::function<void(RewardedVideoEvent event, const AdReward& reward)>;

  virtual ~RewardedVideoAd() = default;

  // Starts loading a video for `adUnitId`.
  virtual void Load(std::string_view adUnitId, const AdRequest& request) = 0;
  // True once a video is loaded and not yet shown.
  virtual bool IsLoaded() const = 0;
  // Plays a loaded video; Rewarded comes only if the player watched enough, Closed always.
  virtual void Show() = 0;
  // Replaces the event handler; nullptr ignores events.
  virtual void SetHandler(Handler handler) = 0;
};

class Ads {
 public:
  virtual ~Ads() = default;

  // A new interstitial for `adUnitId`, owned by the caller.
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(std::string adUnitId) = 0;
  // The one rewarded video, owned by the service.
  virtual RewardedVideoAd& RewardedVideo() = 0;
};

// No ads: loads log and never finish, nothing is ever loaded, Show() only
// logs, and no events are sent.
class NullAds final : public Ads {
 public:
  NullAds();
  ~NullAds() override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(std::string adUnitId) override;
  RewardedVideoAd& RewardedVideo() override;

 private:
  std::unique_ptr<RewardedVideoAd> rewarded_;
};

}  // namespace eng
