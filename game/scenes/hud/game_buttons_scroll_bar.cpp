/*
 * Answers the pop-up menu's map and time-jump entries, which are registered here under their
 * operation names. A time jump first tidies the button panel, then tries the scene's suggest
 * dialog, and falls back to the application controller's message dialog when that one cannot be
 * had.
 */
#include "game/scenes/hud/game_buttons_scroll_bar.h"

#include "engine/base/log.h"
#include "game/core/app_controller.h"
#include "game/scenes/hud/game_buttons_panel.h"
#include "game/ui/panel_fade_animation_script.h"

namespace game {

void GameButtonsScrollBar::DeclareFields(eng::FieldList<GameButtonsScrollBar>& f) {
  f.Add("DialogGO", &GameButtonsScrollBar::DialogGO);
}

void GameButtonsScrollBar::DeclareOperations(eng::OperationList<GameButtonsScrollBar>& op) {
  op.Add("MapInGame", &GameButtonsScrollBar::MapInGame).Add("JumpTimeInGame", &GameButtonsScrollBar::JumpTimeInGame);
}

void GameButtonsScrollBar::MapInGame() { GameButtonsPanel::LeaveForMap(); }

void GameButtonsScrollBar::JumpTimeInGame() {
  AppController* app = AppController::Instance();
  if (app)
    if (MusicManagerApi* audio = app->AudioManager()) audio->PlayMenuButton();
  // The panel is tidied before a dialog is chosen, so the menu closes whichever of the two
  // answers.
  GameButtonsPanel* panel = GameButtonsPanel::Instance();
  if (panel) {
    panel->closeMenuIfNeeded();
    panel->removeWordsHighlightingIfNeeded();
  }
  eng::GameObject* dialog = DialogGO.get();
  // An unset DialogGO and an object without a SuggestDialogApi both give null here and lead on to
  // the message dialog.
  if (auto* suggest = dialog ? dialog->GetComponent<SuggestDialogApi>() : nullptr) {
    suggest->OpenDialog(SuggestDialogApi::DialogType::Skip);
    if (auto* fade = dialog->GetComponent<PanelFadeAnimationScript>()) {
      fade->resetPanel = true;
      fade->openPanel = true;
    }
    return;
  }
  eng::LogDebug("KESTRIM GameButtonsScrollBar : JumpTimeInGame has no suggest dialog{}; the message dialog answers",
                dialog ? " on '" + dialog->Path() + "'" : std::string());
  if (!app || !app->DisplayDialog(kJumpTitleKey, kJumpTextKey))
    eng::LogDebug("KESTRIM GameButtonsScrollBar : JumpTimeInGame could not show its message either");
}

}  // namespace game
