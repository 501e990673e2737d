// The screen the game draws on: size in pixels and density.
//
// The platform sets these at start and on every resize; a change bumps the
// layout version so canvases and rectangles re-measure.
#pragma once

#include "engine/core/rect_transform.h"

namespace eng {

class Screen {
 public:
  static int width() { return s().width; }
  static int height() { return s().height; }
  // Dots per inch of the display (the device profile's on the desktop).
  static float dpi() { return s().dpi; }
  static void Set(int width, int height, float dpi) {
    if (s().width == width && s().height == height && s().dpi == dpi) return;
    s() = {width, height, dpi};
    RectTransform::Touch();
  }

 private:
  struct State {
    int width = 1280, height = 720;
    float dpi = 96;
  };
  static State& s() {
    static State state;
    return state;
  }
};

}  // namespace eng
