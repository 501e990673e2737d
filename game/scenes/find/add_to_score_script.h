// The points pop-up of a found pair: it flies to the score display at the
// top right, its text fades out on the way, and it is gone after 4 s.
#pragma once

#include "engine/core/component.h"

namespace game {

class AddToScoreScript : public eng::Component {
  HA_COMPONENT(AddToScoreScript)
 public:
  static constexpr float kLifetime = 4.0f;   // seconds until the pop-up is destroyed
  static constexpr float kFlight = 3.0f;     // seconds of the flight
  static constexpr float kFade = 2.5f;       // seconds of the text's fade
  static constexpr float kTargetX = 0.88f;   // the target, as fractions of the screen
  static constexpr float kTargetY = 0.95f;

 protected:
  void Awake() override;
};

}  // namespace game
