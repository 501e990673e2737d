/*
 * Converts between Key values and their text names, in both directions from one table.
 */
#include "engine/input/key.h"

#include <cctype>

namespace eng {
namespace {

// Indexed by the Key's integer value, so the order must match the enum entry for entry. A key
// added to the enum without a name here leaves a null pointer at the end, which KeyFromName would
// then compare.
constexpr const char* kNames[kKeyCount] = {
    "Unknown",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9",
    "Escape", "Back", "Space", "Enter", "Backspace", "Tab", "Delete", "Insert", "Home", "End", "PageUp",
    "PageDown",
    "Left", "Right", "Up", "Down",
    "LeftCtrl", "RightCtrl", "LeftShift", "RightShift", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "Comma", "Period", "Slash",
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts to unsigned char are needed because std::tolower is undefined for a negative char.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

const char* KeyName(Key key) {
  int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCount ? kNames[i] : "?";
}

Key KeyFromName(std::string_view name) {
  // The digit is an offset from Num0, so "7" gives Num0 + 7 = Num7.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Num0) + (name[0] - '0'));
  // Starts at 1 because "Unknown" gets the same answer from the final return.
  for (int i = 1; i < kKeyCount; ++i)
    if (SameIgnoringCase(name, kNames[i])) return static_cast<Key>(i);
  return Key::Unknown;
}

}  // namespace eng
