/*
 * Checks how settings are read from JSON and what callers get when the JSON does not fit. Text or
 * a file is loaded into a Settings object, dotted keys walk down its nested objects, and typed
 * getters give the value or the caller's default. A log capture around each step tells silent
 * defaults from those that must warn. The last two tests cover the process-wide current settings
 * and the file the game ships with.
 */
#include "engine/services/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "engine/base/log.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

// Has a member for each kind of value the getters must accept or refuse. "huge" is beyond the int
// maximum of 2147483647, and the last key has a dot in its own name.
constexpr const char* kDocument = R"({
  "name": "atlas",
  "count": 12,
  "negative": -3,
  "huge": 12345678901,
  "fraction": 1.5,
  "on": true,
  "list": ["a", "b"],
  "emptyList": [],
  "mixedList": ["a", 2],
  "nested": {"deeper": {"value": "found"}, "number": 4},
  "dotted.name": "not reachable by a dotted key"
})";

TEST(Settings, GettersAnswerTheValueOfTheirTypeElseTheDefault) {
  Settings s;
  // The second argument is the name under which warnings refer to this text, which is checked
  // further down.
  ASSERT_EQ(s.LoadFromText(kDocument, "test.json"), "");

  // A key that leads nowhere gives the default in silence, since settings may be left out. A value
  // of the wrong type gives the default too, but with one warning, since somebody wrote it.
  struct StringCase {
    const char* key;
    const char* expected;
    bool warns;
  };
  const StringCase strings[] = {
      {"name", "atlas", false},
      {"nested.deeper.value", "found", false},
      {"missing", "fallback", false},
      {"nested.missing", "fallback", false},
      {"name.deeper", "fallback", false},  // a string has no members
      {"dotted.name", "fallback", false},  // dots always separate
      {"count", "fallback", true},
      {"nested", "fallback", true},
      {"list", "fallback", true},
  };
  for (const auto& c : strings) {
    // A new capture for each key, so the count belongs to this one lookup.
    LogCapture log;
    EXPECT_EQ(s.GetString(c.key, "fallback"), c.expected) << "key '" << c.key << "'";
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warns ? 1u : 0u) << "key '" << c.key << "':\n" << log.Joined();
    if (c.warns) {
      EXPECT_TRUE(log.Contains("test.json") && log.Contains(c.key)) << log.Joined();
    }
  }

  // Numbers are not bent to fit: 1.5 is not cut to 1, 12345678901 does not wrap around, and true
  // does not count as 1. Each gives the default 99 and a warning.
  struct IntCase {
    const char* key;
    int expected;
    bool warns;
  };
  const IntCase ints[] = {
      {"count", 12, false}, {"negative", -3, false}, {"nested.number", 4, false}, {"missing", 99, false},
      {"huge", 99, true},   {"fraction", 99, true},  {"name", 99, true},          {"on", 99, true},
  };
  for (const auto& c : ints) {
    LogCapture log;
    EXPECT_EQ(s.GetInt(c.key, 99), c.expected) << "key '" << c.key << "'";
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warns ? 1u : 0u) << "key '" << c.key << "':\n" << log.Joined();
  }

  // The fallback differs by case so that the source of the answer shows: "on" returns true against
  // a fallback of false. The number 12 is not taken as true.
  struct BoolCase {
    const char* key;
    bool fallback;
    bool expected;
    bool warns;
  };
  const BoolCase bools[] = {
      {"on", false, true, false},
      {"missing", true, true, false},
      {"count", false, false, true},
      {"name", true, true, true},
  };
  for (const auto& c : bools) {
    LogCapture log;
    EXPECT_EQ(s.GetBool(c.key, c.fallback), c.expected) << "key '" << c.key << "'";
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warns ? 1u : 0u) << "key '" << c.key << "':\n" << log.Joined();
  }

  // An empty list is a value of its own and does not turn into the default {"x"}. A list with one
  // wrong element is refused whole, not shortened to {"a"}.
  struct ListCase {
    const char* key;
    Strings expected;
    bool warns;
  };
  const ListCase lists[] = {
      {"list", {"a", "b"}, false},
      {"emptyList", {}, false},
      {"missing", {"x"}, false},
      {"mixedList", {"x"}, true},
      {"name", {"x"}, true},
  };
  for (const auto& c : lists) {
    LogCapture log;
    EXPECT_EQ(s.GetStringList(c.key, {"x"}), c.expected) << "key '" << c.key << "'";
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warns ? 1u : 0u) << "key '" << c.key << "':\n" << log.Joined();
  }

  // Has() is true for an object as well as for a plain value, but a path cannot go on below a
  // string.
  EXPECT_TRUE(s.Has("nested.deeper"));
  EXPECT_FALSE(s.Has("nested.deeper.value.more"));
}

TEST(Settings, AFileThatCannotBeUsedIsOneErrorLineAndEveryDefault) {
  TempDir dir;
  WriteFile(dir / "good.json", R"({"name": "atlas"})");
  WriteFile(dir / "broken.json", R"({"name": "atlas",, })");
  WriteFile(dir / "list.json", R"(["name", "atlas"])");
  WriteFile(dir / "empty.json", "");
  // Correct JSON by its grammar, but 1e400 is beyond the range of a double (about 1.8e308), so the
  // parser refuses the number and with it the whole file.
  WriteFile(dir / "huge_number.json", R"({"name": "atlas", "timeout": 1e400})");
  struct Case {
    const char* file;
    const char* problem;
  };
  const Case cases[] = {
      {"broken.json", "not valid JSON at byte"},
      {"list.json", "not an object"},
      {"empty.json", "not valid JSON"},
      {"huge_number.json", "not valid JSON ([json.exception.out_of_range.406] number overflow parsing '1e400')"},
      {"absent.json", "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Each case loads the good file first. Only then does the default for "name" prove that the
    // failed load threw the earlier values away.
    Settings s;
    {
      LogCapture quiet;
      ASSERT_EQ(s.Load(dir / "good.json"), "");
    }
    LogCapture log;
    std::string error = s.Load(dir / c.file);
    ASSERT_EQ(log.lines().size(), 1u) << log.Joined();
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, error) << "the returned line is the logged one";
    EXPECT_NE(error.find((dir / c.file).string()), std::string::npos) << "the line names the file: " << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << "expected '" << c.problem << "' in: " << error;
    EXPECT_EQ(s.GetString("name", "default"), "default") << "nothing of an earlier load survives";
    // A failed load also clears the path, so it does not go on naming good.json.
    EXPECT_TRUE(s.path().empty());
  }
}

TEST(Settings, CurrentIsAnEmptyStandInUntilOneIsInstalled) {
  Settings mine;
  ASSERT_EQ(mine.LoadFromText(R"({"packageId": "com.hiddenatlas.test"})", "inline"), "");
  // With nothing installed, Current() still returns an object that can be asked, and it answers
  // with the defaults.
  EXPECT_EQ(Settings::Current().GetString("packageId", "none"), "none");
  Settings::SetCurrent(&mine);
  EXPECT_EQ(Settings::Current().GetString("packageId", "none"), "com.hiddenatlas.test");
  // Checks that null brings the empty settings back, and also leaves nothing installed for tests
  // that run later in the same process.
  Settings::SetCurrent(nullptr);
  EXPECT_EQ(Settings::Current().GetString("packageId", "none"), "none");
}

// True for an empty string as well, so the caller checks the length itself.
bool IsUpperHex(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}
bool IsDigits(const std::string& s) {
  // The test for empty is needed because all_of is true when there is nothing to look at.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The shipped file is what every build starts from: a key with the wrong
// shape would quietly turn into a built-in value in the game.
TEST(Settings, TheShippedFileHasEveryKeyInItsShape) {
  // Stays open for the whole test, so a warning from any getter below is caught by the last check,
  // even where the default would have passed.
  LogCapture log;
  Settings s;
  ASSERT_EQ(s.Load(Settings::DefaultPath()), "");
  EXPECT_EQ(s.path(), Settings::DefaultPath());

  EXPECT_EQ(s.GetString("packageId"), "com.hiddenatlas.game");
  const Strings flavours = {"GooglePlay", "Amazon", "AmazonUnderground", "SamsungGalaxyApps"};
  EXPECT_NE(std::find(flavours.begin(), flavours.end(), s.GetString("subPlatform")), flavours.end())
      << "subPlatform is '" << s.GetString("subPlatform") << "'";
  EXPECT_FALSE(s.GetString("pushAppId").empty());
  for (const char* store : {"GooglePlay", "SamsungGalaxyApps", "Amazon"}) {
    // Builds keys such as "adUnits.Amazon.low", which lead through two nested objects.
    std::string low = s.GetString(std::string("adUnits.") + store + ".low");
    std::string high = s.GetString(std::string("adUnits.") + store + ".high");
    EXPECT_FALSE(low.empty()) << store;
    EXPECT_FALSE(high.empty()) << store;
    EXPECT_NE(low, high) << store << " needs two different ad units";
  }

  Strings devices = s.GetStringList("adsTestDeviceIds");
  EXPECT_EQ(devices.size(), 9u);
  for (const auto& id : devices) EXPECT_TRUE(id.size() == 32 && IsUpperHex(id)) << "test device '" << id << "'";

  std::string account = s.GetString("testAccountId");
  // The id has to be a JSON string: 21 digits are more than a 64-bit integer can hold.
  EXPECT_TRUE(account.size() == 21 && IsDigits(account)) << "testAccountId '" << account << "'";
  // rfind with position 0 tries only the start of the string, so this is a test for the prefix.
  EXPECT_EQ(s.GetString("macStoreLink").rfind("https://", 0), 0u) << s.GetString("macStoreLink");

  for (const char* key : {"galleryGameIds", "promoApplicationIds"}) {
    Strings ids = s.GetStringList(key);
    EXPECT_FALSE(ids.empty()) << key;
    // A comma would mean that several ids were joined into one string, as in "a.b,c.d", instead of
    // being separate elements.
    for (const auto& id : ids)
      EXPECT_TRUE(id.find('.') != std::string::npos && id.find(',') == std::string::npos)
          << key << ": '" << id << "' is not a package id";
  }
  EXPECT_EQ(s.GetString("remoteConfig.url").rfind("file://", 0), 0u) << "the shipped game runs offline";
  EXPECT_GT(s.GetInt("remoteConfig.timeoutSeconds"), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u) << log.Joined();
}

}  // namespace
}  // namespace eng
