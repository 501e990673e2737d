// The ads of our own ad network, drawn as full-screen panels of the game
// above the scene, its button panel and every dialog, for as long as the
// network has an ad open.
//
// An interstitial promotes one of our other games: its picture, its name, a
// line of pitch and the "Ad" mark. Its close button comes after a few
// seconds, with a countdown until then. A tap on the promotion opens that
// game's store page and ends the ad as the player leaving for it, so the
// move goes on at once. A rewarded video is a short countdown with a
// moving bar and the reward it is for; at zero it counts as watched, and
// its own skip button ends it unwatched (a plain line says so).
//
// The panel only draws and takes taps: whether an ad is open stays with the
// network, and what a watched video grants with the ads manager. While up
// it takes every tap, so nothing beneath reacts. Its countdowns run on real
// time, so a paused game does not hold an ad on screen.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/routine.h"

namespace eng {
class LocalAds;
class Text;
}  // namespace eng

namespace game {

class AdPanel : public eng::Component {
  HA_COMPONENT(AdPanel)
 public:
  enum class Shown { None, Interstitial, Video };

  // Scene values of the template. Ad: the full-screen panel that takes the
  // taps; Interstitial and Video: its two faces. The texts are the first
  // text at or below their objects.
  eng::Ref<eng::GameObject> Ad;
  eng::Ref<eng::GameObject> Interstitial;
  eng::Ref<eng::GameObject> Picture;
  eng::Ref<eng::GameObject> GameName;
  eng::Ref<eng::GameObject> Pitch;
  eng::Ref<eng::GameObject> Mark;
  eng::Ref<eng::GameObject> StoreLabel;
  eng::Ref<eng::GameObject> CloseButton;
  eng::Ref<eng::GameObject> CloseCountdown;
  eng::Ref<eng::GameObject> Video;
  eng::Ref<eng::GameObject> Reward;
  eng::Ref<eng::GameObject> VideoCountdown;
  eng::Ref<eng::GameObject> Spinner;
  eng::Ref<eng::GameObject> BarFill;
  eng::Ref<eng::GameObject> Note;
  eng::Ref<eng::GameObject> SkipButton;

  // Real seconds before an interstitial's close button appears
  // ("ads.closeButtonDelaySeconds" of the settings).
  float closeDelaySeconds = 5;
  // Real seconds a rewarded video runs ("ads.videoSeconds").
  float videoSeconds = 6;

  static void DeclareFields(eng::FieldList<AdPanel>& f);
  // "CloseAd", "OpenPromotion" and "SkipVideo", for the panel's buttons.
  static void DeclareOperations(eng::OperationList<AdPanel>& op);

  // The close button: ends the interstitial once the button is out.
  void CloseAd();
  // A tap on the promotion: its store page, and the ad ends as the player
  // leaving for it. Nothing when the page does not open.
  void OpenPromotion();
  // The skip button: ends the video unwatched.
  void SkipVideo();

  Shown shown() const { return shown_; }
  // Whole seconds left on the countdown on screen; 0 once it ran out.
  int secondsLeft() const { return secondsLeft_; }
  // The package id of the game the interstitial on screen promotes.
  const std::string& promotedGame() const { return promoted_; }

  void Describe(nlohmann::json& entry) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  static eng::LocalAds* Network();
  void ShowInterstitial();
  void ShowVideo();
  void Hide();
  void SetCountdown(eng::GameObject* object, int seconds);
  // Counts whole real seconds down on `label`, then calls `atZero`.
  eng::Routine CountDown(eng::Ref<eng::GameObject> label, float seconds, void (AdPanel::*atZero)());
  void CloseButtonOut();
  void VideoWatched();

  Shown shown_ = Shown::None;
  int secondsLeft_ = 0;
  double shownAt_ = 0;  // unscaled time the ad came up
  std::string promoted_;
  int promotions_ = 0;  // interstitials shown this run, to take turns
  eng::RoutineHandle clock_;
};

}  // namespace game
