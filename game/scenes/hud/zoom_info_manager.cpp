/*
 * Plays the tip as a chain of timers: SetupInfoPanel starts ReadyToNext, which ends in NextButton,
 * whose ReadyToClose ends in CloseButton, whose last routine hides the object. Buttons and wheel
 * enter the chain through the same methods as the timers. Each of those methods stops the running
 * routines before starting its own, so a page turned early leaves no old timer to turn it again.
 */
#include "game/scenes/hud/zoom_info_manager.h"

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/app_controller.h"
#include "game/ui/dialog_panel_manager.h"
#include "game/ui/panel_fade_animation_script.h"

namespace game {

void ZoomInfoManager::DeclareFields(eng::FieldList<ZoomInfoManager>& f) {
  f.Add("wheelZoom", &ZoomInfoManager::wheelZoom)
      .Add("touchZoom", &ZoomInfoManager::touchZoom)
      .Add("waitBeforeSetup", &ZoomInfoManager::waitBeforeSetup)
      .Add("zoomImage", &ZoomInfoManager::zoomImage)
      .Add("zoomText", &ZoomInfoManager::zoomText)
      .Add("scrollImage", &ZoomInfoManager::scrollImage)
      .Add("nextButton", &ZoomInfoManager::nextButton)
      .Add("closeButton", &ZoomInfoManager::closeButton);
}

void ZoomInfoManager::DeclareOperations(eng::OperationList<ZoomInfoManager>& op) {
  op.Add("NextButton", &ZoomInfoManager::NextButton).Add("CloseButton", &ZoomInfoManager::CloseButton);
}

PanelFadeAnimationScript* ZoomInfoManager::Fade() const {
  return gameObject()->GetComponent<PanelFadeAnimationScript>();
}

void ZoomInfoManager::SetInteractable(eng::Button* button, bool interactable) {
  if (button) button->interactable = interactable;
}

void ZoomInfoManager::SetupInfoPanel() {
  // Cleared first, or Update would start the tip over on every frame.
  waitBeforeSetup = false;
  if (PanelFadeAnimationScript* fade = Fade()) {
    fade->SetEnabled(true);
    fade->Show();
  }
  if (zoomText) zoomText->SetText(LocalisedDialogText(kZoomKey));
  // The first page, also when the tip starts over from the second.
  if (zoomImage) {
    zoomImage->SetActive(true);
    if (auto* image = zoomImage->GetComponent<eng::UiImage>())
      image->SetPicture(eng::Input::mousePresent() ? wheelZoom : touchZoom);
  } else {
    eng::LogDebug("ZoomInfoManager on '{}': no zoomImage; the first page shows its text only", gameObject()->Path());
  }
  if (scrollImage) scrollImage->SetActive(false);
  if (nextButton) {
    // A restart may come from the second page, where this button was hidden; it stays unpressable
    // until ReadyToNext enables it.
    nextButton->gameObject()->SetActive(true);
    SetInteractable(nextButton.get(), false);
  }
  if (closeButton) closeButton->gameObject()->SetActive(false);
  readyToClose = false;
  StopAllRoutines();
  StartRoutine(ReadyToNext());
}

// Counted from the page's opening: taps stop counting after 1 second, the page can be turned after
// 2.5, and it turns itself after 6.5.
eng::Routine ZoomInfoManager::ReadyToNext() {
  co_await eng::WaitSeconds(kAttentionDelay);
  AppController::IgnoreClicking(true);
  co_await eng::WaitSeconds(kTurnableDelay);
  readyToClose = true;
  SetInteractable(nextButton.get(), true);
  co_await eng::WaitSeconds(kFirstPageRest);
  NextButton();
}

void ZoomInfoManager::NextButton() {
  // When ReadyToNext makes this call, it stops its own caller, so the call is that routine's last
  // statement.
  StopAllRoutines();
  // Without this the wheel would keep calling NextButton on the second page and restart its timer.
  readyToClose = false;
  if (closeButton) {
    closeButton->gameObject()->SetActive(true);
    SetInteractable(closeButton.get(), false);
  }
  if (scrollImage) scrollImage->SetActive(true);
  if (nextButton) nextButton->gameObject()->SetActive(false);
  if (zoomImage) zoomImage->SetActive(false);
  if (zoomText) zoomText->SetText(LocalisedDialogText(kPanoramaKey));
  StartRoutine(ReadyToClose());
}

// The page can be closed after 0.5 seconds and closes itself after 4.5.
eng::Routine ZoomInfoManager::ReadyToClose() {
  co_await eng::WaitSeconds(kClosableDelay);
  SetInteractable(closeButton.get(), true);
  co_await eng::WaitSeconds(kSecondPageRest);
  CloseButton();
}

void ZoomInfoManager::CloseButton() {
  StopAllRoutines();
  readyToClose = false;
  if (PanelFadeAnimationScript* fade = Fade()) fade->Hide();
  // Both buttons are disabled during the fade, so another press cannot restart the wait that hides
  // the tip.
  SetInteractable(closeButton.get(), false);
  SetInteractable(nextButton.get(), false);
  StartRoutine(ClosePanelAfterSecond());
}

eng::Routine ZoomInfoManager::ClosePanelAfterSecond() {
  co_await eng::WaitSeconds(kFadeSeconds);
  AppController::IgnoreClicking(false);
  gameObject()->SetActive(false);
}

void ZoomInfoManager::Update() {
  if (waitBeforeSetup) {
    // On a restart taps stop counting at once, not after ReadyToNext's first second.
    AppController::IgnoreClicking(true);
    if (auto* image = gameObject()->GetComponent<eng::UiImage>()) image->SetEnabled(true);
    // The gesture picture's parent must be active as well, or activating the picture alone would
    // not make it visible.
    if (zoomImage && zoomImage->parent()) zoomImage->parent()->SetActive(true);
    SetupInfoPanel();
    return;
  }
  if (readyToClose && eng::Input::mouseScrollDelta().y != 0) NextButton();
}

}  // namespace game
