/*
 * Opens and closes the promo gallery over a running scene and gives the scene back afterwards. The
 * same component plays two parts: an opener has thisPanel set and owns the open state, while one
 * on the gallery panel has none and reaches its opener through opener_. Opening turns off taps,
 * holds game time when the opener has scene canvases, hides those canvases and changes the camera;
 * GiveTheSceneBack undoes all of it. Closing restores the scene first and lets the panel fade out
 * afterwards, so open_ is already false while the panel is still visible.
 */
#include "game/story/new_cross_promo_manager.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/services/services.h"
#include "engine/ui/animator.h"
#include "game/core/app_controller.h"
#include "game/scenes/find/end_game.h"
#include "game/scenes/hud/game_buttons_panel.h"
#include "game/scenes/kinds/game_logic_difference.h"
#include "game/story/cross_promo_manager.h"
#include "game/ui/panel_fade_animation_script.h"

namespace game {

namespace {

void PlayClick() {
  if (AppController* app = AppController::Instance())
    if (MusicManagerApi* audio = app->AudioManager()) audio->PlayMenuButton();
}

}  // namespace

void NewCrossPromoManager::DeclareFields(eng::FieldList<NewCrossPromoManager>& f) {
  f.Add("thisPanel", &NewCrossPromoManager::thisPanel)
      .Add("dialogCanvas", &NewCrossPromoManager::dialogCanvas)
      .Add("guiCanvas", &NewCrossPromoManager::guiCanvas)
      .Add("BackCanvas", &NewCrossPromoManager::BackCanvas)
      .Add("LevelCanvas", &NewCrossPromoManager::LevelCanvas)
      .Add("promoCamera", &NewCrossPromoManager::promoCamera);
}

void NewCrossPromoManager::DeclareOperations(eng::OperationList<NewCrossPromoManager>& op) {
  op.Add("PressOpenButton", &NewCrossPromoManager::PressOpenButton)
      .Add("PressCloseButton", &NewCrossPromoManager::PressCloseButton)
      .Add("PressPromoButton", &NewCrossPromoManager::PressPromoButton);
}

void NewCrossPromoManager::Describe(nlohmann::json& entry) const { entry["open"] = isOpen(); }

// Both tests matter: open_ turns false as soon as closing starts, while the panel stays active
// through its fade, and the panel may also be switched off from elsewhere with open_ still true.
bool NewCrossPromoManager::isOpen() const { return open_ && thisPanel && thisPanel->activeSelf(); }

// A component without thisPanel answers for the opener that last opened it, so asking either one
// gives the same result.
bool NewCrossPromoManager::IsOpenForBack() const {
  if (thisPanel) return isOpen();
  const NewCrossPromoManager* opener = opener_.get();
  return opener && opener->isOpen();
}

// The limit is inclusive: a player whose highest level equals kHiddenUpToLevel does not see the
// button yet. Without a controller it stays visible.
void NewCrossPromoManager::Start() {
  const std::string& name = gameObject()->name();
  AppController* app = AppController::Instance();
  if ((name == "CornerButton" || name == "Gallery") && app && app->MaxPlayedLevel() <= kHiddenUpToLevel)
    gameObject()->SetActive(false);
}

void NewCrossPromoManager::PressOpenButton() {
  eng::GameObject* panel = thisPanel.get();
  if (!panel) {
    eng::LogDebug("NewCrossPromoManager on '{}': thisPanel is not set; no gallery opens", gameObject()->Path());
    return;
  }
  if (isOpen()) return;  // a second tap on the opener adds nothing
  // Reached when closing has cleared open_ but the fade is still running. The pending routine must
  // stop, or it would switch off the panel just reopened.
  if (IsRoutineRunning(hiding_)) {
    // Opened again while still fading out: it grows back in place.
    StopRoutine(hiding_);
    if (auto* fade = panel->GetComponent<PanelFadeAnimationScript>()) fade->Show();
  }
  panel->SetActive(true);
  open_ = true;
  // Gives the gallery's own component its way back to this opener, which its close button needs. A
  // component sitting on its own panel is not linked to itself.
  if (auto* own = panel->GetComponent<NewCrossPromoManager>(); own && own != this) own->opener_ = this;
  AppController::IgnoreClicking(true);
  // holdingTime_ pairs one hold with one release, and is set only when a controller really took
  // the hold.
  if (HidesTheGame() && !holdingTime_)
    if (AppController* app = AppController::Instance()) {
      app->HoldGameTime(true);
      holdingTime_ = true;
    }
  eng::Services::analytics().LogEvent("OpenGallery",
                                      {{eng::kParameterLevelName, world()->scenes().activeSceneName()}});
  PlayClick();
  if (guiCanvas) {
    if (GameButtonsPanel* hud = GameButtonsPanel::Instance()) {
      hud->pressMission = false;
      if (hud->scrollMenu)
        if (auto* animator = hud->scrollMenu->GetComponent<eng::Animator>()) animator->SetTrigger("idle");
      // A recharge that ran on behind the gallery would greet the player
      // with a countdown they never saw: it ends now.
      if (world()->Find("Hint/timer")) hud->EndRechargeNow();
    }
  }
  // With the canvases gone, the gallery is shown either by its own camera or, in a difference
  // scene without one, by changing the main camera's depth.
  SetCanvases(false);
  if (promoCamera)
    promoCamera->SetActive(true);
  else
    SetDifferenceCameraDepth(kDepthUnderGallery);
}

// On the gallery itself the call passes to the opener, which plays the click, so it sounds once.
// With no open opener the object just fades itself out, and there is no scene state to return.
void NewCrossPromoManager::PressCloseButton() {
  if (!thisPanel) {
    // The gallery's own close: the opener gives back what it took.
    if (NewCrossPromoManager* opener = opener_.get(); opener && opener->isOpen()) {
      opener->PressCloseButton();
      return;
    }
    PlayClick();
    FadeOut(gameObject());
    return;
  }
  if (!open_) return;  // closed already (a second tap while it fades out)
  PlayClick();
  GiveTheSceneBack();
  FadeOut(thisPanel.get());
}

// A normal close clears open_ before the panel goes inactive, so this does not give the scene back
// a second time when the fade ends.
void NewCrossPromoManager::Update() {
  // Closed by other means than this opener (the panel switched off): the
  // scene still gets its canvases, taps and time back.
  if (open_ && !(thisPanel && thisPanel->activeSelf())) GiveTheSceneBack();
}

// The hold is kept by the application controller, which this component does not own, so an opener
// destroyed with the gallery open must release it here.
void NewCrossPromoManager::OnDestroy() { ReleaseTime(); }

// Having any scene canvas to hide is what marks an opener as covering a running game; one with
// none leaves game time alone.
bool NewCrossPromoManager::HidesTheGame() const { return dialogCanvas || guiCanvas || BackCanvas || LevelCanvas; }

// Does nothing unless this component holds time, so closing and later being destroyed release it
// only once.
void NewCrossPromoManager::ReleaseTime() {
  if (!holdingTime_) return;
  holdingTime_ = false;
  if (AppController* app = AppController::Instance()) app->HoldGameTime(false);
}

// A panel without a fade script, or one not active in the hierarchy, has nothing to animate and is
// switched off at once.
void NewCrossPromoManager::FadeOut(eng::GameObject* panel) {
  if (!panel) return;
  auto* fade = panel->GetComponent<PanelFadeAnimationScript>();
  if (!fade || !panel->activeInHierarchy()) {
    panel->SetActive(false);
    return;
  }
  fade->Hide();
  // Keeps a single pending hide, the one hiding_ refers to, so that reopening can cancel it.
  StopRoutine(hiding_);
  hiding_ = StartRoutine(HideAfterFade(panel));
}

eng::Routine NewCrossPromoManager::HideAfterFade(eng::Ref<eng::GameObject> panel) {
  // Real time: a gallery closed while the game stands still still goes.
  co_await eng::WaitRealSeconds(kFadeOutSeconds);
  if (eng::GameObject* p = panel.get()) p->SetActive(false);
}

// Shared by the close button and by Update. Clearing open_ first keeps Update from running it
// again on the next frame.
void NewCrossPromoManager::GiveTheSceneBack() {
  open_ = false;
  SetCanvases(true);
  if (promoCamera)
    promoCamera->SetActive(false);
  else
    SetDifferenceCameraDepth(kDepthNormal);
  // Taps count again, unless the score dialog is up: it takes the taps now.
  bool scoreDialogUp = false;
  if (eng::GameObject* controller = world()->Find("GameController"))
    if (auto* end = controller->GetComponent<EndGame>()) scoreDialogUp = end->dialog && end->dialog->activeSelf();
  if (!scoreDialogUp) AppController::IgnoreClicking(false);
  ReleaseTime();
}

// The event is logged whether or not the promo has a store link; an empty link only means that
// nothing opens.
void NewCrossPromoManager::PressPromoButton(std::string currentPromoID) {
  const std::string link = PromoStoreLink(currentPromoID);
  eng::LogDebug("Open rate url: {}", link);
  eng::Services::analytics().LogEvent("OpenGalleryCrossPromo",
                                      {{eng::kParameterLevelName, world()->scenes().activeSceneName()},
                                       {"GameID", currentPromoID}});
  if (!link.empty()) eng::Services::device().OpenLink(link);
}

// Unset canvases are skipped. Earlier states are not remembered: showing switches on every canvas
// that is set, even one that was off before the gallery opened.
void NewCrossPromoManager::SetCanvases(bool visible) {
  for (eng::GameObject* canvas : {dialogCanvas.get(), guiCanvas.get(), BackCanvas.get(), LevelCanvas.get()})
    if (canvas) canvas->SetActive(visible);
}

// Scenes without a GameLogicDifference keep their camera depth, both on opening and on closing.
void NewCrossPromoManager::SetDifferenceCameraDepth(float depth) {
  if (!GameLogicDifference::Instance()) return;
  if (eng::Camera* camera = eng::Camera::main()) camera->depth = depth;
}

}  // namespace game
