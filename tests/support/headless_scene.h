// A scene file played through the real executable, headless, as a designer
// opens it on its own: a temporary folder for the script, the data folder
// and what the run writes, and the rectangle checks of its dumps.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class HeadlessSceneTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return (dir.path() / name).string(); }
  // Plays `script` on `scene` with the phone profile unless `options` names another.
  eng::testing::RunResult Play(const std::string& scene, const std::string& options, const std::string& script) {
    std::ofstream(Path("script.txt")) << script;
    const std::string device = options.find("--device") == std::string::npos ? "--device phone " : "";
    return eng::testing::RunGame("--headless " + device + "--fresh --scene " + scene + " " + options +
                                 " --data-dir " + Path("data") + " --script " + Path("script.txt"));
  }
  // Whether the object's rect lies inside `outer` (x, y, width, height).
  static bool Inside(const nlohmann::json& rect, double x, double y, double w, double h) {
    return rect[0].get<double>() >= x && rect[1].get<double>() >= y &&
           rect[0].get<double>() + rect[2].get<double>() <= x + w &&
           rect[1].get<double>() + rect[3].get<double>() <= y + h;
  }

  TempDir dir;
};

}  // namespace testing_support
