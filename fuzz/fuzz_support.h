// What the fuzz targets share: a silent log, inputs that hold several
// files, and a scratch folder for loaders that read from disk.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/base/log.h"

namespace fuzz {

// Every log line is dropped, from before the first input: a loader writes
// one per fault, and the fuzzer makes faults by the million.
inline const bool kLogSilenced = [] {
  eng::SetLogSink([](eng::LogLevel, std::string_view) {});
  return true;
}();

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Lines "----" split one input into several files, so one input can hold a
// scene and the templates it uses, or a scene list and a map. At most
// `maxParts` parts; the last one keeps any further separators.
inline std::vector<std::string> SplitFiles(std::string_view text, size_t maxParts) {
  constexpr std::string_view kSeparator = "\n----\n";
  std::vector<std::string> parts;
  while (parts.size() + 1 < maxParts) {
    size_t at = text.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(text.substr(0, at));
    text.remove_prefix(at + kSeparator.size());
  }
  parts.emplace_back(text);
  return parts;
}

// A folder of this process's own, on a memory file system when there is one
// (loaders that sync to disk would otherwise wait on it for every input).
inline const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::filesystem::path d = base / ("ha-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchDir(), ec);
    });
    return d;
  }();
  return dir;
}

// Empties the scratch folder between inputs.
inline void ClearScratch() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDir(), ec))
    std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace fuzz
