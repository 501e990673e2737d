// The application's model: the current player, created with the
// application controller and living as long as it does.
#pragma once

#include "game/core/lumo_player.h"

namespace game {

struct AppModel {
  LumoPlayer CurrentPlayer;
};

}  // namespace game
