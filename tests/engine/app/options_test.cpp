/*
 * Feeds argument lists to `ParseOptions` and checks either the options it returns or the reason it
 * gives for refusing them. A successful parse yields a filled object; a refusal yields no value
 * and puts a one-line message in the error string passed by the caller. The tests pass the
 * arguments as plain strings, without a program name in front.
 */
#include "engine/app/options.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(Options, AllOptionsParse) {
  std::string err;
  // `-` is taken as the value of `--script` although it starts like an option.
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
  // The flag was not given, so this checks its default before the next parse sets it.
  EXPECT_FALSE(o->credits);
  auto credits = ParseOptions({"--credits"}, err);
  ASSERT_TRUE(credits.has_value()) << err;
  EXPECT_TRUE(credits->credits);
}

// The edges of every option with a range: the last value taken and the
// first refused, each refusal one line that names the option and the value.
TEST(Options, ValuesAtTheirEdgesAreTakenAndBeyondThemRefusedWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* refusal;  // nullptr: taken
  };
  // The largest seed is 2^64 - 1, and the next number no longer fits in 64 bits. A sign or a
  // leading space is refused as well, although C number functions such as `strtoull` accept them
  // and would turn -3 into a huge value. Some refusals are listed as fragments, because the check
  // looks for the text anywhere in the message.
  const Case cases[] = {
      {{"--fps", "1"}, nullptr},
      {{"--fps", "1000"}, nullptr},
      {{"--fps", "0"}, "--fps needs a number from 1 to 1000, not '0'"},
      {{"--fps", "-60"}, "--fps needs a number from 1 to 1000, not '-60'"},
      {{"--fps", "1001"}, "--fps needs a number from 1 to 1000, not '1001'"},
      {{"--fps", "99999999999999999999"}, "--fps needs a number from 1 to 1000"},
      {{"--fps", "30fps"}, "--fps needs a number from 1 to 1000, not '30fps'"},
      {{"--seed", "0"}, nullptr},
      {{"--seed", "18446744073709551615"}, nullptr},
      {{"--seed", "18446744073709551616"}, "--seed needs a whole number from 0 to 18446744073709551615"},
      {{"--seed", "-3"}, "--seed needs a whole number from 0 to 18446744073709551615, not '-3'"},
      {{"--seed", "+3"}, "--seed needs a whole number"},
      {{"--seed", " 3"}, "--seed needs a whole number"},
      {{"--seed", "12abc"}, "--seed needs a whole number"},
      {{"--device", "tablet"}, nullptr},
      {{"--device", "desktop"}, nullptr},
      {{"--device", "800x600@96"}, nullptr},
      {{"--device", "800x600@96.5"}, nullptr},
      {{"--device", "phablet"}, "--device needs phone, tablet, desktop or WxH@DPI, not 'phablet'"},
      {{"--device", "800x600"}, "not '800x600'"},
      {{"--device", "800x@96"}, "not '800x@96'"},
      {{"--device", "0x600@96"}, "not '0x600@96'"},
      {{"--device", "-800x600@96"}, "not '-800x600@96'"},
      {{"--device", "800x600@0"}, "not '800x600@0'"},
      {{"--device", "800x600@nan"}, "not '800x600@nan'"},
      {{"--device", "99999999x600@96"}, "not '99999999x600@96'"},
      {{"--device", "800@96x600"}, "not '800@96x600'"},
      {{"--scene"}, "--scene needs a value"},
      {{"--script", ""}, "--script needs a value"},
      {{"--data-dir", ""}, "--data-dir needs a value"},
      {{"--lang", ""}, "--lang needs a value"},
      {{"--colour"}, "unknown option '--colour'"},
      {{"Demo"}, "unknown option 'Demo'"},
  };
  for (const auto& c : cases) {
    std::string joined;
    // The brackets keep empty arguments visible in a failure message: `--script` with an empty
    // value shows as `[--script][]`.
    for (const auto& a : c.args) joined += "[" + a + "]";
    std::string e;
    auto o = ParseOptions(c.args, e);
    if (!c.refusal) {
      EXPECT_TRUE(o.has_value()) << joined << ": expected it taken, got '" << e << "'";
      // A case that must be taken has no refusal text, so it has to skip the checks below, which
      // use that pointer.
      continue;
    }
    EXPECT_FALSE(o.has_value()) << joined << ": expected '" << c.refusal << "'";
    EXPECT_NE(e.find(c.refusal), std::string::npos) << joined << ": expected '" << c.refusal << "', got '" << e << "'";
    EXPECT_EQ(e.find('\n'), std::string::npos) << joined << ": one line, got '" << e << "'";
  }
}

}  // namespace
}  // namespace eng
