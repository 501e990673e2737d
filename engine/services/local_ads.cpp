/*
 * Simulates an ad network inside the game: a request is answered after a set latency as filled or
 * failed, and a shown ad stays open until the owner is told to end it. An ad object asks LocalAds
 * whether its request fills, then posts the answer to its own Dispatcher, which updates the loaded
 * flag and, for interstitials, calls the handler. Showing consumes that flag, so another load must
 * succeed before the next show. The owner's mutex guards the config, the request counts and the
 * video's open state, but not the interstitial pointer, which stays on the main thread.
 */
#include "engine/services/local_ads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <thread>

#include "engine/base/log.h"
#include "engine/services/settings.h"

namespace eng {

// Sends one ad object's events in order, each after its delay, on a thread
// of its own; or at once on the caller's thread. Destroying it drops what
// is still queued, so no event reaches a handler after its ad is gone.
class LocalAds::Dispatcher {
 public:
  explicit Dispatcher(bool offThread) : offThread_(offThread) {}
  ~Dispatcher() {
    {
      // Setting the flag under the mutex keeps Run() from missing it between its check and its
      // wait. The lock must be gone before the join, because Run() needs it to leave; an event
      // already running finishes first.
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Post(int delayMs, std::function<void()> event) {
    if (!offThread_) {
      event();
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), std::move(event)});
    // The thread starts with the first event. Holding the mutex here keeps two callers from both
    // starting one.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_all();
  }

 private:
  struct Item {
    std::chrono::steady_clock::time_point due;
    std::function<void()> event;
  };
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      if (queue_.empty()) {
        wake_.wait(lock);
        continue;
      }
      // Only the front is timed, so order wins over delay: an event posted with 75 ms behind one
      // still 300 ms away goes out right after it.
      auto due = queue_.front().due;
      if (std::chrono::steady_clock::now() < due) {
        wake_.wait_until(lock, due);
        continue;
      }
      std::function<void()> event = std::move(queue_.front().event);
      queue_.pop_front();
      // Events run unlocked, so a handler can post further events here without deadlock.
      lock.unlock();
      event();
      lock.lock();
    }
  }

  bool offThread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Item> queue_;
  bool stop_ = false;
  std::thread thread_;
};

namespace {

// A handler guarded so that it can be replaced while events are sent.
template <typename Handler>
class GuardedHandler {
 public:
  void Set(Handler handler) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    handler_ = std::move(handler);
  }
  template <typename... Args>
  void Call(Args&&... args) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (handler_) handler_(std::forward<Args>(args)...);
  }

 private:
  // Recursive because a handler may call back into its ad: with events sent at once, Show() from a
  // Loaded handler reaches Call() again on the same thread.
  std::recursive_mutex mutex_;
  Handler handler_;
};

}  // namespace

class LocalAds::LocalInterstitial final : public InterstitialAd {
 public:
  LocalInterstitial(LocalAds& owner, std::string adUnitId)
      : owner_(owner), adUnitId_(std::move(adUnitId)), dispatcher_(owner.config().eventsOffMainThread) {}
  // The owner must drop its pointer to this ad, or a later close would reach a destroyed object.
  ~LocalInterstitial() override { owner_.Forget(this); }

  const std::string& AdUnitId() const override { return adUnitId_; }
  void Load(const AdRequest& request) override {
    if (loading_.exchange(true)) {
      LogDebug("ads: interstitial '{}' is loading already", adUnitId_);
      return;
    }
    const bool fills = owner_.NextRequestFills(request);
    const LocalAdsConfig config = owner_.config();
    dispatcher_.Post(config.latencyMs, [this, fills, message = config.failureMessage] {
      // Cleared before the handler is called, so the handler can start the next Load() itself.
      loading_ = false;
      loaded_ = fills;
      handler_.Call(fills ? InterstitialEvent::Loaded : InterstitialEvent::FailedToLoad,
                    fills ? std::string_view() : std::string_view(message));
    });
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    if (!loaded_.exchange(false)) {
      LogDebug("ads: interstitial '{}' is not loaded; nothing shown", adUnitId_);
      return;
    }
    // Recorded before Opened is posted, so a handler called at once already finds the ad in
    // Showing().
    owner_.SetShowing(this);
    dispatcher_.Post(owner_.config().latencyMs / 4, [this] { handler_.Call(InterstitialEvent::Opened, ""); });
  }
  void SetHandler(Handler handler) override { handler_.Set(std::move(handler)); }

  // Closed or LeftApplication.
  void End(InterstitialEvent event) {
    dispatcher_.Post(owner_.config().latencyMs / 4, [this, event] { handler_.Call(event, ""); });
  }

 private:
  LocalAds& owner_;
  std::string adUnitId_;
  std::atomic<bool> loading_{false};
  std::atomic<bool> loaded_{false};
  GuardedHandler<Handler> handler_;
  Dispatcher dispatcher_;  // last: stops before the rest goes
};

// Unlike an interstitial, the video reports neither load results nor opening to its handler;
// callers poll IsLoaded(), and events come only from End().
class LocalAds::LocalRewarded final : public RewardedVideoAd {
 public:
  explicit LocalRewarded(LocalAds& owner) : owner_(owner) {}
  ~LocalRewarded() override { dispatcher_.reset(); }

  void Load(std::string_view adUnitId, const AdRequest& request) override {
    // The loaded test comes first: were loading_ set while an ad is loaded, no answer would ever
    // clear it. Ignored calls do not count as requests.
    if (loaded_ || loading_.exchange(true)) return;
    adUnitId_ = std::string(adUnitId);
    const bool fills = owner_.NextRequestFills(request);
    const LocalAdsConfig config = owner_.config();
    dispatcher().Post(config.latencyMs, [this, fills, unit = adUnitId_, message = config.failureMessage] {
      loading_ = false;
      loaded_ = fills;
      if (!fills) LogDebug("ads: rewarded video '{}' failed to load: {}", unit, message);
    });
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    if (!loaded_.exchange(false)) {
      LogDebug("ads: rewarded video is not loaded; nothing shown");
      return;
    }
    std::lock_guard<std::mutex> lock(owner_.mutex_);
    showing_ = true;
  }
  void SetHandler(Handler handler) override { handler_.Set(std::move(handler)); }

  // Ends the open video; false when none is open.
  bool End(bool watched) {
    {
      std::lock_guard<std::mutex> lock(owner_.mutex_);
      if (!showing_) return false;
      showing_ = false;
    }
    const LocalAdsConfig config = owner_.config();
    if (watched)
      dispatcher().Post(config.latencyMs / 4,
                        [this, reward = config.reward] { handler_.Call(RewardedVideoEvent::Rewarded, reward); });
    // Same delay as Rewarded but posted after it, so the reward arrives first; at a latency of 300
    // both are due after about 75 ms.
    dispatcher().Post(config.latencyMs / 4, [this] { handler_.Call(RewardedVideoEvent::Closed, AdReward{}); });
    return true;
  }
  // Under the owner's mutex.
  bool showing() const { return showing_; }
  const std::string& adUnitId() const { return adUnitId_; }

 private:
  Dispatcher& dispatcher() {
    // The event mode is read at the first post and then fixed; a later SetConfig() does not change
    // it.
    if (!dispatcher_) dispatcher_ = std::make_unique<Dispatcher>(owner_.config().eventsOffMainThread);
    return *dispatcher_;
  }

  LocalAds& owner_;
  std::string adUnitId_;
  std::atomic<bool> loading_{false};
  std::atomic<bool> loaded_{false};
  bool showing_ = false;
  GuardedHandler<Handler> handler_;
  std::unique_ptr<Dispatcher> dispatcher_;
};

LocalAdsConfig LocalAdsConfig::FromSettings(const Settings& settings) {
  LocalAdsConfig config;
  config.fillPercent = settings.GetInt("localAds.fillPercent", config.fillPercent);
  // Out-of-range values are replaced, not clamped to the nearer end: -5 becomes 100, like 150.
  if (config.fillPercent < 0 || config.fillPercent > 100) {
    LogWarning("settings: localAds.fillPercent {} is not 0..100; 100 is used", config.fillPercent);
    config.fillPercent = 100;
  }
  config.latencyMs = settings.GetInt("localAds.latencyMs", config.latencyMs);
  if (config.latencyMs < 0) {
    LogWarning("settings: localAds.latencyMs {} is negative; 300 is used", config.latencyMs);
    config.latencyMs = 300;
  }
  config.failureMessage = settings.GetString("localAds.failureMessage", config.failureMessage);
  return config;
}

LocalAds::LocalAds(LocalAdsConfig config) : config_(std::move(config)) {
  rewarded_ = std::make_unique<LocalRewarded>(*this);
}

// Joins the video's event thread before the other members go. Interstitials belong to their
// callers and must be destroyed before this object, since their destructors call Forget().
LocalAds::~LocalAds() { rewarded_.reset(); }

std::unique_ptr<InterstitialAd> LocalAds::CreateInterstitial(std::string adUnitId) {
  return std::make_unique<LocalInterstitial>(*this, std::move(adUnitId));
}

RewardedVideoAd& LocalAds::RewardedVideo() { return *rewarded_; }

void LocalAds::SetConfig(const LocalAdsConfig& config) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_ = config;
}

LocalAdsConfig LocalAds::config() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return config_;
}

// Both ad kinds share these counts. At 50 percent, request 1 fills (0 < 50), request 2 fails (100
// < 100 is false) and request 3 fills (100 < 150). Counts survive SetConfig(): after 10 fills at
// 100 percent, a change to 50 fails requests 11 to 20 and fills the 21st.
bool LocalAds::NextRequestFills(const AdRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.push_back(request);
  ++requestCount_;
  // Fill the request whenever the share filled so far falls short.
  const bool fills = filledCount_ * 100 < requestCount_ * config_.fillPercent;
  if (fills) ++filledCount_;
  return fills;
}

void LocalAds::SetShowing(LocalInterstitial* interstitial) { showingInterstitial_ = interstitial; }

void LocalAds::Forget(LocalInterstitial* interstitial) {
  if (showingInterstitial_ == interstitial) showingInterstitial_ = nullptr;
}

std::optional<LocalAds::Open> LocalAds::Showing() const {
  if (showingInterstitial_) return Open{Kind::Interstitial, showingInterstitial_->AdUnitId()};
  std::lock_guard<std::mutex> lock(mutex_);
  if (rewarded_->showing()) return Open{Kind::RewardedVideo, rewarded_->adUnitId()};
  return std::nullopt;
}

bool LocalAds::CloseInterstitial() {
  // The pointer is cleared before the event is posted, so a second close returns false and a
  // handler called at once sees no open interstitial.
  LocalInterstitial* open = std::exchange(showingInterstitial_, nullptr);
  if (!open) return false;
  open->End(InterstitialEvent::Closed);
  return true;
}

bool LocalAds::LeaveInterstitial() {
  LocalInterstitial* open = std::exchange(showingInterstitial_, nullptr);
  if (!open) return false;
  open->End(InterstitialEvent::LeftApplication);
  return true;
}

bool LocalAds::FinishVideo() { return rewarded_->End(true); }
bool LocalAds::SkipVideo() { return rewarded_->End(false); }

std::vector<AdRequest> LocalAds::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

}  // namespace eng
