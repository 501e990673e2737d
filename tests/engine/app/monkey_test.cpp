// The monkey: its events come from the seed alone, are script lines on the
// screen, aim at what can be tapped, and what breaks is reported with the
// last of them.
#include "engine/app/monkey.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <map>

#include <nlohmann/json.hpp>

namespace eng {
namespace {

constexpr float kWidth = 1280, kHeight = 720;

// Every call starts a new monkey, so equal arguments replay from the first event. Events are
// returned as script lines, which makes two runs easy to compare.
std::vector<std::string> Events(uint64_t seed, int n, const std::vector<Rect>& targets = {}) {
  Monkey monkey(seed, kWidth, kHeight);
  std::vector<std::string> out;
  // The monkey receives a function for its targets, not a list, so a caller can supply what is on
  // the screen at that moment.
  for (int i = 0; i < n; ++i) out.push_back(FormatScriptCommand(monkey.Next([&] { return targets; })));
  return out;
}

TEST(Monkey, TheSeedAloneDecidesTheEvents) {
  const std::vector<Rect> targets = {{100, 100, 50, 50}};
  EXPECT_EQ(Events(7, 500, targets), Events(7, 500, targets)) << "the same seed gives the same events";
  EXPECT_NE(Events(7, 500, targets), Events(8, 500, targets)) << "another seed gives others";
  // Fixed for good: a seed named in a report replays the same run on any
  // machine and standard library.
  MonkeyRandom random(1);
  EXPECT_EQ(random.Next(), 0x910A2DEC89025CC1ull);
}

TEST(Monkey, EveryEventIsAScriptLineOnTheScreenAndEveryKindComes) {
  Monkey monkey(3, kWidth, kHeight);
  std::map<std::string, int> kinds;
  bool lostBefore = false;
  for (int i = 0; i < 5000; ++i) {
    // This target crosses the left and bottom edges: x runs from -50 to 150 and y from 600 to 1000
    // on a screen 720 high. Aiming at the raw rectangle would therefore leave the screen, which
    // the checks below would notice.
    const ScriptCommand c = monkey.Next([] { return std::vector<Rect>{{-50, 600, 200, 400}}; });
    const std::string line = FormatScriptCommand(c);
    SCOPED_TRACE(line);
    std::string err;
    auto parsed = ParseScriptLine(line, 1, err);
    ASSERT_TRUE(parsed.has_value()) << err;
    // The floats are compared exactly, so the formatter must write enough digits for the parser to
    // get the same values back.
    EXPECT_EQ(parsed->numbers, c.numbers) << "the line replays the event exactly";
    const std::string kind = CommandName(c.kind);
    // Keys and focus changes are counted separately by their text, such as `key Escape`, and other
    // kinds by name alone.
    ++kinds[kind == "key" || kind == "focus" ? kind + " " + c.text : kind];
    // A drag holds two points in its first four numbers, so k takes 0 and 2. A tap or a pinch has
    // one point; the later numbers of a pinch are distances and a duration, not positions.
    if (c.kind == CommandKind::Tap || c.kind == CommandKind::Drag || c.kind == CommandKind::Pinch)
      for (size_t k = 0; k + 1 < (c.kind == CommandKind::Drag ? 4u : 2u); k += 2) {
        EXPECT_TRUE(c.numbers[k] >= 0 && c.numbers[k] < kWidth) << "x on the screen";
        EXPECT_TRUE(c.numbers[k + 1] >= 0 && c.numbers[k + 1] < kHeight) << "y on the screen";
      }
    if (lostBefore) {
      EXPECT_EQ(line, "focus gained") << "the focus comes back with the next event";
    }
    // Remembered for the next turn, where the event after a loss has to be `focus gained`.
    lostBefore = line == "focus lost";
  }
  for (const char* kind : {"tap", "drag", "pinch", "wheel", "key Escape", "focus lost", "focus gained", "frames", "wait"})
    EXPECT_GT(kinds[kind], 0) << "no '" << kind << "' in 5000 events";
  // The factor 3 is on both sides and cancels out: Escape must come more often than Space and
  // Enter together.
  EXPECT_GT(kinds["key Escape"] * 3, kinds["key Space"] * 3 + kinds["key Enter"] * 3)
      << "the back key comes most often";
  EXPECT_EQ(monkey.count(), 5000);
}

TEST(Monkey, AboutHalfTheTapsLandOnTheOnScreenPartOfATarget) {
  struct Case {
    const char* what;
    std::vector<Rect> targets;
    Rect onScreen;  // where aimed taps must land
  };
  // The second item covers x from 1200 to 1400 and y from -100 to 50. On the screen that leaves y
  // from 0 to 50 and x from 1200 up to 1279, hence the width of 79.
  const Case cases[] = {
      {"a button", {{600, 300, 80, 40}}, {600, 300, 80, 40}},
      {"an item half off the screen", {{1200, -100, 200, 150}}, {1200, 0, 79, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Monkey monkey(11, kWidth, kHeight);
    int taps = 0, inside = 0;
    for (int i = 0; i < 4000; ++i) {
      ScriptCommand e = monkey.Next([&] { return c.targets; });
      if (e.kind != CommandKind::Tap) continue;
      ++taps;
      const float x = e.numbers[0], y = e.numbers[1];
      inside += x >= c.onScreen.x && x <= c.onScreen.x + c.onScreen.width && y >= c.onScreen.y &&
                y <= c.onScreen.y + c.onScreen.height;
    }
    // With 1000 taps, between 401 and 699 must hit. The button covers 3200 of 921600 pixels, so
    // taps spread at random would hardly ever land on it and nearly all hits are aimed ones.
    EXPECT_GT(inside, taps * 4 / 10) << inside << " of " << taps << " taps on the target";
    EXPECT_LT(inside, taps * 7 / 10) << inside << " of " << taps << " taps on the target: the rest explore";
  }
  // Nothing to aim at: the taps still come, anywhere.
  Monkey monkey(11, kWidth, kHeight);
  int taps = 0;
  // The target ends at -40 in both directions and has no part on the screen, so no tap can be
  // aimed at it.
  for (int i = 0; i < 200; ++i) taps += monkey.Next([] { return std::vector<Rect>{{-90, -90, 50, 50}}; }).kind == CommandKind::Tap;
  EXPECT_GT(taps, 40);
}

TEST(MonkeyLog, KeepsTheLastEventsOldestFirstAndCutsLongLines) {
  MonkeyLog log;
  EXPECT_EQ(log.Text(), "");
  // Of the 25 events added the log keeps 20, so the text begins with event 6.
  for (int i = 1; i <= 25; ++i) log.Add(i, "tap " + std::to_string(i) + " 1");
  const std::string text = log.Text();
  // Searching backwards from position 0 can match nowhere else, which makes this a test of how the
  // text starts.
  EXPECT_EQ(text.rfind("  event 6: tap 6 1\n", 0), 0u) << text;
  EXPECT_NE(text.find("  event 25: tap 25 1\n"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20) << text;
  log.Add(26, std::string(500, 'k'));
  const std::string cut = log.Text();
  // Event 26 is the newest entry, so everything from its start to the end of the text is its one
  // line.
  const std::string last = cut.substr(cut.rfind("  event 26"));
  EXPECT_EQ(last.size(), MonkeyLog::kLineBytes) << "a long line is cut to its slot and still ends the line";
  EXPECT_EQ(last.back(), '\n');
}

TEST(DumpProblem, NamesWhatASaneDumpMustNotShow) {
  // The parts are passed as JSON text and not as values, so a case can leave out a field or put in
  // one of the wrong type.
  auto dump = [](const std::string& scene, const std::string& screen, const std::string& rect) {
    return R"({"scene": )" + scene + R"(, "screen": )" + screen + R"(, "objects": [{"path": "Canvas/Ok", "rect": )" +
           rect + "}]}";
  };
  const std::string scene = R"({"index": 2, "name": "x"})", screen = R"({"width": 1280, "height": 720})",
                    rect = "[1, 2, 3, 4]";
  struct Case {
    const char* what;
    std::string text;
    const char* problem;  // "" for sane
  };
  const Case cases[] = {
      {"sane", dump(scene, screen, rect), ""},
      {"cut short", dump(scene, screen, rect).substr(0, 40), "not valid JSON"},
      {"another screen", dump(scene, R"({"width": 720, "height": 1280})", rect), "screen is"},
      {"no scene index", dump(R"({"name": "x"})", screen, rect), "scene index is null"},
      {"a scene before the first", dump(R"({"index": -1})", screen, rect), "scene index is -1"},
      {"a scene past the last", dump(R"({"index": 16})", screen, rect), "scene index is 16"},
      {"a rect with NaN (written as null)", dump(scene, screen, "[1, null, 3, 4]"), "'Canvas/Ok' has the rect"},
      {"a rect of three numbers", dump(scene, screen, "[1, 2, 3]"), "not four finite numbers"},
      {"not an object", "[1, 2]", "not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The last argument bounds the scene index: with 16, index 2 is accepted and index 16 is
    // already past the end.
    const std::string problem = DumpProblem(c.text, 1280, 720, 16);
    if (*c.problem == '\0')
      EXPECT_EQ(problem, "");
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << "expected '" << c.problem << "', got '" << problem << "'";
  }
}

// A crash while the report is in place names the run and the events that led
// to it before the process dies as it would have.
TEST(FatalSignalReportDeathTest, ACrashWritesTheHeaderAndTheLastEvents) {
  // In this style the child process runs the test binary anew up to the death statement, which
  // avoids forking in the middle of a process that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    void (*crash)();
    const char* signal;
  };
  const Case cases[] = {
      {"abort", [] { std::abort(); }, "fatal signal 6"},
      {"a segmentation fault", [] { std::raise(SIGSEGV); }, "fatal signal 11"},
#if defined(__SANITIZE_ADDRESS__)
      // However the sanitizer ends the process, its report is followed by ours.
      {"a use after free",
       [] {
         // `volatile` makes the compiler keep the read through the freed pointer, which is the
         // access the sanitizer must catch.
         volatile int* p = new int(1);
         delete p;
         std::exit(*p);
       },
       "a sanitizer report above"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The log and the report are created inside the statement, so they belong to the child process
    // and are still alive when it crashes. The pattern also fixes the order: header, signal, event
    // 41, then event 42.
    EXPECT_DEATH(
        {
          MonkeyLog log;
          log.Add(41, "tap 1 2");
          log.Add(42, "key Escape");
          FatalSignalReport report(log, "monkey: seed 9");
          c.crash();
        },
        std::string("monkey: seed 9: ") + c.signal + ".*event 41: tap 1 2.*event 42: key Escape");
  }
}

}  // namespace
}  // namespace eng
