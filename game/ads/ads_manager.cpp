/*
 * Requests and shows interstitial ads in three tiers and a rewarded video, and sees to it that the
 * scene move waiting behind an interstitial goes on. Ad callbacks only queue closures in a
 * mutex-guarded inbox; Update runs them, and that is where loaded flags, retries, rewards and
 * hand-backs are handled. An interstitial goes from request to loaded flag to show, and then a
 * close, a departure or a timeout hands the move back to the controller. awaitingClose_ and
 * videoShowing_ mark an open ad, and whichever ending comes first clears the mark, so that later
 * ones are ignored.
 */
#include "game/ads/ads_manager.h"

#include <charconv>
#include <chrono>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/build_info.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/services/device.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "game/core/app_controller.h"
#include "game/core/location_catalogue.h"
#include "game/core/progress.h"
#include "game/core/tags_manager.h"
#include "game/scenes/hud/game_buttons_panel.h"

namespace game {
namespace {

struct TierInfo {
  const char* name;        // in log lines
  const char* request;     // the analytics event of the request
  const char* openLabel;   // "AdUnitID" of "OpenInterstitial"
};

// Low leaves the switch and is answered by the last return, so a value outside the enum is treated
// as Low too. Slot and LoadedFlag follow the same pattern.
TierInfo Info(ADsManager::Tier tier) {
  switch (tier) {
    case ADsManager::Tier::Highest:
      return {"Highest", "RequestInterstitialHighestAd", "Interstitial Highest"};
    case ADsManager::Tier::High:
      return {"High", "RequestInterstitialHighAd", "Interstitial High"};
    case ADsManager::Tier::Low:
      break;
  }
  return {"Low", "RequestInterstitialLowAd", "Interstitial Low"};
}

std::string RewardedUnit() { return eng::Settings::Current().GetString("ads.rewardedAdUnit"); }

// Splits at commas, semicolons and spaces and drops empty pieces: "a, b;c" gives a, b and c, since
// the space after the comma yields a piece of length 0. At the last piece end is the text's size,
// so start moves past it and the loop ends; an empty text adds nothing.
template <typename Add>
void SplitTags(std::string_view text, Add add) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(",; ", start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) add(std::string(text.substr(start, end - start)));
    start = end + 1;
  }
}

// The date is in UTC, not the player's local time, and is used in a log line only.
std::string LongDateNow() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char text[64] = {};
  std::tm parts{};
  gmtime_r(&now, &parts);
  std::strftime(text, sizeof text, "%A, %d %B %Y", &parts);
  return text;
}

}  // namespace

std::string ADsManager::TEST_AD_UNIT_ID() { return eng::Settings::Current().GetString("ads.testAdUnit"); }

void ADsManager::DeclareFields(eng::FieldList<ADsManager>& f) {
  f.Add("AdPanelTemplate", &ADsManager::AdPanelTemplate).Add("TestAdsCheckTemplate", &ADsManager::TestAdsCheckTemplate);
}

// A controller on the same object wins over the global instance. The result can be null, so
// callers check it before use.
AppController* ADsManager::Controller() const {
  if (gameObject())
    if (auto* own = gameObject()->GetComponent<AppController>()) return own;
  return AppController::Instance();
}

void ADsManager::Start() {
  eng::LogDebug("KESTRIM ADsManager : ads app id '{}'", eng::Settings::Current().GetString("ads.appId"));
  closeTimeoutSeconds = static_cast<float>(
      eng::Settings::Current().GetInt("ads.closeTimeoutSeconds", static_cast<int>(closeTimeoutSeconds)));
  // Overlays draw only as roots, so they are objects of their own.
  auto overlay = [this](const eng::TemplateRef& templ) -> eng::GameObject* {
    if (!templ) return nullptr;
    eng::GameObject* object = eng::Instantiate(templ);  // a missing file logs its line
    if (object) world()->DontDestroyOnLoad(object);
    return object;
  };
  adPanel_ = overlay(AdPanelTemplate);
  testAdsCheck_ = overlay(TestAdsCheckTemplate);
  rewardBasedVideo = &eng::Services::ads().RewardedVideo();
  // The handler holds the inbox weakly and never this manager. If a callback comes after the
  // manager is gone, the lock fails and the event is dropped. The reward is copied into the
  // closure because it is read later, in Update.
  std::weak_ptr<Inbox> box = inbox_;
  rewardBasedVideo->SetHandler([box](eng::RewardedVideoEvent event, const eng::AdReward& reward) {
    if (auto inbox = box.lock()) {
      std::lock_guard<std::mutex> lock(inbox->mutex);
      inbox->events.push_back([event, reward](ADsManager& self) { self.OnRewardedEvent(event, reward); });
    }
  });
  StartRoutine(FirstRequest());
}

eng::Routine ADsManager::FirstRequest() {
  for (int i = 0; i < 3; ++i) co_await eng::WaitFixedUpdate();
  eng::LogDebug("Request rewarded video");
  RequestRewardedVideo();
}

// The queue is swapped out under the lock and run without it. An event may start a new ad request,
// and a callback made during that request needs the same mutex, so holding it here could deadlock.
// Events queued while this batch runs wait for the next Update.
void ADsManager::Update() {
  std::deque<std::function<void(ADsManager&)>> events;
  {
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    events.swap(inbox_->events);
  }
  for (auto& event : events) event(*this);
}

// Drops the interstitials and their flags; the rewarded video is left as it is.
void ADsManager::OnDisable() { CleanUpInterstitialAd(); }

void ADsManager::OnDestroy() {
  CleanUpInterstitialAd();
  if (eng::GameObject* panel = adPanel_.get()) world()->Destroy(panel);
  if (eng::GameObject* check = testAdsCheck_.get()) world()->Destroy(check);
  // The handler is removed and then the inbox released, so a callback still under way finds its
  // weak pointer expired.
  if (rewardBasedVideo) rewardBasedVideo->SetHandler(nullptr);
  inbox_.reset();
}

std::unique_ptr<eng::InterstitialAd>& ADsManager::Slot(Tier tier) {
  switch (tier) {
    case Tier::Highest: return _InterstitialHighest;
    case Tier::High: return _InterstitialHigh;
    case Tier::Low: break;
  }
  return _InterstitialLow;
}

bool& ADsManager::LoadedFlag(Tier tier) {
  switch (tier) {
    case Tier::Highest: return isHighestInterstitialLoaded;
    case Tier::High: return isHighInterstitialLoaded;
    case Tier::Low: break;
  }
  return isLowInterstitialLoaded;
}

// Slot has no const form, so the const is cast away; the slot is only compared with null and
// nothing changes.
bool ADsManager::HasInterstitial(Tier tier) const {
  return const_cast<ADsManager*>(this)->Slot(tier) != nullptr;
}

// The parameters are taken by value, so the scene's name and index can be appended without
// touching the caller's list.
void ADsManager::LogWithLevel(std::string_view event, eng::AnalyticsParams params) {
  params.emplace_back(eng::kParameterLevelName, world()->scenes().activeSceneName());
  params.emplace_back(eng::kParameterLevel, world()->scenes().activeSceneIndex());
  eng::Services::analytics().LogEvent(event, params);
}

void ADsManager::AddTestDevices(eng::AdRequest& builder, std::string_view tagString) {
  SplitTags(tagString, [&](std::string id) {
    eng::LogDebug("KESTRIM ADsManager : AddTestDevices - {}", id);
    builder.testDeviceIds.push_back(std::move(id));
  });
}

void ADsManager::AddKeywords(eng::AdRequest& builder, std::string_view tagString) {
  SplitTags(tagString, [&](std::string word) { builder.keywords.push_back(std::move(word)); });
}

void ADsManager::RequestInterstitialHighAd() { RequestTier(Tier::High); }
void ADsManager::RequestInterstitialLowAd() { RequestTier(Tier::Low); }
void ADsManager::RequestInterstitialHighestAd() { RequestTier(Tier::Highest); }

// Picks an ad unit for the tier, drops whatever interstitial was held and starts loading the new
// one. It can return without a request, when too few scenes were played or no unit is known, and
// in those cases the ads already held stay as they are.
void ADsManager::RequestTier(Tier tier) {
  AppController* controller = Controller();
  auto remote = [&](const char* key) {
    return controller ? controller->RemoteFeatureValue(key).value_or("") : std::string();
  };
  const TierInfo info = Info(tier);
  // Only High and Highest are paced. Low is also the fallback after a failed High, and goes out
  // whatever the scene count is.
  if (tier != Tier::Low) {
    // The pacing value is a remote text; one that is no number keeps the
    // old rule of one move between ads.
    const std::string text = remote(TAGsManager::feature_ScenesBetweenADs);
    int most = 1;
    // The whole text must be a number. For "3x" the parser has already written 3 but stops before
    // the end, so the value is set back to 1; an empty text is an error and gives 1 too. With "3",
    // a request after 2 scenes is turned away and one after 3 goes out.
    if (auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), most);
        error != std::errc() || end != text.data() + text.size()) {
      eng::LogDebug("KESTRIM ADsManager : feature_ScenesBetweenADs '{}' is not a number; 1 is used", text);
      most = 1;
    }
    eng::LogDebug("KESTRIM DEBUG: maxScenesBetweenAds = {}", most);
    if (controller && controller->ScenesPlayedFromLastAD() < most) {
      eng::LogDebug("KESTRIM ADsManager : LumoShowInterstitial : ScenesPlayedFromLastAD < maxScenesBetweenAds");
      return;
    }
  }
  std::string unit;
  // Highest takes its unit from the settings, or the test unit in a development build. The other
  // two tiers use the test unit while OpenAllLevels is on and a remote value otherwise; without a
  // controller that value is empty.
  if (tier == Tier::Highest) {
    unit = eng::IsDevelopmentBuild() ? TEST_AD_UNIT_ID() : eng::Settings::Current().GetString("ads.highestAdUnit");
  } else if (controller && controller->OpenAllLevels) {
    unit = TEST_AD_UNIT_ID();
  } else {
    unit = remote(tier == Tier::High ? TAGsManager::feature_AdsAndroidHighID : TAGsManager::feature_AdsAndroidID);
  }
  if (unit.empty() && eng::IsDevelopmentBuild()) {
    // Builds without store units (the desktop) still show ads to their
    // developers: the test unit stands in.
    unit = TEST_AD_UNIT_ID();
    if (!unit.empty()) eng::LogDebug("KESTRIM ADsManager : no {} unit for this build; the test unit is used", info.name);
  }
  if (unit.empty()) {
    eng::LogDebug("KESTRIM ADsManager : RequestInterstitialAd | adUnitId is empty");
    return;
  }
  eng::LogDebug("KESTRIM ADsManager : Request{}InterstitialAd with ID - {}", info.name, unit);
  // All three tiers are emptied, not just this one, so a request leaves at most one interstitial
  // held.
  CleanUpInterstitialAd();

  eng::AdRequest request;
  AddTestDevices(request, remote(TAGsManager::feature_ADsTestDeviceIDs));
  AddKeywords(request, remote(TAGsManager::feature_AdsKeywords));

  auto& slot = Slot(tier);
  slot = eng::Services::ads().CreateInterstitial(unit);
  // Each request gets its own number, which its events carry. If request 4 is replaced by request
  // 5, a late "loaded" from 4 no longer matches generation_ and cannot set the flag for an ad that
  // was destroyed.
  const int generation = ++generation_;
  std::weak_ptr<Inbox> box = inbox_;
  // The handler is set before Load so that even an immediate answer reaches the inbox. The message
  // is copied into a string, because the view may not outlive the callback.
  slot->SetHandler([box, tier, generation](eng::InterstitialEvent event, std::string_view message) {
    if (auto inbox = box.lock()) {
      std::lock_guard<std::mutex> lock(inbox->mutex);
      inbox->events.push_back([=, text = std::string(message)](ADsManager& self) {
        self.OnInterstitialEvent(tier, generation, event, text);
      });
    }
  });
  slot->Load(request);
  LogWithLevel(info.request, {{"AdUnitID", unit}});
}

void ADsManager::OnInterstitialEvent(Tier tier, int generation, eng::InterstitialEvent event,
                                     const std::string& message) {
  const TierInfo info = Info(tier);
  // The number alone is not enough: CleanUpInterstitialAd empties the slots without changing
  // generation_, so the slot must be filled as well.
  const bool current = generation == generation_ && Slot(tier);
  switch (event) {
    case eng::InterstitialEvent::Loaded:
      // An answer for an ad destroyed since (a newer request) is old news.
      if (!current) return;
      LoadedFlag(tier) = true;
      eng::LogDebug("KESTRIM ADsManager : Interstitial {} was loaded at {}", info.name, LongDateNow());
      return;
    case eng::InterstitialEvent::FailedToLoad:
      if (!current) return;
      eng::LogDebug("KESTRIM ADsManager : Interstitial {} failed Start", info.name);
      // The failed ad is removed before the next tier is asked. The chain runs from Highest to
      // High to Low and ends there; the step to High goes through the pacing check again.
      CleanUpInterstitialAd();
      if (tier == Tier::High) RequestInterstitialLowAd();
      if (tier == Tier::Highest) RequestInterstitialHighAd();
      eng::LogDebug("KESTRIM ADsManager : Interstitial {} failed: {}", info.name, message);
      return;
    case eng::InterstitialEvent::Opened: {
      std::string label;
      // The flags are tested in the order in which LumoShowInterstitial picks a tier.
      if (isHighInterstitialLoaded) label = Info(Tier::High).openLabel;
      else if (isLowInterstitialLoaded) label = Info(Tier::Low).openLabel;
      else if (isHighestInterstitialLoaded) label = Info(Tier::Highest).openLabel;
      else label = info.openLabel;  // the shown ad's own tier: its flag ended with the show
      LogWithLevel("OpenInterstitial", {{"AdUnitID", label}});
      eng::LogDebug("KESTRIM ADsManager : HandleInterstitialOpened");
      return;
    }
    case eng::InterstitialEvent::Closed:
      eng::LogDebug("KESTRIM ADsManager : Interstitial was closed");
      // The move may have gone on already, through the timeout or because the player left for
      // another application. Both clear awaitingClose_, so this event cannot make the move a
      // second time.
      if (!awaitingClose_ || generation != generation_) {
        eng::LogDebug("KESTRIM ADsManager : a closed event with no ad open; the move went on already");
        return;
      }
      eng::LogDebug("KESTRIM ADsManager : Invoke onCloseAction callback");
      HandBackMove("closed");
      // This runs from Update and not inside the ad's callback, so the ad is not destroyed in the
      // middle of its own call.
      CleanUpInterstitialAd();
      return;
    case eng::InterstitialEvent::LeftApplication:
      eng::LogDebug("KESTRIM ADsManager : HandleInterstitialLeftApplication - Destroy ads");
      if (!awaitingClose_ || generation != generation_) {
        eng::LogDebug("KESTRIM ADsManager : the player left from an ad that is no longer open; the move went on already");
        return;
      }
      // Leaving counts as the end of the ad. A closed event that follows for the same ad finds
      // awaitingClose_ false and is ignored.
      HandBackMove("left application");
      CleanUpInterstitialAd();
      return;
  }
}

// The flag is cleared before the controller is called, so if that call leads back to
// LumoShowInterstitial, no ad counts as open.
void ADsManager::HandBackMove(std::string_view why) {
  awaitingClose_ = false;
  eng::LogDebug("KESTRIM ADsManager : the move goes on ({})", why);
  if (AppController* controller = Controller()) controller->helperCallbackLoadLevel();
}

// True means an ad is open and its ending will hand the move back. False means no ad came up and
// the controller has already been told to go on before this returns. The checks run in order and
// stop at the first refusal, so the logged reason is the first one that applied.
bool ADsManager::LumoShowInterstitial() {
  if (awaitingClose_) {
    // A second move while an ad is open: that ad's hand-back carries it,
    // so the move is neither lost nor made twice.
    eng::LogDebug("KESTRIM ADsManager : LumoShowInterstitial : an ad is open already");
    return true;
  }
  std::string reason;
  bool allowed = true;
  if (!eng::Services::device().InternetReachable()) {
    ++noInternetConnectionCount;
    // The fifth offline attempt sends the analytics event, and the flag keeps later attempts from
    // sending it again.
    if (noInternetConnectionCount >= 5 && !noInternetReported_) {
      noInternetReported_ = true;
      eng::Services::analytics().LogEvent("NoInternetConnectionForAds");
    }
    reason = "NoInternetConnection";
    allowed = false;
  }
  if (allowed && !isHighInterstitialLoaded && !isLowInterstitialLoaded && !isHighestInterstitialLoaded) {
    eng::LogDebug("KESTRIM ADsManager : LumoShowInterstitial : no ads ready");
    reason = "AdsNotReady";
    allowed = false;
  }
  const eng::SceneManager& scenes = world()->scenes();
  // On the story screen no ad is shown until the preference for the last dialog exists.
  if (allowed && BuildIndex(scenes.activeSceneIndex()) == SceneListLayout(scenes.sceneCountInBuildSettings()).StoryScreen() &&
      !pref::isLastDialogShown.Present()) {
    reason = "ShowLastDialog";
    allowed = false;
  }
  if (allowed) {
    Tier tier = isHighInterstitialLoaded ? Tier::High : isLowInterstitialLoaded ? Tier::Low : Tier::Highest;
    auto& ad = Slot(tier);
    if (ad && ad->IsLoaded()) {
      eng::LogDebug("KESTRIM ADsManager : LumoShowInterstitial - show ads");
      // The pacing count starts again from zero at the show, so the next High or Highest request
      // has to wait for enough scenes.
      if (AppController* controller = Controller()) controller->SetScenesPlayedFromLastAD(0);
      // Set before Show, so the ad counts as open by the time any of its events is handled.
      awaitingClose_ = true;
      ad->Show();
      StartRoutine(CloseTimeout(++showCount_));
      return true;
    }
    // The flag said loaded but the network no longer has it.
    eng::LogDebug("KESTRIM ADsManager : LumoShowInterstitial | _Interstitial.Show exception: {} ad is not loaded",
                  Info(tier).name);
    // With the flag cleared, the next call reports "AdsNotReady" instead of trying this ad again.
    // The reason is still empty here, so the hand-back is logged as "not shown".
    LoadedFlag(tier) = false;
  }
  eng::LogDebug("KESTRIM ADsManager : LumoShowInterstitial - Invoke onCloseAction callback");
  eng::Services::analytics().LogEvent("AdsNotShowing", {{"Reason", reason}});
  HandBackMove(reason.empty() ? "not shown" : reason);
  return false;
}

// Each show starts its own timeout with its own number. If show 1 has closed and show 2 is open
// when the first timeout wakes, 1 differs from 2 and it leaves without cutting the second ad
// short.
eng::Routine ADsManager::CloseTimeout(int show) {
  co_await eng::WaitRealSeconds(closeTimeoutSeconds);
  if (!awaitingClose_ || show != showCount_) co_return;
  eng::LogDebug("KESTRIM ADsManager : no closed event in {} s; the move goes on", closeTimeoutSeconds);
  HandBackMove("timeout");
  CleanUpInterstitialAd();
}

// Slot and flag are cleared together, so no flag stays set for an ad that is gone. awaitingClose_
// is not touched: ending a waiting move is the job of HandBackMove.
void ADsManager::CleanUpInterstitialAd() {
  for (Tier tier : {Tier::Highest, Tier::High, Tier::Low}) {
    Slot(tier).reset();
    LoadedFlag(tier) = false;
  }
}

// Can be called at any time: offline it leaves one retry waiting, and with a video already loaded
// it does nothing. The service is fetched here if Start has not done so yet.
void ADsManager::RequestRewardedVideo() {
  if (!rewardBasedVideo) rewardBasedVideo = &eng::Services::ads().RewardedVideo();
  if (!eng::Services::device().InternetReachable()) {
    eng::LogDebug("KESTRIM ADsManager : Network Not Reachable, try in 30 sek");
    if (!retryScheduled_) StartRoutine(RetryRewardedLater());
    return;
  }
  if (rewardBasedVideo->IsLoaded()) return;
  const std::string unit = RewardedUnit();
  eng::LogDebug("KESTRIM ADsManager : RequestRewardAd with ID - {}", unit);
  eng::AdRequest request;
  if (AppController* controller = Controller())
    AddTestDevices(request, controller->RemoteFeatureValue(TAGsManager::feature_ADsTestDeviceIDs).value_or(""));
  rewardBasedVideo->Load(unit, request);
}

eng::Routine ADsManager::RetryRewardedLater() {
  // One retry waits at a time, however many asks came while offline.
  retryScheduled_ = true;
  co_await eng::WaitRealSeconds(30.0f);
  // Cleared before the new request; otherwise a device that is still offline would find a retry
  // marked as waiting and never schedule the next one.
  retryScheduled_ = false;
  RequestRewardedVideo();
}

// True means a video is on screen, whether opened now or earlier. When none is loaded, the call
// starts loading one and returns false, so the player has to ask again.
bool ADsManager::ShowRewardedVideo(int type) {
  if (!rewardBasedVideo) rewardBasedVideo = &eng::Services::ads().RewardedVideo();
  if (videoShowing_) return true;  // the open video answers this ask too
  if (!rewardBasedVideo->IsLoaded()) {
    RequestRewardedVideo();
    eng::LogDebug("Reward based video ad is not ready yet");
    return false;
  }
  // The type is stored before Show because the ad panel reads it to name the reward. An ask during
  // an open video returns earlier, so it cannot change what that video grants.
  currentRewardType = type;
  isRewardedVideoWatched = false;
  videoShowing_ = true;
  LogWithLevel("OpenReward");
  SetWall(true);
  rewardBasedVideo->Show();
  StartRoutine(VideoTimeout(++videoShowCount_));
  return true;
}

eng::Routine ADsManager::VideoTimeout(int show) {
  co_await eng::WaitRealSeconds(closeTimeoutSeconds);
  if (!videoShowing_ || show != videoShowCount_) co_return;
  // A video that never closes must not leave the scene blocked; unwatched,
  // it grants nothing.
  eng::LogDebug("KESTRIM ADsManager : no closed event for the video in {} s; the scene is freed", closeTimeoutSeconds);
  // With this flag down, a late reward or closed event for the same video is ignored while no
  // other video is open.
  videoShowing_ = false;
  isRewardedVideoWatched = false;
  SetWall(false);
  RequestRewardedVideo();
}

// Does nothing in a scene without the button panel or without its wall object.
void ADsManager::SetWall(bool active) {
  if (GameButtonsPanel* panel = GameButtonsPanel::Instance())
    if (eng::GameObject* wall = panel->WallGO.get()) wall->SetActive(active);
}

// A reward event only marks the video as watched; the grant waits for the close, when the scene is
// free again. Any event other than Rewarded is handled as the close.
void ADsManager::OnRewardedEvent(eng::RewardedVideoEvent event, const eng::AdReward& reward) {
  if (event == eng::RewardedVideoEvent::Rewarded) {
    if (!videoShowing_) {
      eng::LogDebug("KESTRIM ADsManager : a reward for no open video; ignored");
      return;
    }
    isRewardedVideoWatched = true;
    eng::LogDebug("KESTRIM ADsManager : HandleRewardBasedVideoRewarded {} {}", reward.amount, reward.type);
    return;
  }
  eng::LogDebug("HandleRewardBasedVideoClosed event received");
  if (!videoShowing_) {
    eng::LogDebug("KESTRIM ADsManager : a closed event with no video open; ignored");
    return;
  }
  videoShowing_ = false;
  SetWall(false);
  // The mark is read and cleared in one step, so one watched video grants its reward once. The
  // next video is requested afterwards, whether or not anything was granted.
  if (std::exchange(isRewardedVideoWatched, false)) GrantReward();
  RequestRewardedVideo();
}

// The type is a plain integer given by the caller of ShowRewardedVideo. A number that matches no
// case passes through the switch to the log line and grants nothing.
void ADsManager::GrantReward() {
  AppController* controller = Controller();
  switch (static_cast<RewardType>(currentRewardType)) {
    case RewardType::Skip:
      StartRoutine(SkipToNextScene());
      return;
    case RewardType::PreviewHints:
      if (controller) controller->lumoPlayer().AddPreviewHint(3);
      return;
    case RewardType::HintBonusDay:
      if (controller) controller->SetIsDayEndedForHintBonus();
      if (GameButtonsPanel* panel = GameButtonsPanel::Instance()) panel->EndRechargeNow();
      return;
  }
  eng::LogDebug("KESTRIM ADsManager : reward type {} is unknown; nothing granted", currentRewardType);
}

eng::Routine ADsManager::SkipToNextScene() {
  // The scene index is read after the wait, so the move is counted from the scene active at that
  // time: from 7 it goes to 8.
  co_await eng::WaitSeconds(1.0f);
  if (AppController* controller = Controller())
    controller->MoveToLevel(world()->scenes().activeSceneIndex() + 1, false);
}

// The entry is written only while an ad is open, and an interstitial takes precedence over a
// video.
void ADsManager::Describe(nlohmann::json& entry) const {
  if (awaitingClose_) entry["openAd"] = "interstitial";
  else if (videoShowing_) entry["openAd"] = "rewardedVideo";
}

}  // namespace game
