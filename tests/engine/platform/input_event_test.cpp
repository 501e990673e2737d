/*
 * Pins the spelling of chosen key names in both directions, then checks that no two keys share a
 * name and that unknown text is rejected.
 */
#include "engine/platform/input_event.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace eng {
namespace {

TEST(InputEvent, KeyNamesMatchTheirKeysBothWays) {
  const std::pair<Key, const char*> cases[] = {
      {Key::A, "A"},         {Key::Z, "Z"},         {Key::Num0, "Num0"},   {Key::Num9, "Num9"},
      {Key::Escape, "Escape"}, {Key::Back, "Back"},   {Key::Enter, "Enter"}, {Key::Down, "Down"},
      {Key::LeftCtrl, "LeftCtrl"}, {Key::RightAlt, "RightAlt"}, {Key::F1, "F1"},
      {Key::F12, "F12"},     {Key::Slash, "Slash"}};
  for (auto [key, name] : cases) {
    EXPECT_STREQ(KeyName(key), name);
    EXPECT_EQ(KeyFromName(name), key) << name;
  }
  // insert reports false for a name already present. Two keys with one name could not both be read
  // back through KeyFromName.
  std::set<std::string> seen;
  for (int i = 0; i < static_cast<int>(Key::Count_); ++i)
    EXPECT_TRUE(seen.insert(KeyName(static_cast<Key>(i))).second)
        << "duplicate key name " << KeyName(static_cast<Key>(i));
  // The word "Unknown" gives Key::Unknown too, so a caller cannot tell it from a failed lookup.
  for (const char* bad : {"", "Esc", "Unknown", "F13"})
    EXPECT_EQ(KeyFromName(bad), Key::Unknown) << "'" << bad << "'";
}

}  // namespace
}  // namespace eng
