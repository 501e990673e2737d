/*
 * Finds gradients with a single stop in one scan of the text, then copies the text with each such
 * stop's tag repeated, relying on the gradients being recorded in text order so that copying only
 * moves forward.
 */
#include "engine/gfx/svg_gradients.h"

#include <vector>

namespace eng {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The name of the start tag whose text (between '<' and '>') is `tag`, or
// empty for an end tag, a comment or a declaration.
std::string_view StartTagName(std::string_view tag) {
  size_t i = 0;
  while (i < tag.size() && IsSpace(tag[i])) ++i;
  if (i == tag.size() || tag[i] == '/' || tag[i] == '?' || tag[i] == '!') return {};
  size_t end = i;
  while (end < tag.size() && !IsSpace(tag[end])) ++end;
  return tag.substr(i, end - i);
}

struct Gradient {
  int stops = 0;
  size_t firstStop = 0, firstStopEnd = 0;  // the stop's tag, '<' to '>' inclusive
};

}  // namespace

std::string WithoutLoneGradientStops(std::string_view svg, int* patched) {
  std::vector<Gradient> gradients;
  for (size_t at = svg.find('<'); at != std::string_view::npos; at = svg.find('<', at)) {
    const size_t close = svg.find('>', at + 1);
    if (close == std::string_view::npos) break;
    const std::string_view name = StartTagName(svg.substr(at + 1, close - at - 1));
    if (name == "linearGradient" || name == "radialGradient") {
      gradients.push_back({});
    } else if (name == "stop" && !gradients.empty()) {
      Gradient& g = gradients.back();
      // The assignment sets the count to 1 and keeps the first stop's offsets; later stops only
      // raise the count.
      if (g.stops++ == 0) g = {1, at, close + 1};
    }
    at = close + 1;
  }
  std::string out;
  out.reserve(svg.size());
  size_t copied = 0;
  int count = 0;
  for (const Gradient& g : gradients) {
    if (g.stops != 1) continue;
    // Copies up to and including the stop, then the stop again: for a stop at bytes 40 to 59,
    // bytes 0 to 59 go out, then 40 to 59, and copying resumes at 60.
    out.append(svg.substr(copied, g.firstStopEnd - copied));
    out.append(svg.substr(g.firstStop, g.firstStopEnd - g.firstStop));
    copied = g.firstStopEnd;
    ++count;
  }
  out.append(svg.substr(copied));
  if (patched) *patched = count;
  return out;
}

}  // namespace eng
