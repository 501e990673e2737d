#include "engine/platform/input_event.h"

namespace eng {
namespace {

constexpr const char* kKeyNames[] = {
    "Unknown", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
    "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Num0", "Num1", "Num2", "Num3", "Num4",
    "Num5", "Num6", "Num7", "Num8", "Num9", "Escape", "Back", "Space", "Enter", "Backspace",
    "Tab", "Delete", "Insert", "Home", "End", "PageUp", "PageDown", "Left", "Right", "Up", "Down",
    "LeftCtrl", "RightCtrl", "LeftShift", "RightShift", "LeftAlt", "RightAlt", "F1", "F2", "F3",
    "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Minus", "Equals", "Comma",
    "Period", "Slash"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count_),
              "every key needs a name");

}  // namespace

const char* KeyName(Key key) {
  int i = static_cast<int>(key);
  if (i < 0 || i >= static_cast<int>(Key::Count_)) return "Unknown";
  return kKeyNames[i];
}

Key KeyFromName(std::string_view name) {
  for (int i = 1; i < static_cast<int>(Key::Count_); ++i)
    if (name == kKeyNames[i]) return static_cast<Key>(i);
  return Key::Unknown;
}

const char* InputEventTypeName(InputEventType type) {
  switch (type) {
    case InputEventType::MouseDown: return "MouseDown";
    case InputEventType::MouseUp: return "MouseUp";
    case InputEventType::MouseMove: return "MouseMove";
    case InputEventType::MouseWheel: return "MouseWheel";
    case InputEventType::TouchDown: return "TouchDown";
    case InputEventType::TouchMove: return "TouchMove";
    case InputEventType::TouchUp: return "TouchUp";
    case InputEventType::KeyDown: return "KeyDown";
    case InputEventType::KeyUp: return "KeyUp";
    case InputEventType::FocusLost: return "FocusLost";
    case InputEventType::FocusGained: return "FocusGained";
    case InputEventType::Quit: return "Quit";
    case InputEventType::WindowResized: return "WindowResized";
  }
  return "?";
}

InputEvent InputEvent::MouseDown(Vec2 p, MouseButton b) {
  InputEvent e;
  e.type = InputEventType::MouseDown;
  e.position = p;
  e.button = b;
  return e;
}
InputEvent InputEvent::MouseUp(Vec2 p, MouseButton b) {
  InputEvent e = MouseDown(p, b);
  e.type = InputEventType::MouseUp;
  return e;
}
InputEvent InputEvent::MouseMove(Vec2 p) {
  InputEvent e;
  e.type = InputEventType::MouseMove;
  e.position = p;
  return e;
}
InputEvent InputEvent::Wheel(Vec2 p, float dy, float dx) {
  InputEvent e;
  e.type = InputEventType::MouseWheel;
  e.position = p;
  e.wheelDy = dy;
  e.wheelDx = dx;
  return e;
}
InputEvent InputEvent::TouchDown(int64_t finger, Vec2 p) {
  InputEvent e;
  e.type = InputEventType::TouchDown;
  e.fingerId = finger;
  e.position = p;
  return e;
}
InputEvent InputEvent::TouchMove(int64_t finger, Vec2 p) {
  InputEvent e = TouchDown(finger, p);
  e.type = InputEventType::TouchMove;
  return e;
}
InputEvent InputEvent::TouchUp(int64_t finger, Vec2 p) {
  InputEvent e = TouchDown(finger, p);
  e.type = InputEventType::TouchUp;
  return e;
}
InputEvent InputEvent::KeyDown(Key k, bool repeat) {
  InputEvent e;
  e.type = InputEventType::KeyDown;
  e.key = k;
  e.repeat = repeat;
  return e;
}
InputEvent InputEvent::KeyUp(Key k) {
  InputEvent e;
  e.type = InputEventType::KeyUp;
  e.key = k;
  return e;
}
InputEvent InputEvent::Simple(InputEventType t) {
  InputEvent e;
  e.type = t;
  return e;
}
InputEvent InputEvent::Resized(int w, int h) {
  InputEvent e;
  e.type = InputEventType::WindowResized;
  e.width = w;
  e.height = h;
  return e;
}

}  // namespace eng
