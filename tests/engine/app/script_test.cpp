/*
 * Checks how script text becomes commands. ParseScriptLine turns one line into a command, or into
 * an empty optional with a message; FormatScriptCommand writes a command back as a line;
 * ParseScript goes through a whole text and fills a list of commands and a list of errors. The
 * first two tests work as a pair: the largest accepted counts and times stand in the first, values
 * beyond them in the second. The last test covers the limit on the length of a line.
 */
#include "engine/app/script.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(Script, EveryCommandParsesWithItsArguments) {
  struct Case {
    const char* line;
    CommandKind kind;
    // Compared for exact equality, so both parsing and writing back must keep each value
    // unchanged. The largest count, 10000000, still fits: a float holds every whole number up to
    // 2^24 = 16777216.
    std::vector<float> numbers;
    const char* text;
  };
  const Case cases[] = {
      {"wait 1.5", CommandKind::Wait, {1.5f}, ""},
      {"frames 3", CommandKind::Frames, {3}, ""},
      {"tap 10 20", CommandKind::Tap, {10, 20}, ""},
      {"  down 1 2   # press", CommandKind::Down, {1, 2}, ""},
      {"move 3 4", CommandKind::Move, {3, 4}, ""},
      {"up 5 6", CommandKind::Up, {5, 6}, ""},
      {"drag 0 0 100 50 0.25", CommandKind::Drag, {0, 0, 100, 50, 0.25f}, ""},
      {"pinch 640 360 100 300 0.5", CommandKind::Pinch, {640, 360, 100, 300, 0.5f}, ""},
      {"wheel -1", CommandKind::Wheel, {-1}, ""},
      {"key Escape", CommandKind::Key, {}, "Escape"},
      {"focus lost", CommandKind::Focus, {}, "lost"},
      {"screen tablet", CommandKind::Screen, {}, "tablet"},
      {"screen 3200x600@160", CommandKind::Screen, {}, "3200x600@160"},
      {"screenshot out/a.png", CommandKind::Screenshot, {}, "out/a.png"},
      {"dump -", CommandKind::Dump, {}, "-"},
      {"monkey 2000", CommandKind::Monkey, {2000}, ""},
      {"frames 10000000", CommandKind::Frames, {10000000}, ""},
      {"wait 86400", CommandKind::Wait, {86400}, ""},
      {"quit", CommandKind::Quit, {}, ""},
  };
  for (const auto& c : cases) {
    std::string err;
    // The caller supplies the line number, here an arbitrary 7, and the parser only carries it
    // into the command.
    auto cmd = ParseScriptLine(c.line, 7, err);
    ASSERT_TRUE(cmd.has_value()) << c.line << ": " << err;
    EXPECT_EQ(cmd->kind, c.kind) << c.line;
    EXPECT_EQ(cmd->numbers, c.numbers) << c.line;
    EXPECT_EQ(cmd->text, c.text) << c.line;
    EXPECT_EQ(cmd->line, 7);
    // A command written back as a line reads as the same command.
    const std::string written = FormatScriptCommand(*cmd);
    auto again = ParseScriptLine(written, 7, err);
    ASSERT_TRUE(again.has_value()) << c.line << " was written as '" << written << "': " << err;
    EXPECT_EQ(again->kind, cmd->kind) << written;
    EXPECT_EQ(again->numbers, cmd->numbers) << written;
    // The second parse is held against the first command, not against the source line, so blanks
    // and a trailing comment may be lost in writing but kind, numbers and text may not.
    EXPECT_EQ(again->text, cmd->text) << written;
  }
}

TEST(Script, MalformedLinesNameTheLineAndTheExpectedForm) {
  struct Case {
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"jump 1", "line 4: unknown command 'jump'"},
      {"tap 10", "line 4: expected 'tap X Y'"},
      {"tap 10 twenty", "'twenty' is not a number"},
      {"wait -1", "line 4: expected SECONDS from 0 to 86400"},
      {"wait 1e30", "line 4: expected SECONDS from 0 to 86400"},
      {"wait 86400.5", "line 4: expected SECONDS from 0 to 86400"},
      {"wait nan", "'nan' is not a number"},
      {"wait inf", "'inf' is not a number"},
      {"frames 3e9", "line 4: expected a count from 0 to 10000000"},
      {"frames -2", "line 4: expected a count from 0 to 10000000"},
      {"monkey 1e8", "line 4: expected a count from 0 to 10000000"},
      {"drag 0 0 1 1 1e10", "line 4: expected SECONDS from 0 to 86400"},
      {"pinch 1 1 10 20 -1", "line 4: expected SECONDS from 0 to 86400"},
      {"pinch 1 1 0 10 1", "pinch distances must be more than 0"},
      {"focus maybe", "expected 'focus lost' or 'focus gained'"},
      {"screen watch", "'watch' is no screen"},
      {"screen 0x600@160", "'0x600@160' is no screen"},
      {"screen 20000x600@160", "'20000x600@160' is no screen"},
      {"screen", "expected 'screen phone|tablet|desktop|WxH@DPI'"},
      {"quit now", "expected 'quit'"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a message left by the case before cannot satisfy the search.
    std::string err;
    EXPECT_FALSE(ParseScriptLine(c.line, 4, err).has_value()) << c.line;
    EXPECT_NE(err.find(c.expected), std::string::npos) << c.line << ": expected '" << c.expected << "', got '"
                                                       << err << "'";
  }
  // An empty result has two meanings, told apart by the message: with text the line was refused,
  // without text there was nothing to run.
  std::string err;
  EXPECT_FALSE(ParseScriptLine("   # only a comment", 1, err).has_value());
  EXPECT_TRUE(err.empty()) << "comments and blank lines are not errors";
  std::vector<std::string> errors;
  auto cmds = ParseScript("wait 1\nbogus\n\ntap 1 2\n", errors);
  EXPECT_EQ(cmds.size(), 2u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("line 2"), std::string::npos);
}

// A script that is no script (an endless stream of zero bytes, one endless
// line) must not be read into memory whole: a line past the limit ends the
// read with one error naming it.
TEST(Script, ALineBeyondTheLimitEndsTheReadWithOneErrorNamingIt) {
  struct Case {
    const char* what;
    std::string text;
    size_t commands;
    std::vector<std::string> errors;
  };
  // The case at the limit drops six of these blanks to make room for the six characters of "wait
  // 1", so its line is exactly kMaxScriptLineBytes long.
  const std::string longest(kMaxScriptLineBytes, ' ');
  const Case cases[] = {
      {"zero bytes without a line break", "wait 1\n" + std::string(3 * kMaxScriptLineBytes, '\0'), 1,
       {"line 2: longer than 65536 bytes"}},
      {"one endless line, then commands", std::string(kMaxScriptLineBytes + 1, 'x') + "\nwait 1\n", 0,
       {"line 1: longer than 65536 bytes"}},
      {"a line just at the limit is read", "wait 1" + longest.substr(6) + "\nwait 2", 2, {}},
      {"a last line without a break is read", "wait 1\nquit", 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> errors;
    auto cmds = ParseScript(c.text, errors);
    EXPECT_EQ(cmds.size(), c.commands);
    ASSERT_EQ(errors.size(), c.errors.size());
    // Only the start of each error is compared; rfind with position 0 matches at the beginning or
    // not at all.
    for (size_t i = 0; i < errors.size(); ++i)
      EXPECT_EQ(errors[i].rfind(c.errors[i], 0), 0u) << "expected '" << c.errors[i] << "...', got '" << errors[i] << "'";
  }
}

}  // namespace
}  // namespace eng
