#include "game/register.h"

#include "engine/core/fields.h"
#include "game/scenes/find/gui_parameters.h"

namespace game {

void RegisterGameComponents() {
  // Game components register here as their modules are built.
  eng::ComponentRegistry& r = eng::ComponentRegistry::Get();

  // Screen metrics.
  r.Register<GUIParameters>();
}

}  // namespace game
