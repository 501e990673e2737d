// How a game output of one size is shown inside a window of another: scaled
// uniformly to fit, centred, with bars on the two spare sides. The SDL
// backend uses it to present the frame and to map input back into game
// pixels.
#pragma once

#include "engine/base/math.h"
#include "engine/gfx/image.h"

namespace eng {

struct Letterbox {
  float scale = 1;         // window pixels per game pixel
  int x = 0, y = 0;        // top-left of the shown game image in the window (y down)
  int width = 0, height = 0;  // size of the shown game image in window pixels
  PixelSize game;          // the game's output size

  static Letterbox Fit(PixelSize game, PixelSize window);
  // A point in window coordinates (x right, y DOWN from the window's
  // top-left, as windowing systems report it) to the whole game pixel under
  // it, y UP from the lower-left. Points on the bars map outside 0..size.
  Vec2 WindowToGame(float windowX, float windowY) const;
  // The same for the window pixel (px, py), taken at its centre; a 1:1 window
  // maps its top-left pixel to game pixel (0, height - 1).
  Vec2 WindowPixelToGame(int px, int py) const {
    return WindowToGame(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
  }
};

}  // namespace eng
