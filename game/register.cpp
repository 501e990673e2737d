#include "game/register.h"

#include "engine/core/fields.h"
#include "game/core/app_controller.h"

namespace game {

void RegisterGameComponents() {
  eng::ComponentRegistry& r = eng::ComponentRegistry::Get();
  r.Register<AppController>();
}

}  // namespace game
