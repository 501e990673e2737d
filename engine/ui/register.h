// The engine's component kinds, made known to the scene loader by type name.
#pragma once

namespace eng {

// Registers every engine component kind (and its operations); call once
// before loading a scene. Safe to call again.
void RegisterEngineComponents();

}  // namespace eng
