/*
 * Sends each value below kKeyCount through KeyName and back through KeyFromName, then feeds
 * KeyFromName loose spellings and text that names no key, which must come back as Key::Unknown.
 */
#include "engine/input/key.h"

#include <gtest/gtest.h>

#include <string>

namespace eng {
namespace {

TEST(KeyNames, EveryKeyReadsBackFromItsNameAndUnknownNamesAreRejected) {
  for (int i = 0; i < kKeyCount; ++i) {
    Key k = static_cast<Key>(i);
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << "key #" << i << " named '" << KeyName(k) << "'";
  }
  struct Case {
    const char* text;
    Key expected;
  };
  // Lookup ignores letter case, and a bare digit is a second spelling of its number key, so "7"
  // gives Num7 while "77" gives Unknown.
  const Case cases[] = {
      {"escape", Key::Escape}, {"PAGEDOWN", Key::PageDown}, {"7", Key::Num7}, {"f12", Key::F12},
      {"", Key::Unknown},       {"Esc", Key::Unknown},         {"F13", Key::Unknown}, {"77", Key::Unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyFromName(c.text), c.expected) << "'" << c.text << "' read as '" << KeyName(KeyFromName(c.text))
                                                 << "', expected '" << KeyName(c.expected) << "'";
  EXPECT_STREQ(KeyName(Key::Count_), "?");
}

}  // namespace
}  // namespace eng
