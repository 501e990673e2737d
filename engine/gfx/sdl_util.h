// Helpers shared by the engine's SDL-backed .cpp files. This header includes
// SDL and is therefore for engine sources only, never for game code.
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/gfx/image.h"

namespace eng {

// Copies any surface into an RGBA image (converting the format when needed);
// nullopt when SDL cannot convert it. The surface stays the caller's.
std::optional<Image> ImageFromSurface(SDL_Surface* surface);

}  // namespace eng
