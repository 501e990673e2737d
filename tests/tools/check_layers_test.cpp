// The engine's layer check, on small made-up engine trees: a clean tree
// passes, and each kind of include against the layers is refused with a
// line that names the file, the include and what the module may include.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

const fs::path kScript = fs::path(HA_SOURCE_DIR) / "tools" / "check_layers.py";

// base < core < ui, where ui's sources (not its headers) may use input.
const char* kLayers =
    "base public\n"
    "base private\n"
    "core public base\n"
    "core private\n"
    "input public base\n"
    "input private\n"
    "ui public base core\n"
    "ui private input\n";

// The status is the script's exit code, or -1 when it did not exit normally. The output holds
// stdout and stderr together.
struct CheckRun {
  int status = -1;
  std::string output;
};

class CheckLayers : public testing::Test {
 protected:
  void SetUp() override { Fresh(); }

  // A new clean tree in a new folder.
  void Fresh() {
    dir_ = std::make_unique<TempDir>();
    Add("base/log.h", "#pragma once\n#include <string>\n");
    Add("core/object.h", "#pragma once\n#include \"engine/base/log.h\"\n");
    Add("core/object.cpp", "#include \"engine/core/object.h\"\n");
    Add("input/key.h", "#pragma once\n#include \"engine/base/log.h\"\n");
    Add("ui/button.h", "#pragma once\n#include \"engine/core/object.h\"\n");
    // The include of input is allowed because this is a source file: kLayers makes input private
    // to ui, so the same line in a header of ui is refused.
    Add("ui/button.cpp", "#include \"engine/ui/button.h\"\n#include \"engine/input/key.h\"\n");
  }

  void Add(const std::string& file, const std::string& text) {
    WriteFile(*dir_ / ("engine/" + file), text);
  }

  // Sits beside the engine folder, not inside it, so the stamp is not part of the tree under
  // check.
  fs::path Stamp() const { return *dir_ / "checked"; }

  CheckRun Check(const std::string& layers = kLayers) {
    WriteFile(*dir_ / "layers.txt", layers);
    const fs::path out = *dir_ / "out.txt";
    // The order of the redirections matters: stdout goes to the file first, and 2>&1 then points
    // stderr at the same place. Turned round, stderr would miss the file.
    const std::string command = "python3 '" + kScript.string() + "' --root '" +
                                (*dir_ / "engine").string() + "' --layers '" +
                                (*dir_ / "layers.txt").string() + "' --stamp '" +
                                Stamp().string() + "' > '" + out.string() + "' 2>&1";
    // std::system gives a wait status, which packs the exit code with other bits; WEXITSTATUS
    // means something only once WIFEXITED holds.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out)};
  }

  std::unique_ptr<TempDir> dir_;
};

TEST_F(CheckLayers, ACleanTreePassesAndLeavesItsStamp) {
  const CheckRun run = Check();
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(fs::exists(Stamp()));
}

TEST_F(CheckLayers, IncludesAgainstTheLayersAreRefusedByFileIncludeAndAllowedModules) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // added to the clean tree
    std::vector<std::string> expected;                       // each in the output
  };
  // The number after a file name is the line of the bad include: core/scene.cpp breaks the rule on
  // its second line, its first being allowed. In the side by side case the added file supplies
  // only input -> ui; the other half of the cycle, ui -> input, is the clean tree's own
  // ui/button.cpp, which passes by itself.
  const std::vector<Case> cases = {
      {"a lower module includes a higher one",
       {{"core/scene.cpp", "#include \"engine/core/object.h\"\n#include \"engine/ui/button.h\"\n"}},
       {"engine/core/scene.cpp:2: includes \"engine/ui/button.h\", but core may include only: base"}},
      {"a header includes a module its module uses privately",
       {{"ui/slider.h", "#pragma once\n#include \"engine/input/key.h\"\n"}},
       {"engine/ui/slider.h:2: includes \"engine/input/key.h\", but headers of ui may include "
        "only: base, core (input is a private dependency: only sources of ui may include it)"}},
      {"side by side modules include each other",
       {{"input/focus.cpp", "#include \"engine/ui/button.h\"\n"}},
       {"engine/input/focus.cpp:1: includes \"engine/ui/button.h\", but input may include only: base",
        "include cycle between folders input -> ui -> input"}},
      {"a folder the layers do not name",
       {{"net/http.cpp", "#include \"engine/base/log.h\"\n"}},
       {"engine/net/: not a module of the layers"}},
      {"engine code includes game code",
       {{"ui/menu.cpp", "#include \"engine/ui/button.h\"\n#include \"game/core/menu.h\"\n"}},
       {"engine/ui/menu.cpp:2: includes \"game/core/menu.h\", but engine code includes only "
        "engine headers"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a new tree, the files of the cases before would still be there and add their own
    // refusals.
    Fresh();
    for (const auto& [file, text] : c.files) Add(file, text);
    const CheckRun run = Check();
    // A Python script that ends in an uncaught exception also exits with 1, so it is the lines
    // looked for below that show why the run failed.
    EXPECT_EQ(run.status, 1) << run.output;
    for (const std::string& line : c.expected)
      EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(Stamp())) << "a refused tree leaves no stamp";
  }
}

TEST_F(CheckLayers, LayersThatDependInACircleAreRefused) {
  // The extra line lets base use ui, while kLayers already lets ui use base. The tree itself stays
  // clean, so the refusal comes from the layers alone.
  const CheckRun run = Check(std::string(kLayers) + "base private ui\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("the layers have a cycle: base -> ui -> base"), std::string::npos)
      << run.output;
}

}  // namespace
