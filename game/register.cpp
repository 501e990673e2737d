#include "game/register.h"

#include "engine/core/fields.h"
#include "game/core/language_controller.h"

namespace game {

void RegisterGameComponents() {
  eng::ComponentRegistry& r = eng::ComponentRegistry::Get();
  // Game components register here as their modules are built.

  // Localisation.
  r.Register<LanguageController>();
  r.Register<TextLocalizationController>();
  r.Register<LocalizeImagesScript>();
}

}  // namespace game
