/*
 * Checks two analytics sinks: one that appends events to a file as JSON lines, and a recording one
 * that keeps them in memory. The file tests log through the sink, read the file back as text,
 * split it with Lines and parse each piece, so they check the bytes on disk and not just the
 * calls. The recording test compares names, kinds and parameters in the order they were logged.
 */
#include "engine/services/analytics.h"

#include "engine/base/log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <regex>
#include <sstream>

namespace eng {
namespace {

using nlohmann::json;
using testing_support::ReadFile;
using testing_support::TempDir;

// std::getline drops the newline and yields no extra entry for a final one, so "a\nb\n" gives two
// entries. The result's size can therefore be compared directly with the number of events logged.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(JsonLinesAnalytics, EachEventIsOneValidJsonLineWithEscapedNamesAndValues) {
  TempDir dir;
  // The test never creates the "data" folder itself, so the file read back below exists only if
  // opening the sink made the folder too.
  auto analytics = OpenAnalytics(dir / "data");
  ASSERT_EQ(analytics->path(), dir / "data" / "analytics.jsonl");

  struct Case {
    std::string name;
    AnalyticsParams params;
    json expectedParams;
  };
  // Expected values are what a JSON reader gets back, not what was passed in. NaN has no JSON form
  // and comes back as null, and a byte sequence that is not UTF-8 comes back as U+FFFD, the three
  // bytes ef bf bd.
  const std::vector<Case> cases = {
      {"plain", {}, json::object()},
      {"say \"hi\"", {{"quote\"d", std::string("a \"b\" c")}}, {{"quote\"d", "a \"b\" c"}}},
      {"two\nlines", {{"text", std::string("line1\nline2\r\n")}}, {{"text", "line1\nline2\r\n"}}},
      {"back\\slash\ttab", {{"ctl", std::string("\x01\x1f")}}, {{"ctl", "\x01\x1f"}}},
      {"numbers", {{"int", -7}, {"double", 0.25}, {"nan", std::nan("")}},
       {{"int", -7}, {"double", 0.25}, {"nan", nullptr}}},
      {"ünïcødé 日本", {{"名前", std::string("値")}}, {{"名前", "値"}}},
      // Not UTF-8: replaced, never thrown or written raw.
      {"bad\xff", {{"v", std::string("x\xc3")}}, {{"v", "x\xef\xbf\xbd"}}},
      {"ordered", {{"z", 1}, {"a", 2}, {"m", 3}}, {{"z", 1}, {"a", 2}, {"m", 3}}},
  };
  for (const auto& c : cases) analytics->LogEvent(c.name, c.params);

  // Read while the sink is still open: every event is flushed as it happens.
  auto lines = Lines(ReadFile(analytics->path()));
  ASSERT_EQ(lines.size(), cases.size()) << "a newline in a name or value split a line";
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i) + ": " + lines[i]);
    // The false argument makes parse return a discarded value instead of throwing, so a broken
    // line fails the assertion below with its trace attached.
    json parsed = json::parse(lines[i], nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << "not valid JSON";
    // Index 6 is the "bad\xff" case, the one whose name changes on the way out. Inserting a case
    // before it means changing this index.
    std::string expectedName = i == 6 ? "bad\xef\xbf\xbd" : cases[i].name;
    EXPECT_EQ(parsed.value("event", ""), expectedName);
    EXPECT_TRUE(std::regex_match(parsed.value("time", ""), iso)) << parsed.value("time", "");
    // Comparing json objects ignores key order, which is why the order of the parameters needs its
    // own check on the raw text after the loop.
    EXPECT_EQ(parsed["params"], cases[i].expectedParams);
  }
  // Parameter order is the caller's, not alphabetical.
  EXPECT_NE(lines.back().find(R"("z":1,"a":2,"m":3)"), std::string::npos) << lines.back();
}

TEST(JsonLinesAnalytics, AppendsToTheFileOfEarlierRuns) {
  TempDir dir;
  // The temporary sink is destroyed at the end of the statement, so the first run's file is closed
  // before the second run opens it.
  JsonLinesAnalytics(dir / "a.jsonl").LogEvent("first run");
  JsonLinesAnalytics(dir / "a.jsonl").LogEvent("second run");
  auto lines = Lines(ReadFile(dir / "a.jsonl"));
  ASSERT_EQ(lines.size(), 2u) << ReadFile(dir / "a.jsonl");
  EXPECT_EQ(json::parse(lines[0])["event"], "first run");
}

TEST(JsonLinesAnalytics, FileErrorsAreReportedOnceAndEventsDropped) {
  TempDir dir;
  struct Case {
    const char* name;
    std::filesystem::path path;
  };
  // On Linux /dev/full opens normally but fails each write for lack of space, so the two cases
  // cover a failure on opening and a failure on writing.
  const Case cases[] = {
      {"cannot open", dir / "missing" / "analytics.jsonl"},
      {"every write fails", "/dev/full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Capturing starts before the sink is constructed, so an error logged by the constructor
    // counts towards the single one expected for three events.
    LogCapture capture;
    JsonLinesAnalytics analytics(c.path);
    for (int i = 0; i < 3; ++i) analytics.LogEvent("e", {{"i", i}});
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << capture.Joined();
    EXPECT_TRUE(capture.Contains(c.path.string())) << capture.Joined();
  }
}

TEST(Analytics, StandardHelpersSendTheirKindAndParameters) {
  RecordingAnalytics analytics;
  analytics.LogLevelStart("harbour");
  analytics.LogLevelEnd("harbour", true, 1200);
  analytics.LogLevelEnd("attic", false);
  analytics.LogLevelEnd("cellar");
  analytics.LogTutorialComplete();
  analytics.LogStandardEvent(StandardEvent::LevelEnd, {{"level", std::string("x")}, {"hints", 2}});
  analytics.LogEvent("hint_used", {{"level", std::string("harbour")}});

  struct Expected {
    std::string name;
    std::optional<StandardEvent> kind;
    AnalyticsParams params;
  };
  // Optional arguments left out leave no parameter behind: "attic" has no score and "cellar" has
  // neither success nor score. A success flag is sent as the integer 1 or 0.
  const std::vector<Expected> expected = {
      {"level_start", StandardEvent::LevelStart, {{"level", std::string("harbour")}}},
      {"level_end", StandardEvent::LevelEnd,
       {{"level", std::string("harbour")}, {"success", 1}, {"score", 1200}}},
      {"level_end", StandardEvent::LevelEnd, {{"level", std::string("attic")}, {"success", 0}}},
      {"level_end", StandardEvent::LevelEnd, {{"level", std::string("cellar")}}},
      {"tutorial_complete", StandardEvent::TutorialComplete, {}},
      {"level_end", StandardEvent::LevelEnd, {{"level", std::string("x")}, {"hints", 2}}},
      {"hint_used", std::nullopt, {{"level", std::string("harbour")}}},
  };
  ASSERT_EQ(analytics.events().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i) + " " + expected[i].name);
    const auto& got = analytics.events()[i];
    EXPECT_EQ(got.name, expected[i].name);
    EXPECT_EQ(got.standard, expected[i].kind);
    EXPECT_TRUE(got.params == expected[i].params) << "parameters differ";
  }
  // Three calls to LogLevelEnd plus one LevelEnd sent through LogStandardEvent give four, since
  // both routes use the same event name.
  EXPECT_EQ(analytics.Count("level_end"), 4u);
}

}  // namespace
}  // namespace eng
