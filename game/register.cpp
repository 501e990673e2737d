#include "game/register.h"

#include "engine/core/fields.h"
#include "game/core/tags_manager.h"

namespace game {

void RegisterGameComponents() {
  eng::ComponentRegistry& r = eng::ComponentRegistry::Get();
  r.Register<TAGsManager>();
}

}  // namespace game
