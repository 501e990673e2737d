// The kill test of the real executable: thirty kills while it plays and
// saves lose nothing and damage nothing; and the tool itself notices a game
// that forgets its store or finds it damaged, so a clean run means something.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

const fs::path kTool = fs::path(HA_SOURCE_DIR) / "bench" / "crash_kill.py";

struct ToolRun {
  int status = -1;
  std::string output;
};

ToolRun RunTool(const TempDir& dir, const std::string& exe, int kills, int seed) {
  const fs::path out = dir / "out.txt";
  const std::string command = "python3 '" + kTool.string() + "' --exe '" + exe + "' --kills " +
                              std::to_string(kills) + " --seed " + std::to_string(seed) + " --work '" +
                              (dir / "work").string() + "' > '" + out.string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out)};
}

// The figure printed before `label` in the tool's line; -1 without one.
int Figure(const std::string& output, const std::string& label) {
  std::smatch m;
  if (!std::regex_search(output, m, std::regex("(\\d+) " + label))) return -1;
  return std::stoi(m[1]);
}

TEST(CrashKill, ThirtyKillsWhilePlayingLoseNothingAndDamageNothing) {
  TempDir dir;
  const ToolRun run = RunTool(dir, HA_GAME_EXE, 30, 7);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Figure(run.output, "corrupt stores"), 0) << run.output;
  EXPECT_EQ(Figure(run.output, "lost values"), 0) << run.output;
  EXPECT_EQ(Figure(run.output, "decreased values"), 0) << run.output;
  // A slow build (the sanitizers) plays less in the same time; it still has to save now and then.
  EXPECT_GE(Figure(run.output, "saves witnessed"), 5) << "the rounds hardly saved: " << run.output;
  std::printf("%s", run.output.c_str());
}

// A stand-in for the game that does something to the store before the
// real game starts, from its third start on, as a broken store would.
TEST(CrashKill, TheToolReportsAStoreThatWasForgottenOrDamaged) {
  struct Case {
    const char* name;
    const char* fromThirdStart;          // shell, with $dir the data folder
    std::vector<const char*> figures;    // their sum must be above 0
  };
  const Case cases[] = {
      // A start on an empty store counts its session from 1 again, and the
      // keys of progress are gone.
      {"forgets", "rm -f \"$dir/prefs.sqlite\"", {"lost values", "decreased values"}},
      {"damages", "printf 'not a database at all, only text' > \"$dir/prefs.sqlite\"", {"corrupt stores"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path wrapper = dir / "game.sh";
    WriteFile(wrapper, std::string("#!/bin/sh\n"
                                   "prev=; for a in \"$@\"; do [ \"$prev\" = --data-dir ] && dir=$a; prev=$a; done\n"
                                   "n=$(cat \"$dir/../starts\" 2>/dev/null || echo 0); n=$((n + 1))\n"
                                   "echo $n > \"$dir/../starts\"\n"
                                   "if [ $n -ge 3 ]; then ") +
                           c.fromThirdStart + "; fi\nexec '" + HA_GAME_EXE + "' \"$@\"\n");
    chmod(wrapper.c_str(), 0755);
    const ToolRun run = RunTool(dir, wrapper.string(), 6, 3);
    EXPECT_EQ(run.status, 1) << "expected the tool to fail:\n" << run.output;
    int sum = 0;
    for (const char* figure : c.figures) sum += std::max(0, Figure(run.output, figure));
    EXPECT_GT(sum, 0) << "expected " << c.figures.front() << " in:\n" << run.output;
  }
}

}  // namespace
