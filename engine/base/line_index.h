// Line numbers of places in a text, for messages that name a file's line.
//
// Most texts are never asked: a file without faults writes no message. So
// the index of where lines start is made on the first question only, in
// one pass over the text; every later question is a binary search, so a
// file with many faults is still read once.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace eng {

class LineIndex {
 public:
  // The text must outlive the index.
  explicit LineIndex(std::string_view text) : text_(text) {}

  // The 1-based line of the byte at `offset`; 0 for a negative offset (a
  // place that is not known); an offset past the end is on the last line.
  int LineOf(std::ptrdiff_t offset) const;

 private:
  std::string_view text_;
  mutable std::vector<size_t> starts_;  // offset of each line's first byte, made on first need
};

}  // namespace eng
