// The scene list and the map file: the input is a scene list
// (scenes/build.xml), a "----" line and a map file (Images/Map/gamemap).
// The list is read as the application reads it and the catalogue made from
// both, then asked everything the game asks of it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"  // scene.h needs it complete
#include "engine/core/scene.h"
#include "fuzz/fuzz_support.h"
#include "game/core/location_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> files = fuzz::SplitFiles(fuzz::AsText(data, size), 2);
  std::vector<std::string> names;
  for (const eng::SceneEntry& entry : eng::ParseBuildList(files[0], "scenes/build.xml")) names.push_back(entry.name);
  // Without a separator there is no map file.
  std::optional<std::string> map;
  if (files.size() > 1) map = files[1];
  const game::LocationCatalogue catalogue = game::LocationCatalogue::Read(names, map);

  const game::SceneListLayout layout(static_cast<int>(names.size()));
  for (const game::Location& location : catalogue.locations()) {
    // Every location is found again by each of its keys.
    if (catalogue.Named(location.name) == nullptr || catalogue.At(location.build) == nullptr ||
        catalogue.At(location.level()) == nullptr)
      __builtin_trap();
    (void)layout.HoldsLocation(location.build);
    (void)game::SceneListLayout::PlaceOf(location.build);
    (void)game::LocationCatalogue::ItemsToFindIn(location.name);
  }
  for (const char* animal : {"grizzly", "walrus", "kakapo_7", "anemonefish_0", "", "unknown"})
    (void)catalogue.GalleryLocationOf(animal);
  for (int i = -1; i <= static_cast<int>(names.size()); ++i) (void)catalogue.At(game::BuildIndex(i));
  return 0;
}
