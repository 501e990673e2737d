// The authoring step of spot-the-difference scenes: a skeleton whose
// authoring component is a DifferenceAuthoring, and a level description
// of difference twins, become the finished scene (see
// docs/level-authoring.md, "Difference scenes").
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <pugixml.hpp>

#include "engine/base/math.h"

namespace tools {

// The skeleton's authoring component for difference scenes.
inline constexpr const char* kDifferenceAuthoringType = "DifferenceAuthoring";

struct DifferenceAuthoring {
  std::string assets, generated, scene;
  std::filesystem::path skeleton;
  // The picture rows from the top that the button panel never hides on any
  // screen, for a picture of the given size; nullopt after a logged fault.
  std::function<std::optional<float>(eng::Vec2 picture)> playableRows;
  // The differences a play asks for (the location's ItemsToFind).
  int asked = 0;
};

// Joins the skeleton `doc` (whose authoring component is `author`) with the
// level description it names; the finished scene's text, or nullopt after
// a fault (every fault writes one error line naming the file and entry).
std::optional<std::string> AuthorDifference(pugi::xml_document& doc, pugi::xml_node author,
                                            const DifferenceAuthoring& o);

}  // namespace tools
