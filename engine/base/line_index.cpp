/*
 * Turns a byte offset into a line number by counting the line starts at or before it.
 */
#include "engine/base/line_index.h"

#include <algorithm>

namespace eng {

int LineIndex::LineOf(std::ptrdiff_t offset) const {
  if (offset < 0) return 0;
  if (starts_.empty()) {
    starts_.push_back(0);
    for (size_t i = 0; i < text_.size(); ++i)
      if (text_[i] == '\n') starts_.push_back(i + 1);
  }
  const size_t at = std::min(static_cast<size_t>(offset), text_.size());
  return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin());
}

}  // namespace eng
