// The executable's own options, run as a player would type them.
#include <gtest/gtest.h>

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
