// The authoring step of panoramas: a find skeleton whose picture panel
// carries a PanoramaScrollingManager is a picture the player drags
// sideways without end (see docs/level-authoring.md, "Panoramas").
//
// The skeleton holds one tile of the painted background (the only object
// of the panel's layer "Background"); the step lays copies of it across the
// level's width, and fills the view's list of what wraps with every object
// of every layer of the panel (tiles, decorations, items, decoys, shapes in
// front), so that no designer lists them by hand, nor forgets one that
// would then stay behind at the seam. Each parallax layer
// (ParallaxScrollviewManager) gets its own objects, and must keep them off
// the rows any item stands in: a layer that moves past the items would
// cover each of them at some scroll position.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/math.h"

namespace tools {

// The fewest tiles a panorama may have: the view wraps an object 4000
// picture units from the screen's middle, and a narrower picture leaves a
// hole at the screen's edge before the next copy comes round.
inline constexpr int kFewestPanoramaTiles = 3;

// Lays the tiles and fills the lists of the panorama view and parallax
// layers of `scene` (the skeleton with its items, decoys and decorations
// already in place). `picture` is the level's width and height;
// `itemRows` the top and lowest row (picture pixels, y down) of each item.
// True for a scene without a panorama; false after a fault, each logged
// with one line naming the file, the entry and the rule.
bool AuthorPanorama(pugi::xml_node scene, const std::string& skeleton, const std::string& level, eng::Vec2 picture,
                    const std::vector<std::pair<float, float>>& itemRows);

}  // namespace tools
