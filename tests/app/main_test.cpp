// The executable's own options and its start, run as a player would type
// them: the credits, bad options, bad data folders and a second game.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(GameExecutable, CreditsNameTheFontsAndTheirLicenceAndExit) {
  eng::testing::RunResult r = eng::testing::RunGame("--credits");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* needle : {"Noto Sans (", "Google Inc.", "Google LLC.", "Noto Sans CJK",
                             "Google Corporation", "SIL OPEN FONT LICENSE Version 1.1"})
    EXPECT_NE(r.output.find(needle), std::string::npos) << "expected '" << needle << "' in:\n" << r.output;
}

// A short monkey over a few scenes of the real game: no crash, no dump the
// game would not write, and a summary naming every event.
TEST(GameExecutable, TheMonkeyPlaysAFewScenesWithoutAFault) {
  testing_support::TempDir dir;
  for (const char* scene : {"Launch", "MainMenu", "northAmerica"}) {
    SCOPED_TRACE(scene);
    eng::testing::RunResult r = eng::testing::RunGame(
        std::string("--headless --fresh --device phone --fps 20 --seed 4 --scene ") + scene + " --data-dir " +
            (dir.path() / scene).string() + " --script -",
        "monkey 700\\n");
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    EXPECT_NE(r.output.find(std::string("monkey: seed 4, scene '") + scene + "', script line 1: 700 events"),
              std::string::npos)
        << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  }
}

}  // namespace

namespace {

using eng::testing::RunGame;
using eng::testing::RunResult;
namespace fs = std::filesystem;
using testing_support::MakeUnwritable;
using testing_support::MakeWritable;

// The lines a run wrote at warning or error level, and the refusal of an
// option (which comes before any log line).
std::vector<std::string> FaultLines(const std::string& output) {
  std::vector<std::string> out;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0 || line.rfind("hidden-atlas:", 0) == 0)
      out.push_back(line);
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

class BadStart : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::string Data() const { return (dir / "data").string(); }
  // A headless run of a few frames that dumps the game to dump.json.
  RunResult Run(const std::string& args) {
    std::ofstream(dir / "script.txt") << "frames 3\ndump " << (dir / "dump.json").string() << "\n";
    return RunGame("--headless --script '" + (dir / "script.txt").string() + "' " + args);
  }
  nlohmann::json Prefs() const { return eng::testing::ReadJson((dir / "dump.json").string())["prefs"]; }
};

// Every way a player or a designer can start the game wrongly: each starts
// with one warning line, or stops with one line and exit code 2; none crashes.
TEST_F(BadStart, EachBadStartGivesOneLineAndEitherPlaysOrStopsWithCode2) {
  testing_support::WriteFile(dir / "file", "x");
  struct Case {
    const char* name;
    std::string args;
    int exitCode;
    const char* line;  // in the one fault line; "" for none
  };
  const std::string data = " --data-dir '" + Data() + "'";
  const Case cases[] = {
      {"a missing data folder is made", data, 0, ""},
      {"a data folder that is a file", " --data-dir '" + (dir / "file").string() + "'", 2,
       "is a file, not a folder"},
      {"a data folder below a file", " --data-dir '" + (dir / "file" / "sub").string() + "'", 2, "cannot be created"},
      {"a script that is not there", data + " --script '" + (dir / "none.txt").string() + "'", 2,
       "there is no such file"},
      {"a script that is a folder", data + " --script '" + dir.path().string() + "'", 2, "it is a folder, not a file"},
      {"an unknown language", data + " --lang xx", 0, "--lang 'xx' is not a language code the game knows"},
      {"an unknown scene", data + " --scene Nowhere", 2, "no scene 'Nowhere' in the scene list"},
      {"an unknown device", data + " --device phablet", 2, "--device needs phone, tablet, desktop or WxH@DPI"},
      {"a frame rate of 0", data + " --fps 0", 2, "--fps needs a number from 1 to 1000, not '0'"},
      {"a negative seed", data + " --seed -1", 2, "--seed needs a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The later script option wins over the one Run() gives.
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    const std::vector<std::string> faults = FaultLines(r.output);
    if (!*c.line) {
      EXPECT_TRUE(faults.empty()) << Joined(faults);
    } else {
      ASSERT_EQ(faults.size(), 1u) << "expected one line with '" << c.line << "', got:\n" << Joined(faults);
      EXPECT_NE(faults[0].find(c.line), std::string::npos) << "expected '" << c.line << "', got: " << faults[0];
    }
  }
  EXPECT_TRUE(fs::is_regular_file(dir / "data" / "prefs.sqlite")) << "the missing folder was made and used";
}

TEST_F(BadStart, APreferenceFileThatIsNoDatabaseIsMovedAsideAndTheGamePlaysOnAFreshStore) {
  testing_support::WriteFile(dir / "data" / "prefs.sqlite", "MaxPlayedLevel=9\n");
  const RunResult r = Run("--data-dir '" + Data() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> faults = FaultLines(r.output);
  ASSERT_EQ(faults.size(), 1u) << Joined(faults);
  EXPECT_NE(faults[0].find("is not a usable preference store"), std::string::npos) << faults[0];
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir / "data"))
    if (e.path().filename().string().find("prefs.sqlite.corrupt-") == 0) {
      ++aside;
      EXPECT_EQ(testing_support::ReadFile(e.path()), "MaxPlayedLevel=9\n") << "the old file is kept as it was";
    }
  EXPECT_EQ(aside, 1);
  EXPECT_EQ(Prefs()["SessionsCount"], 1) << "a fresh store: " << Prefs().dump();
}

TEST_F(BadStart, AnUnwritableDataFolderPlaysWithTheProgressItHoldsAndKeepsNothing) {
  ASSERT_EQ(Run("--data-dir '" + Data() + "'").exitCode, 0);
  ASSERT_EQ(Prefs()["SessionsCount"], 1);
  const std::string before = testing_support::ReadFile(dir / "data" / "prefs.sqlite");
  if (!MakeUnwritable(dir / "data")) GTEST_SKIP() << "no way to make a folder unwritable here";
  const RunResult r = Run("--data-dir '" + Data() + "'");
  MakeWritable(dir / "data");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::vector<std::string> faults = FaultLines(r.output);
  ASSERT_EQ(faults.size(), 1u) << Joined(faults);
  EXPECT_NE(faults[0].find("cannot be written"), std::string::npos) << faults[0];
  EXPECT_NE(faults[0].find("keeps no progress this session"), std::string::npos) << faults[0];
  EXPECT_EQ(Prefs()["SessionsCount"], 2) << "the saved progress shows, and this start counts in memory";
  EXPECT_EQ(testing_support::ReadFile(dir / "data" / "prefs.sqlite"), before) << "the store is not written";
}

// Two games on one folder would each save over the other's progress: the
// second one says so and stops before it opens anything.
TEST_F(BadStart, ASecondGameOnTheSameDataFolderStopsWithCode2AndTheFirstPlaysOn) {
  const std::string data = "--data-dir '" + Data() + "'";
  {
    eng::testing::GameDriver first(data);
    first.Send("frames 2");
    ASSERT_FALSE(first.Dump().is_discarded());
    const RunResult second = Run(data);
    EXPECT_EQ(second.exitCode, 2) << second.output;
    const std::vector<std::string> faults = FaultLines(second.output);
    ASSERT_EQ(faults.size(), 1u) << Joined(faults);
    EXPECT_NE(faults[0].find("already running with the data folder " + Data()), std::string::npos) << faults[0];
    EXPECT_FALSE(fs::exists(dir / "dump.json")) << "the second game never played";
    const RunResult otherFolder = Run("--data-dir '" + (dir / "other").string() + "'");
    EXPECT_EQ(otherFolder.exitCode, 0) << "another folder is free: " << otherFolder.output;
    EXPECT_FALSE(first.Dump().is_discarded()) << "the first game plays on";
    EXPECT_EQ(first.Finish(), 0);
  }
  const RunResult third = Run(data);
  EXPECT_EQ(third.exitCode, 0) << "the folder is free once the first game quit: " << third.output;
  EXPECT_EQ(Prefs()["SessionsCount"], 2) << "the refused game never counted a start";
}

}  // namespace
