#include "game/scenes/hud/game_buttons_panel.h"

#include "engine/ui/image.h"

namespace game {

void GameButtonsPanel::DeclareFields(eng::FieldList<GameButtonsPanel>& f) {
  f.Add("imageToFind", &GameButtonsPanel::imageToFind).Add("activityIndicator", &GameButtonsPanel::activityIndicatorObject);
}

void GameButtonsPanel::DeclareOperations(eng::OperationList<GameButtonsPanel>& op) {
  op.Add("Replay", &GameButtonsPanel::Replay)
      .Add("Next", &GameButtonsPanel::Next)
      .Add("MenuButtonClickAfterLevelEnd", &GameButtonsPanel::MenuButtonClickAfterLevelEnd);
}

void GameButtonsPanel::Replay() {}
void GameButtonsPanel::Next() {}
void GameButtonsPanel::MenuButtonClickAfterLevelEnd() {}

}  // namespace game
