// Scene, template and animation files served from memory for as long as it
// lives, so a test shows its whole fixture; counts the reads of each path.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/core/scene_file.h"
#include "engine/core/world.h"

namespace eng::testing {

class MemoryAssets {
 public:
  MemoryAssets() {
    SetSceneSource([this](const std::string& path) -> std::optional<std::string> {
      ++reads[path];
      auto it = files.find(path);
      if (it == files.end()) return std::nullopt;
      return it->second;
    });
  }
  ~MemoryAssets() { SetSceneSource(nullptr); }
  MemoryAssets(const MemoryAssets&) = delete;
  MemoryAssets& operator=(const MemoryAssets&) = delete;

  // Serves `text` as the only scene of the build list and opens it now.
  void LoadScene(World& world, const std::string& text) {
    files["scenes/t"] = text;
    world.scenes().SetBuildList({{"T", "scenes/t"}});
    world.scenes().LoadSceneNow(0);
  }

  std::map<std::string, std::string> files;
  std::map<std::string, int> reads;
};

}  // namespace eng::testing
