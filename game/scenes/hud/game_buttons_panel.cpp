/*
 * Ties the panel's two halves into the component's life cycle and moves the player on at the end
 * of a scene. Start sets up the menu before the hints, Update does the hint work and then refits
 * an open dialog if the screen changed, and the three end-of-scene operations differ only in the
 * names and the scene number they hand to LeaveScene.
 */
#include "game/scenes/hud/game_buttons_panel.h"

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/services.h"
#include "engine/ui/image.h"
#include "game/core/app_controller.h"

namespace game {

void GameButtonsPanel::DeclareFields(eng::FieldList<GameButtonsPanel>& f) {
  f.Add("imageToFind", &GameButtonsPanel::imageToFind).Add("activityIndicator", &GameButtonsPanel::activityIndicatorObject);
  DeclareHintFields(f);
  DeclareMenuFields(f);
}

void GameButtonsPanel::DeclareOperations(eng::OperationList<GameButtonsPanel>& op) {
  op.Add("Replay", &GameButtonsPanel::Replay)
      .Add("Next", &GameButtonsPanel::Next)
      .Add("MenuButtonClickAfterLevelEnd", &GameButtonsPanel::MenuButtonClickAfterLevelEnd);
  DeclareHintOperations(op);
  DeclareMenuOperations(op);
}

void GameButtonsPanel::Start() {
  SetUpMenu();
  StartHints();
}

void GameButtonsPanel::Update() {
  UpdateHints();
  if (dialogScreen_ != ScreenShape::Current() && OpenPanelDialog()) FitOpenDialog();
}

int GameButtonsPanel::CurrentBuildIndex() const {
  // A scene with a negative build index has no place in the build order, so the active scene's
  // index is used instead.
  if (const eng::Scene* own = gameObject()->scene(); own && own->buildIndex() >= 0) return own->buildIndex();
  return world()->scenes().activeSceneIndex();
}

void GameButtonsPanel::LeaveScene(const char* operation, const char* event, int levelNum) {
  AppController* app = AppController::Instance();
  if (app)
    if (MusicManagerApi* audio = app->AudioManager()) audio->PlayMenuButton();
  eng::LogDebug("KESTRIM GameButtonsPanel : {}", operation);
  eng::Services::analytics().LogEvent(event);
  // The sound and the event come before this check, so a press is still logged when there is no
  // controller to carry out the move.
  if (!app) {
    eng::LogWarning("GameButtonsPanel : {} has no AppController to move to scene {}", operation, levelNum);
    return;
  }
  app->MoveToLevel(levelNum, true);
}

void GameButtonsPanel::Replay() { LeaveScene("Replay", "ReplayLevel", CurrentBuildIndex()); }
void GameButtonsPanel::Next() { LeaveScene("Next", "LoadNextLevel", CurrentBuildIndex() + 1); }
void GameButtonsPanel::MenuButtonClickAfterLevelEnd() {
  LeaveScene("MenuButtonClickAfterLevelEnd", "LoadMenuAfterEndLevel", 1);
}

}  // namespace game
