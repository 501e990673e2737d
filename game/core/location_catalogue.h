// The game's locations, read from the data rather than written out in code.
//
// A location is a scene that both the engine's scene list (its build index)
// and the map file "Images/Map/gamemap" (its music) name. The scene list
// keeps a fixed frame around the locations: build index 0 the launch scene,
// 1 "MainMenu", 2 .. N-2 the locations and N-1 "LoadScreen", N being the
// number of scenes. A location's level number is its build index minus 1;
// the remote values that name locations count in level numbers, everything
// else (preference keys among them) in build indices, so the two have
// distinct types here and one pair of conversions.
//
// A designer adds a location by adding its scene to the scene list (before
// "LoadScreen"), its <location> element to the map file, and its row to the
// table in location_catalogue.cpp (items to find, gallery animals). A
// location that only one of the two files names is left out with one
// warning line; a scene missing from the table plays with the -1 scoring
// parameters that getLevelParameters answers for unknown names.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A scene's place in the engine's scene list.
struct BuildIndex {
  int value = 0;
  constexpr explicit BuildIndex(int v) : value(v) {}
  constexpr auto operator<=>(const BuildIndex&) const = default;
};

// A location's number on the map, counting from 1 for the first location.
struct LevelNumber {
  int value = 0;
  constexpr explicit LevelNumber(int v) : value(v) {}
  constexpr auto operator<=>(const LevelNumber&) const = default;
};

constexpr LevelNumber LevelNumberOf(BuildIndex index) { return LevelNumber(index.value - 1); }
constexpr BuildIndex BuildIndexOf(LevelNumber level) { return BuildIndex(level.value + 1); }

// The fixed frame of a scene list of `sceneCount` scenes.
class SceneListLayout {
 public:
  static constexpr BuildIndex kLaunch{0};
  static constexpr BuildIndex kMainMenu{1};
  static constexpr BuildIndex kFirstLocation{2};

  explicit SceneListLayout(int sceneCount) : count_(sceneCount) {}
  // "LoadScreen", the last scene.
  BuildIndex StoryScreen() const { return BuildIndex(count_ - 1); }
  // Whether `index` lies between the menu and the story screen.
  bool HoldsLocation(BuildIndex index) const { return index >= kFirstLocation && index < StoryScreen(); }
  // The places between the menu and the story screen (0 for a list too short).
  int LocationPlaces() const { return count_ > 3 ? count_ - 3 : 0; }
  // `index`'s place among them: 0 for the first location.
  static int PlaceOf(BuildIndex index) { return index.value - kFirstLocation.value; }

 private:
  int count_;
};

struct Location {
  std::string name;  // the scene's name, the key of its table row
  BuildIndex build;
  std::string sound;  // the map's sound attribute as written ("arctic.mp3"); empty when it has none
  LevelNumber level() const { return LevelNumberOf(build); }
};

// Locations in build order. Copies are independent; the running game's
// catalogue is Current().
class LocationCatalogue {
 public:
  // The map file's resource path.
  static constexpr const char* kMapFile = "Images/Map/gamemap";

  LocationCatalogue() = default;
  // From the scene names in build order and the map file's text (nullopt:
  // no map file). A map that does not parse gives no locations, with one
  // warning line; so does a map location that the scene list lacks, or a
  // scene between the menu and the story screen that the map lacks.
  static LocationCatalogue Read(const std::vector<std::string>& sceneNames, const std::optional<std::string>& mapText);
  // The running game's: the current world's scene list and the map file
  // through the current resources. Read again whenever either differs from
  // the last read, so each warning is written once per change. The
  // reference stays valid until the next call.
  static const LocationCatalogue& Current();

  const std::vector<Location>& locations() const { return locations_; }
  bool empty() const { return locations_.empty(); }
  int size() const { return static_cast<int>(locations_.size()); }
  // nullptr when no location has that name, build index or level number.
  const Location* Named(std::string_view name) const;
  const Location* At(BuildIndex index) const;
  const Location* At(LevelNumber level) const { return At(BuildIndexOf(level)); }

  // The location of the gallery animal whose picture is `picture`; nothing
  // for a picture that is no gallery animal or whose location is not here.
  std::optional<BuildIndex> GalleryLocationOf(std::string_view picture) const;
  // The gallery's own name (what its record and shelf key on) of the animal
  // a found item's picture shows. A picture name cannot hold an apostrophe,
  // so it matches a gallery name with its apostrophes dropped
  // ("tengmalms_owl" shows "tengmalm's_owl"); nothing for another picture.
  static std::optional<std::string> GalleryAnimalShownBy(std::string_view picture);
  // Items a find scene asks for in the location `name`; nullopt for a name
  // without a table row.
  static std::optional<int> ItemsToFindIn(std::string_view name);
  // The gallery animals (picture names) found in the location `name`, in
  // table order; empty for a name without a row.
  static std::vector<std::string> GalleryAnimalsOf(std::string_view name);
  // Every location name the table has a row for, in table order.
  static std::vector<std::string> TableLocations();

 private:
  std::vector<Location> locations_;
};

}  // namespace game
