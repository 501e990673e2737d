// The world map file's locations, in scene-list order, for tests that
// check what the build makes for each location.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/resources/resources.h"
#include "engine/services/xml.h"

namespace eng::testing {

struct MapLocation {
  std::string name;
  std::string sound;  // the file name, e.g. "northAmerica.mp3"
};

inline std::vector<MapLocation> MapLocations() {
  Resources resources;
  resources.SetRoots({HA_ASSET_DIR});
  std::optional<std::string> text = resources.LoadText("Images/Map/gamemap");
  EXPECT_TRUE(text) << "the map file";
  if (!text) return {};
  XmlDocument doc = XmlDocument::Parse(*text, "gamemap");
  std::vector<MapLocation> out;
  for (const XmlElement& location : doc.ElementsByTagName("location"))
    out.push_back({location.AttributeOr("name", ""), location.AttributeOr("sound", "")});
  return out;
}

}  // namespace eng::testing
