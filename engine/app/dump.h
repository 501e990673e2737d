// A JSON picture of the running game for scripts, bots and tests: the
// active scene, game time, every object with its rectangle on screen, and
// every preference key.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace eng {

class World;
class PreferenceStore;

// Rectangles are screen pixels from the top-left corner (x, y, width,
// height), as in screenshots. `prefs` may be null.
nlohmann::json DumpWorld(const World& world, const PreferenceStore* prefs);
// The dump as text, on one line when `indent` < 0. A stored value or a text
// that is not UTF-8 comes out with U+FFFD for its bad bytes rather than
// ending the run.
std::string DumpWorldText(const World& world, const PreferenceStore* prefs, int indent = -1);

}  // namespace eng
