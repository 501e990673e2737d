// The executable's own options, run as a player would type them.
#include <gtest/gtest.h>

#include "tests/support/run_game.h"

namespace {

TEST(GameExecutable, CreditsNameTheFontsAndTheirLicenceAndExit) {
  eng::testing::RunResult r = eng::testing::RunGame("--credits");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* needle : {"Noto Sans (", "Google Inc.", "Google LLC.", "Noto Sans CJK",
                             "Google Corporation", "SIL OPEN FONT LICENSE Version 1.1"})
    EXPECT_NE(r.output.find(needle), std::string::npos) << "expected '" << needle << "' in:\n" << r.output;
}

}  // namespace
