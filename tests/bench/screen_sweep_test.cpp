// The five-screen check of the real executable, in a form quick enough for
// every test run: the story screen, the map and the first location (with
// its menu, the article and the score dialog) at each of the five screens,
// and one location of every other kind at two; the whole sweep is
// bench/screen_sweep.py without arguments. And the checks themselves on
// hand-made dumps, so that a clean sweep means something.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

const fs::path kTool = fs::path(HA_SOURCE_DIR) / "bench" / "screen_sweep.py";

struct ToolRun {
  int status = -1;
  std::string output;
};

ToolRun Sweep(const std::string& arguments) {
  TempDir dir;
  const fs::path out = dir / "out.txt";
  const std::string command =
      "python3 '" + kTool.string() + "' --exe '" + HA_GAME_EXE + "' " + arguments + " > '" + out.string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out)};
}

TEST(ScreenSweep, TheChecksFindEveryKindOfFaultAndOnlyWhatThePlayerSees) {
  const ToolRun run = Sweep("--self-test");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("self-test: 0 failures"), std::string::npos) << run.output;
}

class ScreenSweepAt : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(ScreenSweepAt, NothingIsOffScreenCutOrOverlapping) {
  const auto [screens, scenes] = GetParam();
  const ToolRun run = Sweep(std::string("--screens ") + screens + " --scenes " + scenes);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(": 0 faults"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSweepAt,
                         ::testing::Values(std::pair{"phone", "LoadScreen,MainMenu,northAmerica"},
                                           std::pair{"tablet", "LoadScreen,MainMenu,northAmerica"},
                                           std::pair{"tall", "LoadScreen,MainMenu,northAmerica"},
                                           std::pair{"4:3", "LoadScreen,MainMenu,northAmerica"},
                                           std::pair{"resized", "LoadScreen,MainMenu,northAmerica"},
                                           std::pair{"phone,tall", "Launch,arctic,japan,china,siberia"},
                                           std::pair{"4:3,resized", "Launch,southAmerica,redSea"}),
                         [](const ::testing::TestParamInfo<std::pair<const char*, const char*>>& info) {
                           std::string name = std::string(info.param.first) + "_" + info.param.second;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
