#include "engine/base/line_index.h"

#include <gtest/gtest.h>

#include <string>

namespace eng {
namespace {

// One index asked in no particular order, as a file's faults come.
TEST(LineIndex, NamesTheLineOfEveryPlaceAskedInAnyOrder) {
  // Lines: "ab" at 0-2, "cd\r" at 3-6, two empty ones at 7 and 8, "ef" at 9-10.
  const std::string text = "ab\ncd\r\n\n\nef";
  struct Case {
    std::ptrdiff_t offset;
    int line;
  };
  const Case cases[] = {
      {9, 5},   // the last line, which has no line break
      {0, 1},
      {2, 1},   // a line break belongs to the line it ends
      {3, 2},   // the byte after it starts the next
      {5, 2},   // "\r\n" ends one line only
      {6, 2},
      {7, 3},   // empty lines count too
      {8, 4},
      {99, 5},  // past the end: the last line
      {-1, 0},  // an unknown place has no line
      {3, 2},   // asking again gives the same answer
  };
  LineIndex index(text);
  for (const Case& c : cases) EXPECT_EQ(index.LineOf(c.offset), c.line) << "offset " << c.offset;
}

TEST(LineIndex, AnEmptyTextIsOneLine) {
  LineIndex index("");
  EXPECT_EQ(index.LineOf(0), 1);
  EXPECT_EQ(index.LineOf(5), 1);
  EXPECT_EQ(index.LineOf(-1), 0);
}

}  // namespace
}  // namespace eng
