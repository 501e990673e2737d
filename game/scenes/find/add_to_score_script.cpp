/*
 * Sets up a score pop-up's whole life in Awake: its removal, flight and text fade all count from
 * that moment.
 */
#include "game/scenes/find/add_to_score_script.h"

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/graphic_tweens.h"
#include "engine/ui/text.h"

namespace game {

void AddToScoreScript::Awake() {
  eng::GameObject* self = gameObject();
  // Four seconds outlast the 3 s flight and the 2.5 s fade, so both finish first.
  world()->Destroy(self, kLifetime);
  const eng::Vec3 target{kTargetX * static_cast<float>(eng::Screen::width()),
                         kTargetY * static_cast<float>(eng::Screen::height()), rect().position().z};
  eng::MoveTo(self, target, kFlight);
  if (auto* text = self->GetComponentInChildren<eng::Text>(true)) eng::FadeTo(text, 0.0f, kFade);
}

}  // namespace game
