// The menu half of the in-scene button panel.
#include "game/scenes/hud/game_buttons_panel.h"

namespace game {

void GameButtonsPanel::closeMenuIfNeeded() {}

}  // namespace game
