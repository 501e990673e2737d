/*
 * A tap and a timer both lead to OpenLocation, which lets only the first of them through and hands
 * over to a routine that shows the spinner, waits and picks the level. Start decides how the two
 * are armed: with a panel it leaves both to SetReadyToSkip, otherwise it starts one routine for
 * each. All waits are routines on this component.
 */
#include "game/story/premenu_manager.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/app_controller.h"
#include "game/core/location_catalogue.h"
#include "game/ui/panel_fade_animation_script.h"

namespace game {

void PremenuManager::DeclareFields(eng::FieldList<PremenuManager>& f) {
  f.Add("activityIndicator", &PremenuManager::activityIndicator)
      .Add("crossPromoPanel", &PremenuManager::crossPromoPanel);
}

void PremenuManager::DeclareOperations(eng::OperationList<PremenuManager>& op) {
  op.Add("SetReadyToSkip", &PremenuManager::SetReadyToSkip);
}

void PremenuManager::Describe(nlohmann::json& entry) const {
  entry["readyToSkip"] = readyToSkip;
  entry["opening"] = opening_;
}

void PremenuManager::Start() {
  if (!AppController::Instance())
    eng::LogWarning(
        "PremenuManager on '{}': no application controller on this scene; the first location will open directly",
        gameObject()->Path());
  if (eng::GameObject* panel = crossPromoPanel.get()) {
    panel->SetActive(true);
    if (auto* fade = panel->GetComponent<PanelFadeAnimationScript>())
      fade->openPanel = true;
    else
      eng::LogWarning("PremenuManager on '{}': the cross-promotion panel '{}' has no PanelFadeAnimationScript",
                      gameObject()->Path(), panel->Path());
    // Neither routine has started at this point, and readyToSkip is false by default, so the
    // screen stays until SetReadyToSkip is called.
    return;  // the panel calls SetReadyToSkip when the player leaves it
  }
  StartRoutine(EnableSkipAfterDelay());
  autoAdvance_ = StartRoutine(AutoAdvance());
}

// The timer restarts whatever the value: after a call with false, taps are ignored but the screen
// still opens 10 seconds later.
void PremenuManager::SetReadyToSkip(bool value) {
  readyToSkip = value;
  // A second call restarts the timer rather than adding one.
  StopRoutine(autoAdvance_);
  autoAdvance_ = StartRoutine(AutoAdvance());
}

void PremenuManager::Update() {
  // A tap that comes too early is dropped, not remembered; the player has to press again.
  if (!eng::Input::GetMouseButtonDown(eng::kMouseLeft) || !readyToSkip) return;
  press = true;
  OpenLocation();
}

void PremenuManager::OnApplicationQuit() {
  eng::LogDebug("{}", kQuitLine);
  StopAllRoutines();
}

void PremenuManager::OpenLocation() {
  if (opening_) return;
  // Set before the routine starts and not reset in this class, so later calls return at the check
  // above.
  opening_ = true;
  StopRoutine(autoAdvance_);
  StartRoutine(OpenLocationAfterSpinner());
}

eng::Routine PremenuManager::EnableSkipAfterDelay() {
  co_await eng::WaitSeconds(kSkipDelay);
  readyToSkip = true;
}

eng::Routine PremenuManager::AutoAdvance() {
  co_await eng::WaitSeconds(kAutoAdvance);
  OpenLocation();
}

eng::Routine PremenuManager::OpenLocationAfterSpinner() {
  if (eng::GameObject* spinner = activityIndicator.get())
    spinner->SetActive(true);
  else
    eng::LogWarning("PremenuManager on '{}': activityIndicator is not set; no spinner turns", gameObject()->Path());
  // Adds to the time before it: without a panel, a tap at 2 seconds opens the location at about 3,
  // and the timer alone at about 11.
  co_await eng::WaitSeconds(kSpinnerTime);

  const int first = SceneListLayout::kFirstLocation.value;
  AppController* app = AppController::Instance();  // looked up after the wait: it may have gone
  if (!app) {
    world()->scenes().LoadScene(first);
    co_return;
  }
  // A stored 0 or 1 is replaced in the controller itself, so the line below reads the corrected
  // value back.
  if (app->LastPlayedLevel() <= 1) app->SetLastPlayedLevel(first);
  int level = app->LastPlayedLevel();
  const int count = world()->scenes().sceneCountInBuildSettings();
  // Scene indexes run from 0 to count - 1, so with 12 scenes a stored 11 opens and a stored 12
  // falls back to the first location.
  if (level >= count) {
    eng::LogWarning("PremenuManager: the location played last ({}) is not in the scene list of {}; the first opens",
                    level, count);
    level = first;
  }
  app->MoveToLevel(level, false);
}

}  // namespace game
