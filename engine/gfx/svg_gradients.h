// Keeping the SVG rasteriser off a gradient of one stop.
//
// The SVG rasteriser the game uses (SDL_image's) fills a gradient of a
// single stop by reading that stop's array 256 entries long: it reads far
// past the one stop it has, and crashes or draws garbage depending on what
// lies there. A gradient of one stop is a plain colour, so it is handed
// over with its stop written twice, which draws the same and stays in
// bounds. The scan reads the text as that rasteriser does (a tag runs from
// '<' to the next '>', and a stop belongs to the gradient that last began
// before it), so it counts the stops it will count.
#pragma once

#include <string>
#include <string_view>

namespace eng {

// `svg` with the stop of every gradient that has exactly one written twice;
// `patched`, when given, receives how many gradients that was. Nothing else
// of the text changes.
std::string WithoutLoneGradientStops(std::string_view svg, int* patched = nullptr);

}  // namespace eng
