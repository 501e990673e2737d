// The application core stands below the scenes: it reaches scene-side
// components only through game/core/interfaces.h, so it compiles and is
// tested without any scene code. This check reads the sources and names
// every include that breaks that order, with its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Found {
  int files = 0;                   // sources read
  std::vector<std::string> lines;  // "path:line: text" of each forbidden include
};

// Every `#include "<forbidden>..."` in the .h and .cpp files under `root`/`dir`.
Found ForbiddenIncludes(const fs::path& root, const std::string& dir, const std::string& forbidden) {
  Found found;
  const std::string needle = "#include \"" + forbidden;
  for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    ++found.files;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
      if (line.find(needle) != std::string::npos)
        found.lines.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) + ": " + line);
  }
  return found;
}

TEST(CoreIncludes, TheApplicationCoreIncludesNothingFromTheScenes) {
  const Found found = ForbiddenIncludes(HA_SOURCE_DIR, "game/core", "game/scenes/");
  EXPECT_GT(found.files, 10) << "the core's sources were not found under " << HA_SOURCE_DIR;
  for (const std::string& line : found.lines) ADD_FAILURE() << line;
}

TEST(CoreIncludes, TheCheckNamesEachSceneIncludeWithItsPlace) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "game/core/a.cpp", "#include \"game/core/b.h\"\n#include \"game/scenes/find/c.h\"\n");
  testing_support::WriteFile(dir / "game/core/sub/d.h", "// game/scenes/find/c.h is mentioned, not included\n");
  testing_support::WriteFile(dir / "game/core/notes.txt", "#include \"game/scenes/find/c.h\"\n");
  const Found found = ForbiddenIncludes(dir.path(), "game/core", "game/scenes/");
  EXPECT_EQ(found.files, 2) << "only .h and .cpp files count";
  EXPECT_EQ(found.lines, std::vector<std::string>{"game/core/a.cpp:2: #include \"game/scenes/find/c.h\""});
}

}  // namespace
