// What the location tests read from a headless run: its fault lines, an
// object of a dump by path, and the texts drawn too small to read.
#pragma once

#include <gtest/gtest.h>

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

// Runs `scene` fresh and headless on `device` for two seconds and returns
// its dump, expecting a clean exit and not one warning or error line; a
// discarded value when it printed no dump.
inline nlohmann::json CleanRunDump(const std::string& scene, const std::string& device, const std::string& dataDir) {
  const RunResult run = RunGame("--headless --fresh --fps 20 --scene " + scene + " --script - --device " + device +
                                    " --data-dir '" + dataDir + "'",
                                "wait 2\\ndump -\\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> faults = FaultLines(run.output);
  EXPECT_TRUE(faults.empty()) << faults.size() << " fault lines, the first: " << (faults.empty() ? "" : faults[0]);
  const nlohmann::json dump = FirstDump(run.output);
  EXPECT_FALSE(dump.is_discarded()) << run.output;
  return dump;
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

// Runs the find scene `scene` fresh on `device` (as CleanRunDump) and
// expects it to ask for `itemsLeft` items with the first task's items
// available, its texts readable on a touch screen; its dump, for the checks
// a scene adds.
inline nlohmann::json ExpectCleanFindLoad(const std::string& scene, const std::string& device,
                                          const std::string& dataDir, int itemsLeft) {
  const nlohmann::json dump = CleanRunDump(scene, device, dataDir);
  if (dump.is_discarded()) return dump;
  EXPECT_EQ(dump["scene"]["name"], scene);
  const nlohmann::json* left = FindObject(dump, "HUD/GuiPanel/ItemsLeft/Count");
  EXPECT_TRUE(left && left->value("text", std::string()) == std::to_string(itemsLeft))
      << "the play asks for " << itemsLeft << " items";
  bool available = false;
  for (const auto& o : dump["objects"])
    available = available || (o["path"].get<std::string>().rfind("LevelCanvas/Scroll View/Viewport/LevelPanel/Items/", 0) == 0 &&
                              o["active"].get<bool>() && o.value("interactable", false));
  EXPECT_TRUE(available) << "the first task's items are available";
  if (device != "desktop") {
    const TextSizes sizes = SmallTexts(dump);
    EXPECT_GE(sizes.looked, 3) << "the clock, the task and the menu button";
    EXPECT_TRUE(sizes.small.empty()) << Joined(sizes.small);
  }
  return dump;
}

}  // namespace eng::testing
