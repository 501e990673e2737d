/*
 * Copies an SDL surface row by row into a tightly packed RGBA image, going through a temporary
 * converted surface when the format differs.
 */
#include "engine/gfx/sdl_util.h"

#include <cstring>

namespace eng {

std::optional<Image> ImageFromSurface(SDL_Surface* surface) {
  if (!surface) return std::nullopt;
  SDL_Surface* rgba = surface;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return std::nullopt;
  }
  Image image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  bool locked = SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) == 0;
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  // Rows go one at a time because the surface's pitch may exceed width * 4, while the image has no
  // padding between rows.
  for (int row = 0; row < rgba->h; ++row)
    std::memcpy(&image.rgba[static_cast<size_t>(row) * rgba->w * 4], src + row * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  if (locked) SDL_UnlockSurface(rgba);
  if (rgba != surface) SDL_FreeSurface(rgba);
  return image;
}

}  // namespace eng
