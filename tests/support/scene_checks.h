// What the location tests read from a headless run: its fault lines, an
// object of a dump by path, and the texts drawn too small to read.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"

namespace eng::testing {

// Lines of a run's output at warning level or above.
inline std::vector<std::string> FaultLines(const std::string& output) {
  std::vector<std::string> faults;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    if (line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0) faults.push_back(line);
    start = end + 1;
  }
  return faults;
}

inline const nlohmann::json* Entry(const nlohmann::json& dump, const std::string& path) {
  return eng::testing::FindObject(dump, path);
}

// The texts of a dump drawn smaller than 2.5 mm at the screen's density
// (what the screen metrics measured), each as "path: N px, wanted M"; and
// how many drawn texts were looked at.
struct TextSizes {
  std::vector<std::string> small;
  int looked = 0;
};
inline TextSizes SmallTexts(const nlohmann::json& dump) {
  float dpi = 0;
  for (const auto& o : dump["objects"])
    if (o.contains("dpi")) dpi = o["dpi"].get<float>();
  TextSizes out;
  if (dpi <= 0) {
    out.small.push_back("(the dump shows no measured dpi)");
    return out;
  }
  const float wanted = 2.5f / 25.4f * dpi;
  for (const auto& o : dump["objects"]) {
    if (!o["active"].get<bool>() || !o.contains("textPx") || o.value("text", std::string()).empty()) continue;
    ++out.looked;
    const float px = o["textPx"].get<float>();
    if (px < wanted - 0.01f)
      out.small.push_back(o["path"].get<std::string>() + ": " + std::to_string(px) + " px, wanted " + std::to_string(wanted));
  }
  return out;
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

}  // namespace eng::testing
