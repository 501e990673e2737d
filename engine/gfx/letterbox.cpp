/*
 * Fits a game image into a window with one uniform scale and centred bars, and runs that mapping
 * backwards to turn window points into game pixels.
 */
#include "engine/gfx/letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

Letterbox Letterbox::Fit(PixelSize game, PixelSize window) {
  Letterbox box;
  box.game = game;
  if (game.width <= 0 || game.height <= 0 || window.width <= 0 || window.height <= 0) {
    box.width = window.width;
    box.height = window.height;
    return box;
  }
  // The tighter axis decides: 100x50 in 300x100 takes min(3, 2) = 2, giving 200x100 at x = 50.
  box.scale = std::min(static_cast<float>(window.width) / game.width,
                       static_cast<float>(window.height) / game.height);
  box.width = std::min(window.width, static_cast<int>(std::lround(game.width * box.scale)));
  box.height = std::min(window.height, static_cast<int>(std::lround(game.height * box.scale)));
  box.x = (window.width - box.width) / 2;
  box.y = (window.height - box.height) / 2;
  return box;
}

Vec2 Letterbox::WindowToGame(float windowX, float windowY) const {
  // Floor, unlike a cast, keeps points just left of the image at -1 instead of 0.
  float gx = std::floor((windowX - x) / scale);
  float gyDown = std::floor((windowY - y) / scale);
  return {gx, static_cast<float>(game.height) - 1 - gyDown};
}

}  // namespace eng
