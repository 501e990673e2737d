/*
 * Draws the ad that the local network reports as open and passes the player's taps back to it.
 * Update polls the network once per frame and, when the kind of ad differs from the one on screen,
 * takes the old panel down and puts up the interstitial or the video. Each face starts the same
 * countdown routine with its own ending: the interstitial's brings out the close button, the
 * video's reports it as watched. The three button methods tell the network first and then hide the
 * panel at once. The handle of the running countdown is shared state, and hiding must stop it
 * before another ad comes up.
 */
#include "game/ads/ad_panel.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/services/device.h"
#include "engine/services/local_ads.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/core/app_controller.h"
#include "game/story/cross_promo_manager.h"
#include "game/story/gallery_games.h"
#include "game/ui/dialog_panel_manager.h"

namespace game {
namespace {

// Spinner turns per real second while a video runs.
constexpr float kSpinnerDegreesPerSecond = 240;

// "com.hiddenatlas.lighthouse" -> "lighthouse": the name its picture and
// pitch go by.
std::string ShortName(const std::string& packageId) {
  // An id without a dot is returned whole, and an empty id gives an empty name.
  const size_t dot = packageId.rfind('.');
  return dot == std::string::npos ? packageId : packageId.substr(dot + 1);
}

// Gives null for a missing object as well as for one without a text, so callers test one pointer
// and a template that lacks a label still works.
eng::Text* TextAt(const eng::Ref<eng::GameObject>& object) {
  return object ? object->GetComponentInChildren<eng::Text>(true) : nullptr;
}

void SetActive(const eng::Ref<eng::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void AdPanel::DeclareFields(eng::FieldList<AdPanel>& f) {
  f.Add("Ad", &AdPanel::Ad)
      .Add("Interstitial", &AdPanel::Interstitial)
      .Add("Picture", &AdPanel::Picture)
      .Add("GameName", &AdPanel::GameName)
      .Add("Pitch", &AdPanel::Pitch)
      .Add("Mark", &AdPanel::Mark)
      .Add("StoreLabel", &AdPanel::StoreLabel)
      .Add("CloseButton", &AdPanel::CloseButton)
      .Add("CloseCountdown", &AdPanel::CloseCountdown)
      .Add("Video", &AdPanel::Video)
      .Add("Reward", &AdPanel::Reward)
      .Add("VideoCountdown", &AdPanel::VideoCountdown)
      .Add("Spinner", &AdPanel::Spinner)
      .Add("BarFill", &AdPanel::BarFill)
      .Add("Note", &AdPanel::Note)
      .Add("SkipButton", &AdPanel::SkipButton);
}

void AdPanel::DeclareOperations(eng::OperationList<AdPanel>& op) {
  op.Add("CloseAd", &AdPanel::CloseAd).Add("OpenPromotion", &AdPanel::OpenPromotion).Add("SkipVideo", &AdPanel::SkipVideo);
}

// The cast gives null when the ads service is some other network. Update then sees no open ad and
// the panel stays hidden.
eng::LocalAds* AdPanel::Network() { return dynamic_cast<eng::LocalAds*>(&eng::Services::ads()); }

void AdPanel::Awake() {
  for (const auto* field : {&Ad, &Interstitial, &CloseButton, &Video, &SkipButton})
    if (!*field) eng::LogWarning("AdPanel on '{}': a panel object is missing; ads show without it", gameObject()->Path());
  SetActive(Ad, false);
}

// The built-in delays are passed as fallbacks. A close delay of 0 is accepted and brings the
// button out without a count, while a video length of 0 is refused, also because Update divides by
// it.
void AdPanel::Start() {
  const eng::Settings& settings = eng::Settings::Current();
  const int close = settings.GetInt("ads.closeButtonDelaySeconds", static_cast<int>(closeDelaySeconds));
  const int video = settings.GetInt("ads.videoSeconds", static_cast<int>(videoSeconds));
  // A delay below zero or a video of no length would give a panel with no
  // way out or no way to watch; the defaults stand in.
  if (close >= 0) closeDelaySeconds = static_cast<float>(close);
  else eng::LogDebug("AdPanel : ads.closeButtonDelaySeconds {} is negative; {} is used", close, closeDelaySeconds);
  if (video > 0) videoSeconds = static_cast<float>(video);
  else eng::LogDebug("AdPanel : ads.videoSeconds {} is not positive; {} is used", video, videoSeconds);
}

void AdPanel::Update() {
  eng::LocalAds* network = Network();
  const auto open = network ? network->Showing() : std::nullopt;
  const Shown now = !open ? Shown::None
                    : open->kind == eng::LocalAds::Kind::Interstitial ? Shown::Interstitial
                                                                      : Shown::Video;
  if (now != shown_) {
    // Hide comes before either Show method because it resets shown_ and stops the old countdown;
    // run afterwards, it would take the new ad down again.
    Hide();
    if (now == Shown::Interstitial) ShowInterstitial();
    if (now == Shown::Video) ShowVideo();
  }
  if (shown_ != Shown::Video) return;
  // The moving part of the video, on real time like its countdown.
  const float elapsed = static_cast<float>(eng::Time::unscaledTime() - shownAt_);
  // The remainder keeps the angle within one turn: after 2 seconds 480 degrees become 120, and the
  // sign sets the direction.
  if (Spinner) Spinner->rect().SetLocalRotation(-std::fmod(elapsed * kSpinnerDegreesPerSecond, 360.0f));
  if (BarFill) {
    // The bar's right anchor is the share of the video that has run, so 3 of 6 seconds gives 0.5.
    // The clamp holds it at 1 if the panel stays up a little longer.
    const float share = std::clamp(elapsed / videoSeconds, 0.0f, 1.0f);
    BarFill->rect().SetAnchorMax({share, 1});
  }
}

void AdPanel::ShowInterstitial() {
  shown_ = Shown::Interstitial;
  shownAt_ = eng::Time::unscaledTime();
  // Our games take turns; one the player has already is passed over while
  // another is left.
  const GalleryGames games = GalleryGames::FromSettings(eng::Settings::Current());
  // The search starts at the turn counter and wraps round. With 3 games and promotions_ at 4 it
  // tries 1, 2, 0 and takes the first that is not installed. If the player has all three, game 4 %
  // 3 = 1 is shown anyway. An empty list leaves entry at -1.
  const int count = static_cast<int>(games.entries.size());
  int entry = -1;
  for (int i = 0; i < count && entry < 0; ++i) {
    const int candidate = (promotions_ + i) % count;
    if (!IsAppInstalled(games.entries[candidate])) entry = candidate;
  }
  if (entry < 0 && count > 0) entry = promotions_ % count;
  // The turn advances with each interstitial, even one that found nothing to promote.
  ++promotions_;
  promoted_ = entry >= 0 ? games.entries[entry] : std::string();
  if (promoted_.empty()) eng::LogDebug("AdPanel : no game of ours to promote; the ad shows its mark only");

  const std::string name = ShortName(promoted_);
  if (Picture)
    if (auto* image = Picture->GetComponent<eng::UiImage>()) {
      if (!promoted_.empty()) image->SetPicture("Images/Games/" + name);
      image->SetEnabled(!promoted_.empty());
    }
  if (eng::Text* t = TextAt(GameName)) t->SetText(promoted_.empty() ? "" : GalleryGameName(games.NameKeyOf(entry)));
  if (eng::Text* t = TextAt(Pitch)) t->SetText(promoted_.empty() ? "" : LocalisedDialogText("ad_pitch_" + name));
  if (eng::Text* t = TextAt(CloseButton)) t->SetText(LocalisedDialogText("ad_close"));
  if (eng::Text* t = TextAt(Mark)) t->SetText(LocalisedDialogText("ad_mark"));
  if (eng::Text* t = TextAt(StoreLabel)) t->SetText(promoted_.empty() ? "" : LocalisedDialogText("ad_store"));

  SetActive(Video, false);
  SetActive(Interstitial, true);
  // CloseAd tests whether this button is active, so hiding it here is also what makes an early
  // close do nothing.
  SetActive(CloseButton, false);
  SetActive(CloseCountdown, true);
  SetActive(Ad, true);
  clock_ = StartRoutine(CountDown(CloseCountdown, closeDelaySeconds, &AdPanel::CloseButtonOut));
}

// A delay of 5 writes 5, 4, 3, 2, 1 with a real second after each, then 0; a fraction is rounded
// up, so 2.5 counts from 3. The label is held as a Ref taken by value and looked up again after
// each wait, because the object may be gone by then.
eng::Routine AdPanel::CountDown(eng::Ref<eng::GameObject> label, float seconds, void (AdPanel::*atZero)()) {
  for (int left = static_cast<int>(std::ceil(seconds)); left > 0; --left) {
    SetCountdown(label.get(), left);
    co_await eng::WaitRealSeconds(1.0f);
  }
  // Zero is written before the ending runs, so secondsLeft() already reads 0 inside it.
  SetCountdown(label.get(), 0);
  (this->*atZero)();
}

void AdPanel::CloseButtonOut() {
  SetActive(CloseCountdown, false);
  SetActive(CloseButton, true);
}

void AdPanel::ShowVideo() {
  shown_ = Shown::Video;
  shownAt_ = eng::Time::unscaledTime();
  promoted_.clear();
  const AppController* app = AppController::Instance();
  const ADsManager* ads = app && app->gameObject() ? app->gameObject()->GetComponent<ADsManager>() : nullptr;
  // ADsManager sets the reward type before it shows the video, so it can be read here. Type 1
  // gives the text key "ad_reward_1"; without a manager type 0 is used.
  const int type = ads ? ads->currentRewardType : 0;
  if (eng::Text* t = TextAt(Reward)) t->SetText(LocalisedDialogText("ad_reward_" + std::to_string(type)));
  if (eng::Text* t = TextAt(SkipButton)) t->SetText(LocalisedDialogText("ad_skip"));
  if (eng::Text* t = TextAt(Note)) t->SetText(LocalisedDialogText("ad_video_note"));
  SetActive(Interstitial, false);
  SetActive(Video, true);
  SetActive(SkipButton, true);
  SetActive(Ad, true);
  clock_ = StartRoutine(CountDown(VideoCountdown, videoSeconds, &AdPanel::VideoWatched));
}

// Only the network is told. The panel comes down in a later Update, once the network no longer
// reports the video as showing.
void AdPanel::VideoWatched() {
  if (eng::LocalAds* network = Network()) network->FinishVideo();
}

// The count is stored even when the label is missing, so Describe and secondsLeft() don't depend
// on the template.
void AdPanel::SetCountdown(eng::GameObject* object, int seconds) {
  secondsLeft_ = seconds;
  if (eng::Text* t = object ? object->GetComponentInChildren<eng::Text>(true) : nullptr)
    t->SetText(std::to_string(seconds));
}

// The countdown is stopped first; left running, it could bring out the close button or finish a
// video for an ad that came up later.
void AdPanel::Hide() {
  if (clock_) StopRoutine(clock_);
  clock_ = {};
  shown_ = Shown::None;
  secondsLeft_ = 0;
  promoted_.clear();
  SetActive(Ad, false);
}

void AdPanel::CloseAd() {
  if (shown_ != Shown::Interstitial || !CloseButton || !CloseButton->activeSelf()) return;
  if (eng::LocalAds* network = Network()) network->CloseInterstitial();
  Hide();
}

// Does nothing without a promoted game. Hide clears promoted_, so it has to come after the last
// use of that name.
void AdPanel::OpenPromotion() {
  if (shown_ != Shown::Interstitial || promoted_.empty()) return;
  const std::string link = PromoStoreLink(promoted_);
  eng::LogDebug("AdPanel : the player opens the store page {}", link);
  // Only a page that opened took the player away; otherwise the ad stays
  // and its close button is the way on.
  if (link.empty() || !eng::Services::device().OpenLink(link)) {
    eng::LogDebug("AdPanel : the store page of {} did not open; the ad stays", promoted_);
    return;
  }
  if (eng::LocalAds* network = Network()) network->LeaveInterstitial();
  Hide();
}

// Unlike the close button, skipping has no delay: it works from the moment the video is up.
void AdPanel::SkipVideo() {
  if (shown_ != Shown::Video) return;
  if (eng::LocalAds* network = Network()) network->SkipVideo();
  Hide();
}

// Adds nothing while no ad is up, so the presence of "adPanel" itself tells that one is on screen.
// "closable" and "promotes" are written for interstitials only.
void AdPanel::Describe(nlohmann::json& entry) const {
  if (shown_ == Shown::None) return;
  nlohmann::json ad;
  ad["kind"] = shown_ == Shown::Interstitial ? "interstitial" : "rewardedVideo";
  ad["secondsLeft"] = secondsLeft_;
  if (shown_ == Shown::Interstitial) {
    ad["closable"] = CloseButton && CloseButton->activeSelf();
    ad["promotes"] = promoted_;
  }
  entry["adPanel"] = std::move(ad);
}

}  // namespace game
