/*
 * Checks the debug log helpers from the inside out: first the plain line formatting, with the time
 * passed in, then the three helpers that read the shared game clock and write only while the debug
 * flag is on. Clock and flag belong to the whole process, so the fixture restores both after each
 * test.
 */
#include "game/core/lumo_utils.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/time.h"
#include "game/core/app_controller.h"

namespace game {
namespace {

class LumoUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::Time::Reset(); }
  void TearDown() override {
    AppController::isDebugBuild = false;
    eng::Time::Reset();
  }
};

TEST_F(LumoUtilsTest, LinesStartWithTheGameTimeInTwoDecimals) {
  struct Case {
    double seconds;
    const char* expected;
  };
  // The time stays in seconds, so 61.2 is not split into minutes. The whole part is padded to two
  // digits and the value is rounded: 9.999 becomes 10.00.
  const Case cases[] = {
      {5.5, "05.50 | msg"},  {123.456, "123.46 | msg"}, {0, "00.00 | msg"},
      {9.999, "10.00 | msg"}, {61.2, "61.20 | msg"},
  };
  for (const Case& c : cases) EXPECT_EQ(LumoUtils::FormatLine(c.seconds, "msg"), c.expected) << c.seconds << " s";
}

TEST_F(LumoUtilsTest, EachHelperWritesAtItsLevelOnlyInDebugBuilds) {
  eng::Time::s().time = 5.5;
  {
    eng::LogCapture log;
    LumoUtils::LumoDebugOut("out");
    LumoUtils::LumoDebugWarning("warning");
    LumoUtils::LumoDebugError("error");
    EXPECT_TRUE(log.lines().empty()) << "a release build writes nothing: " << log.Joined();
  }
  AppController::isDebugBuild = true;
  eng::LogCapture log;
  LumoUtils::LumoDebugOut("out");
  LumoUtils::LumoDebugWarning("warning");
  LumoUtils::LumoDebugError("error");
  // Stops the test on a wrong count, because the checks below index three lines.
  ASSERT_EQ(log.lines().size(), 3u) << log.Joined();
  EXPECT_EQ(log.lines()[0].text, "05.50 | out");
  EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Debug);
  EXPECT_EQ(log.lines()[1].text, "05.50 | warning");
  EXPECT_EQ(log.lines()[1].level, eng::LogLevel::Warning);
  EXPECT_EQ(log.lines()[2].text, "05.50 | error");
  EXPECT_EQ(log.lines()[2].level, eng::LogLevel::Error);
}

}  // namespace
}  // namespace game
