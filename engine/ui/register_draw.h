// The drawing side of the user interface, made known to the scene loader.
#pragma once

namespace eng {

// Registers Image, Text, Outline, CanvasScaler and RectMask; call once
// before loading a scene (registering again is harmless).
void RegisterDrawComponents();

}  // namespace eng
