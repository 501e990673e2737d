/*
 * Builds the InputEvent values that the platform backends emit, and names their types. Each
 * builder starts from a default event and sets just the fields its type uses, so the rest keep the
 * defaults from the struct. Readers should therefore check the type before trusting a field: a key
 * event still carries a button, namely Left.
 */
#include "engine/platform/input_event.h"

namespace eng {
const char* InputEventTypeName(InputEventType type) {
  // There is no default case, so compilers that check enum switches can point out a type added
  // without a name. The "?" below covers values outside the enum.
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
  // Built from the press and then retagged, so both events fill the same fields; a field added to
  // MouseDown reaches MouseUp too.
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
// Takes dy before dx, since dx is optional and most wheels only turn vertically.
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
  // TouchMove and TouchUp reuse TouchDown, so one finger keeps its id and position layout through
  // the whole gesture.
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
