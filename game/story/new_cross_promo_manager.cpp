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

bool NewCrossPromoManager::isOpen() const { return thisPanel && thisPanel->activeSelf(); }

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
  if (panel->activeSelf()) return;  // a second tap on the opener adds nothing
  panel->SetActive(true);
  AppController::IgnoreClicking(true);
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
  SetCanvases(false);
  if (promoCamera)
    promoCamera->SetActive(true);
  else
    SetDifferenceCameraDepth(kDepthUnderGallery);
}

void NewCrossPromoManager::PressCloseButton() {
  PlayClick();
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
  if (thisPanel) thisPanel->SetActive(false);
}

void NewCrossPromoManager::PressPromoButton(std::string currentPromoID) {
  const std::string link = PromoStoreLink(currentPromoID);
  eng::LogDebug("Open rate url: {}", link);
  eng::Services::analytics().LogEvent("OpenGalleryCrossPromo",
                                      {{eng::kParameterLevelName, world()->scenes().activeSceneName()},
                                       {"GameID", currentPromoID}});
  if (!link.empty()) eng::Services::device().OpenLink(link);
}

void NewCrossPromoManager::SetCanvases(bool visible) {
  for (eng::GameObject* canvas : {dialogCanvas.get(), guiCanvas.get(), BackCanvas.get(), LevelCanvas.get()})
    if (canvas) canvas->SetActive(visible);
}

void NewCrossPromoManager::SetDifferenceCameraDepth(float depth) {
  if (!GameLogicDifference::Instance()) return;
  if (eng::Camera* camera = eng::Camera::main()) camera->depth = depth;
}

}  // namespace game
