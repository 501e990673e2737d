// The shipped scene list and the world map file's locations, in scene-list
// order, for tests that check what the build makes for each location and
// for fixtures that stand in for the game's scenes. Read from the asset
// files, so a location added there reaches every such test.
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

// The scene names of assets/scenes/build.xml in build order.
inline std::vector<std::string> SceneListNames() {
  Resources resources;
  resources.SetRoots({HA_ASSET_DIR});
  std::optional<std::string> text = resources.LoadText("scenes/build");
  if (!text) return {};
  XmlDocument doc = XmlDocument::Parse(*text, "build");
  std::vector<std::string> out;
  for (const XmlElement& scene : doc.ElementsByTagName("scene")) out.push_back(scene.AttributeOr("name", ""));
  return out;
}

// The names between "MainMenu" and "LoadScreen": the shipped locations.
inline std::vector<std::string> SceneListLocations() {
  std::vector<std::string> names = SceneListNames();
  if (names.size() < 3) return {};
  return {names.begin() + 2, names.end() - 1};
}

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
