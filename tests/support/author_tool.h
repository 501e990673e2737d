// Runs the level authoring tool the build made, as the build runs it, and
// the small fixtures its tests share: a plain picture, and the pebbles that
// keep a small picture busy enough for the density rule.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "tests/support/temp_dir.h"

namespace testing_support {

// Runs the tool; its error lines go to `errors`, or nowhere.
inline int RunAuthorTool(const std::string& arguments, const std::filesystem::path& errors = "/dev/null") {
  const std::string command = std::string("'") + HA_AUTHOR_SCENE_EXE + "' " + arguments + " 2>'" + errors.string() + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What is wrong with the build's authored scene `scene`: "" when it is
// exactly what the tool makes from today's sources and no file of that name
// in the source assets hides it.
inline std::string BuiltSceneFault(const std::string& scene) {
  const TempDir dir;
  const std::filesystem::path made = dir.path() / (scene + ".xml");
  if (RunAuthorTool(std::string("--assets '") + HA_ASSET_DIR + "' --generated '" + HA_GENERATED_ASSET_DIR +
                    "' --scene " + scene + " --out '" + made.string() + "'") != 0)
    return "the tool fails on " + scene;
  const std::filesystem::path built = std::filesystem::path(HA_GENERATED_ASSET_DIR) / "scenes" / (scene + ".xml");
  if (ReadFile(made) != ReadFile(built)) return built.string() + " is not what the tool makes from today's sources";
  if (std::filesystem::exists(std::filesystem::path(HA_ASSET_DIR) / "scenes" / (scene + ".xml")))
    return "a scene file in the source assets would hide the authored " + scene;
  return "";
}

// A temporary tree for runs of the tool on one scene: its assets, its
// generated pictures, the finished scene and the tool's error lines.
class AuthorTree {
 public:
  explicit AuthorTree(std::string scene) : scene_(std::move(scene)) {}
  std::filesystem::path assets() const { return dir.path() / "assets"; }
  std::filesystem::path generated() const { return dir.path() / "generated"; }
  std::filesystem::path out() const { return dir.path() / "out" / (scene_ + ".xml"); }
  std::filesystem::path errors() const { return dir.path() / "errors.txt"; }
  // Runs the tool on the tree, as the build does.
  int Author() const {
    return RunAuthorTool("--assets '" + assets().string() + "' --generated '" + generated().string() + "' --scene " +
                             scene_ + " --out '" + out().string() + "'",
                         errors());
  }
  TempDir dir;

 private:
  std::string scene_;
};

inline constexpr const char* kPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8"/></svg>)";
// Opaque on its left half only: what lies under its right half stays in view.
inline constexpr const char* kLeftHalf = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="4" height="8"/></svg>)";

// The glade's decoys: `perCell` 20-pixel pebbles in each cell of the
// 8 x 4 grid the density rule lays over the glade's 800 pixels across and
// `playable` rows down, along the bottom of each cell's left half (clear of
// the items, which lie right of x 45 or in the top 110 rows); `extra` more
// in the first cell; none in the cell numbered `bare` (row by row from the
// top-left, -1 for none).
inline std::string Pebbles(int perCell = 2, float playable = 600, int extra = 0, int bare = -1) {
  std::string out;
  const float cellW = 100, cellH = playable / 4;
  for (int cell = 0; cell < 32; ++cell) {
    if (cell == bare) continue;
    const int n = perCell + (cell == 0 ? extra : 0);
    for (int k = 0; k < n; ++k) {
      const int x = static_cast<int>((cell % 8) * cellW + 2 + (k % 2) * 22);
      const int y = static_cast<int>((cell / 8) * cellH + cellH - 24 - (k / 2) * 3);
      out += "  <decoy><image path=\"pebble.png\"/><rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
             "\" width=\"20\"/></decoy>\n";
    }
  }
  return out;
}

}  // namespace testing_support
