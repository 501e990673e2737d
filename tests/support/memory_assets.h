// Scene, template and animation files served from memory for as long as it
// lives, so a test shows its whole fixture; counts the reads of each path.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/core/scene_file.h"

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

  std::map<std::string, std::string> files;
  std::map<std::string, int> reads;
};

}  // namespace eng::testing
