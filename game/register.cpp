#include "game/register.h"

namespace game {

void RegisterGameComponents() {
  // Game components register here as their modules are built.
}

}  // namespace game
