// Input as the game sees it, whatever the backend: plain values, positions
// already in game pixels with y UP from the lower-left of the output.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/math.h"
#include "engine/input/key.h"

namespace eng {

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2 };

enum class InputEventType {
  MouseDown,
  MouseUp,
  MouseMove,
  MouseWheel,
  TouchDown,
  TouchMove,
  TouchUp,
  KeyDown,
  KeyUp,
  FocusLost,
  FocusGained,
  Quit,
  WindowResized
};

const char* InputEventTypeName(InputEventType type);

struct InputEvent {
  InputEventType type = InputEventType::MouseMove;
  Vec2 position;                          // mouse, wheel and touch: game pixels, y up
  MouseButton button = MouseButton::Left;  // MouseDown/MouseUp
  int64_t fingerId = 0;                   // touch events
  float wheelDx = 0, wheelDy = 0;         // MouseWheel: dy > 0 scrolls up/away from the user
  Key key = Key::Unknown;                 // KeyDown/KeyUp
  bool repeat = false;                    // KeyDown from holding the key
  int width = 0, height = 0;              // WindowResized: the window's new size

  static InputEvent MouseDown(Vec2 p, MouseButton b = MouseButton::Left);
  static InputEvent MouseUp(Vec2 p, MouseButton b = MouseButton::Left);
  static InputEvent MouseMove(Vec2 p);
  static InputEvent Wheel(Vec2 p, float dy, float dx = 0);
  static InputEvent TouchDown(int64_t finger, Vec2 p);
  static InputEvent TouchMove(int64_t finger, Vec2 p);
  static InputEvent TouchUp(int64_t finger, Vec2 p);
  static InputEvent KeyDown(Key k, bool repeat = false);
  static InputEvent KeyUp(Key k);
  static InputEvent Simple(InputEventType t);  // FocusLost/FocusGained/Quit
  static InputEvent Resized(int w, int h);
};

}  // namespace eng
