// A JSON picture of the running game for scripts, bots and tests: the
// active scene, game time, every object with its rectangle on screen, and
// every preference key.
#pragma once

#include <nlohmann/json.hpp>

namespace eng {

class World;
class PreferenceStore;

// Rectangles are screen pixels from the top-left corner (x, y, width,
// height), as in screenshots. `prefs` may be null.
nlohmann::json DumpWorld(const World& world, const PreferenceStore* prefs);

}  // namespace eng
