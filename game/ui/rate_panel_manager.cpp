/*
 * Runs the rate prompt from opening to hiding. Awake finds the three texts once; OpenRateDialog
 * activates the object, cancels a close under way, renews the texts and starts the fade. Both
 * buttons end in StartClose, which raises closing_ and leaves the hiding to CloseRoutine. IsOpen
 * reads that flag, so presses during the fade are ignored.
 */
#include "game/ui/rate_panel_manager.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/services/services.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/gui_parameters.h"
#include "game/ui/dialog_panel_manager.h"
#include "game/ui/panel_fade_animation_script.h"

namespace game {
void RatePanelManager::DeclareFields(eng::FieldList<RatePanelManager>& f) {
  f.Add("TextRate", &RatePanelManager::TextRate)
      .Add("ButtonRate", &RatePanelManager::ButtonRate)
      .Add("ButtonRateLater", &RatePanelManager::ButtonRateLater);
}

void RatePanelManager::DeclareOperations(eng::OperationList<RatePanelManager>& op) {
  op.Add("Rate", &RatePanelManager::Rate).Add("CloseDialog", &RatePanelManager::CloseDialog);
}

eng::Text* RatePanelManager::question() const { return question_.get(); }
eng::Text* RatePanelManager::rateLabel() const { return rate_.get(); }
eng::Text* RatePanelManager::laterLabel() const { return later_.get(); }

PanelFadeAnimationScript* RatePanelManager::Fade() const {
  return gameObject()->GetComponent<PanelFadeAnimationScript>();
}

bool RatePanelManager::IsOpen() const { return gameObject()->activeInHierarchy() && !closing_; }

void RatePanelManager::Awake() {
  question_ = DialogTextOf(*this, "RatePanelManager", TextRate, "TextRate");
  rate_ = DialogTextOf(*this, "RatePanelManager", ButtonRate, "ButtonRate");
  later_ = DialogTextOf(*this, "RatePanelManager", ButtonRateLater, "ButtonRateLater");
  // Without size parameters the texts keep the sizes they already have.
  if (const TextParameters* sizes = DialogTextSizes(world())) {
    RaiseTextSize(question(), sizes->DialogStr2Size);
    RaiseTextSize(rateLabel(), sizes->DialogOkTextSize);
    RaiseTextSize(laterLabel(), sizes->DialogOkTextSize);
  }
  if (!Fade())
    eng::LogWarning("RatePanelManager on '{}': no PanelFadeAnimationScript on the dialog; it neither grows nor fades",
                    gameObject()->Path());
}

void RatePanelManager::SetupDialog() {
  if (eng::Text* t = question()) t->SetText(LocalisedDialogText("RateText"));
  if (eng::Text* t = rateLabel()) t->SetText(LocalisedDialogText("YesRate"));
  if (eng::Text* t = laterLabel()) t->SetText(LocalisedDialogText("btnLater"));
}

void RatePanelManager::OpenRateDialog() {
  gameObject()->SetActive(true);
  // Without the stop, the old routine would end its wait and hide the prompt that has just been
  // opened again.
  if (closing_) {
    StopRoutine(close_);
    closing_ = false;
  }
  SetupDialog();
  if (PanelFadeAnimationScript* fade = Fade()) fade->Show();
  AppController::IgnoreClicking(true);
}

void RatePanelManager::Rate() {
  if (!IsOpen()) return;
  PlayDialogButtonSound();
  AppController* app = AppController::Instance();
  const std::string link = app ? app->RateLink() : std::string();
  // Also the case without an application controller, since the link is then left empty.
  if (link.empty()) {
    eng::LogDebug("RatePanelManager on '{}': no store page for this build; the prompt closes", gameObject()->Path());
    StartClose();
    return;
  }
  eng::LogDebug("Open rate url: {}", link);
  // Logged before the page is tried, so it counts presses and not pages that opened.
  eng::Services::analytics().LogEvent("Rate");
  // Only a page that opened counts as rated: a player whose store page
  // could not be shown is asked again after the next scenes.
  if (eng::Services::device().OpenLink(link) && app) app->SetPlayerRatedGame(1);
  StartClose();
}

void RatePanelManager::CloseDialog() {
  if (!IsOpen()) return;
  PlayDialogButtonSound();
  eng::Services::analytics().LogEvent("RateLater");
  StartClose();
}

void RatePanelManager::StartClose() {
  // Raised first, so a second press fails the IsOpen test and cannot start another close.
  closing_ = true;
  if (PanelFadeAnimationScript* fade = Fade()) fade->Hide();
  close_ = StartRoutine(CloseRoutine());
}

eng::Routine RatePanelManager::CloseRoutine() {
  // Taps on the scene stay uncounted during this wait. A reopening in that time stops the routine
  // here, so the lines below do not run and the prompt stays up.
  co_await eng::WaitSeconds(kCloseDelay);
  AppController::IgnoreClicking(false);
  // Cleared together with the hiding: IsOpen stays false because the object is inactive, and the
  // next opening finds no close to stop.
  closing_ = false;
  gameObject()->SetActive(false);
  co_await eng::NextFrame();
}

}  // namespace game
