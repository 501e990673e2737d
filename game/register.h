// The game's component kinds, made known to the scene loader by type name.
#pragma once

namespace game {

// Registers every game component kind; call once before loading a scene.
void RegisterGameComponents();

}  // namespace game
