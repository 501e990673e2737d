// Keyboard keys the game reads, independent of the platform's key codes.
//
// The list is kept in the same names and order as the platform layer's, so
// the two can become one. Back is the device's back key; on the desktop
// Escape also reports as Back.
#pragma once

#include <string_view>

namespace eng {

enum class Key {
  Unknown = 0,  // a key the game has no name for
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Escape, Back, Space, Enter, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
  Left, Right, Up, Down,
  LeftCtrl, RightCtrl, LeftShift, RightShift, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, Comma, Period, Slash,
  Count_
};

constexpr int kKeyCount = static_cast<int>(Key::Count_);

// The key's name as written in scripts and settings ("A", "Num0", "Escape");
// "?" for Key::Count_.
const char* KeyName(Key key);
// The key named `name`, ignoring case; a lone digit names Num0..Num9.
// Unknown names give Key::Unknown.
Key KeyFromName(std::string_view name);

}  // namespace eng
