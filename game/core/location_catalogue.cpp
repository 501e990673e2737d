/*
 * Joins two sources into one list of locations: the scene list gives each location its build
 * index, the map file its name and sound. A fixed table adds what neither holds, and the name is
 * the key that ties all three together. Read does the join from plain inputs, while Current feeds
 * it from the running world and resources and keeps the result until an input changes. Lookups by
 * name, index or picture then walk short lists in order. The lookups that need only the table are
 * answered even when no map could be read.
 */
#include "game/core/location_catalogue.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/services/xml.h"

namespace game {
namespace {

// What the data files do not say about a location: how many items its find
// scene asks for, and the gallery animals found there (by picture name).
struct LocationRow {
  // Must equal the location's name in the map file exactly, case included, or GalleryLocationOf
  // finds the animal but no location for it.
  std::string_view name;
  int itemsToFind;
  std::vector<std::string_view> galleryAnimals;
};

// Built on the first call and never changed, so row pointers from RowNamed stay valid, as do the
// views, which point at string literals.
const std::vector<LocationRow>& LocationTable() {
  static const std::vector<LocationRow> table = {
    LocationRow{"northAmerica", 7, {"grizzly", "virginia_deer", "golden_eagle"}},
    LocationRow{"southAmerica", 7, {"toucan", "snapping_turtles", "sloth"}},
    LocationRow{"arctic", 6, {"reindeer", "walrus"}},
    LocationRow{"europeWest", 7, {"squirrel_6", "tengmalm's_owl", "fox", "wildcat"}},
    LocationRow{"europeEast", 9, {"hedgehog", "rabbit"}},
    LocationRow{"redSea", 8, {"anemonefish_0", "whitetip_reef_shark", "porcupinefish", "orbicular_batfish"}},
    LocationRow{"africa", 9, {"giraffe", "flamingo", "lion"}},
    LocationRow{"india", 7, {"gaur", "indian_elephant"}},
    LocationRow{"australia", 8, {"kangaroo", "koala", "numbat"}},
    LocationRow{"newZeland", 9, {"kakapo_7", "kiwi"}},
    LocationRow{"japan", 8, {}},
    LocationRow{"china", 8, {}},
    LocationRow{"siberia", 8, {}},
  };
  return table;
}

const LocationRow* RowNamed(std::string_view name) {
  for (const LocationRow& row : LocationTable())
    if (row.name == name) return &row;
  return nullptr;
}

}  // namespace

// The result follows the order of the scene list, not of the map file. A missing or unparsable map
// gives an empty catalogue, and a single bad entry is left out with a warning while the rest go
// in.
LocationCatalogue LocationCatalogue::Read(const std::vector<std::string>& sceneNames,
                                          const std::optional<std::string>& mapText) {
  LocationCatalogue catalogue;
  if (!mapText) {
    eng::LogDebug("LUMO LocationCatalogue : no map file, no location is known");
    return catalogue;
  }
  eng::XmlDocument doc = eng::XmlDocument::Parse(*mapText, kMapFile);
  if (!doc.ok()) {
    eng::LogWarning("LUMO LocationCatalogue : the map file does not parse ({}), no location is known: {}", kMapFile,
                    doc.error());
    return catalogue;
  }
  struct MapEntry {
    std::string name, sound;
    bool inSceneList = false;
  };
  std::vector<MapEntry> map;
  for (const eng::XmlElement& element : doc.ElementsByTagName("location")) {
    std::string name = element.AttributeOr("name", "");
    if (name.empty()) {
      eng::LogWarning("LUMO LocationCatalogue : location {} of {} has no name and is left out", map.size() + 1,
                      kMapFile);
      continue;
    }
    map.push_back({std::move(name), element.AttributeOr("sound", "")});
  }

  const SceneListLayout layout(static_cast<int>(sceneNames.size()));
  for (size_t i = 0; i < sceneNames.size(); ++i) {
    const BuildIndex index(static_cast<int>(i));
    // The first map entry of a name wins. With scenes {"menu", "africa"} and a map naming only
    // africa, i = 0 finds nothing and i = 1 adds africa with build index 1.
    auto entry = std::find_if(map.begin(), map.end(), [&](const MapEntry& e) { return e.name == sceneNames[i]; });
    if (entry == map.end()) {
      // Scenes outside the location slots, having no map entry by design, are passed over
      // silently.
      if (layout.HoldsLocation(index))
        eng::LogWarning("LUMO LocationCatalogue : scene \"{}\" (build index {}) has no location in {}; it is left out",
                        sceneNames[i], index.value, kMapFile);
      continue;
    }
    if (entry->inSceneList) continue;  // a scene listed twice keeps its first place
    entry->inSceneList = true;
    catalogue.locations_.push_back({entry->name, index, entry->sound});
  }
  for (const MapEntry& entry : map)
    if (!entry.inSceneList)
      eng::LogWarning("LUMO LocationCatalogue : location \"{}\" of {} is not in the scene list; it is left out",
                      entry.name, kMapFile);
  return catalogue;
}

// Every call gathers the scene names and map text again, but parses only when either differs from
// the last read. A new read overwrites the same object, so Location pointers taken from it earlier
// must not be kept across calls.
const LocationCatalogue& LocationCatalogue::Current() {
  static LocationCatalogue current;
  static std::vector<std::string> readScenes;
  static std::optional<std::string> readMap;
  static bool read = false;

  std::vector<std::string> scenes;
  if (eng::World* world = eng::World::Current())
    for (const eng::SceneEntry& entry : world->scenes().buildList()) scenes.push_back(entry.name);
  std::optional<std::string> map;
  if (eng::Resources* resources = eng::Resources::Current()) map = resources->LoadText(kMapFile);
  // Without the flag, a first call with no world and no map would match the empty initial values,
  // and Read with its log line would be skipped.
  if (!read || scenes != readScenes || map != readMap) {
    current = Read(scenes, map);
    readScenes = std::move(scenes);
    readMap = std::move(map);
    read = true;
  }
  return current;
}

// The pointer leads into this catalogue's own list and lasts only as long as that list is
// unchanged.
const Location* LocationCatalogue::Named(std::string_view name) const {
  for (const Location& location : locations_)
    if (location.name == name) return &location;
  return nullptr;
}

const Location* LocationCatalogue::At(BuildIndex index) const {
  for (const Location& location : locations_)
    if (location.build == index) return &location;
  return nullptr;
}

// Goes from picture to table row to catalogue: "koala" leads to australia and then to its build
// index. Nothing is returned both for an unknown picture and for a location that the catalogue
// left out.
std::optional<BuildIndex> LocationCatalogue::GalleryLocationOf(std::string_view picture) const {
  for (const LocationRow& row : LocationTable())
    if (std::find(row.galleryAnimals.begin(), row.galleryAnimals.end(), picture) != row.galleryAnimals.end()) {
      const Location* location = Named(row.name);
      return location ? std::optional(location->build) : std::nullopt;
    }
  return std::nullopt;
}

// Accepts a picture name written without its apostrophes and returns the table's spelling:
// "tengmalms_owl" gives "tengmalm's_owl". GalleryLocationOf compares exactly, so pass it this
// result rather than the raw name.
std::optional<std::string> LocationCatalogue::GalleryAnimalShownBy(std::string_view picture) {
  if (picture.empty()) return std::nullopt;
  for (const LocationRow& row : LocationTable())
    for (std::string_view animal : row.galleryAnimals) {
      if (animal == picture) return std::string(animal);
      std::string spelt(animal);
      std::erase(spelt, '\'');
      if (spelt == picture) return std::string(animal);
    }
  return std::nullopt;
}

std::optional<int> LocationCatalogue::ItemsToFindIn(std::string_view name) {
  const LocationRow* row = RowNamed(name);
  return row ? std::optional(row->itemsToFind) : std::nullopt;
}

// An empty list can mean an unknown name or a location without animals, such as japan.
std::vector<std::string> LocationCatalogue::GalleryAnimalsOf(std::string_view name) {
  const LocationRow* row = RowNamed(name);
  if (!row) return {};
  return {row->galleryAnimals.begin(), row->galleryAnimals.end()};
}

std::vector<std::string> LocationCatalogue::TableLocations() {
  std::vector<std::string> names;
  for (const LocationRow& row : LocationTable()) names.emplace_back(row.name);
  return names;
}

}  // namespace game
