// The hint half of the in-scene button panel.
#include "game/scenes/hud/game_buttons_panel.h"

namespace game {

void GameButtonsPanel::DarkItem() {}
void GameButtonsPanel::textItemClick(const std::string& /*itemName*/) {}
void GameButtonsPanel::removeWordsHighlightingIfNeeded() {}

}  // namespace game
