#include "engine/app/options.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(Options, AllOptionsParseAndBadOnesAreRefused) {
  std::string err;
  auto o = ParseOptions({"--headless", "--scene", "Demo", "--script", "-", "--seed", "42", "--fps", "30",
                         "--device", "phone", "--lang", "ja", "--data-dir", "/tmp/x", "--fresh"},
                        err);
  ASSERT_TRUE(o.has_value()) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->scene, "Demo");
  EXPECT_EQ(o->script, "-");
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->fps, 30);
  EXPECT_EQ(o->device, "phone");
  EXPECT_EQ(o->lang, "ja");
  EXPECT_EQ(o->dataDir, "/tmp/x");
  EXPECT_TRUE(o->fresh);
  EXPECT_FALSE(o->credits);
  auto credits = ParseOptions({"--credits"}, err);
  ASSERT_TRUE(credits.has_value()) << err;
  EXPECT_TRUE(credits->credits);

  struct Bad {
    std::vector<std::string> args;
    const char* expected;
  };
  const Bad bad[] = {{{"--seed", "-3"}, "--seed needs a whole number"},
                     {{"--seed", "12abc"}, "--seed needs a whole number"},
                     {{"--fps", "0"}, "--fps needs a number from 1 to 1000"},
                     {{"--scene"}, "--scene needs a value"},
                     {{"--colour"}, "unknown option '--colour'"}};
  for (const auto& b : bad) {
    std::string e;
    EXPECT_FALSE(ParseOptions(b.args, e).has_value()) << b.expected;
    EXPECT_NE(e.find(b.expected), std::string::npos) << "expected '" << b.expected << "', got '" << e << "'";
  }
}

}  // namespace
}  // namespace eng
