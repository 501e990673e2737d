#include "engine/app/script.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(Script, EveryCommandParsesWithItsArguments) {
  struct Case {
    const char* line;
    CommandKind kind;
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
      {"screenshot out/a.png", CommandKind::Screenshot, {}, "out/a.png"},
      {"dump -", CommandKind::Dump, {}, "-"},
      {"quit", CommandKind::Quit, {}, ""},
  };
  for (const auto& c : cases) {
    std::string err;
    auto cmd = ParseScriptLine(c.line, 7, err);
    ASSERT_TRUE(cmd.has_value()) << c.line << ": " << err;
    EXPECT_EQ(cmd->kind, c.kind) << c.line;
    EXPECT_EQ(cmd->numbers, c.numbers) << c.line;
    EXPECT_EQ(cmd->text, c.text) << c.line;
    EXPECT_EQ(cmd->line, 7);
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
      {"wait -1", "must not be negative"},
      {"pinch 1 1 0 10 1", "must not be negative"},
      {"focus maybe", "expected 'focus lost' or 'focus gained'"},
      {"quit now", "expected 'quit'"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(ParseScriptLine(c.line, 4, err).has_value()) << c.line;
    EXPECT_NE(err.find(c.expected), std::string::npos) << c.line << ": expected '" << c.expected << "', got '"
                                                       << err << "'";
  }
  std::string err;
  EXPECT_FALSE(ParseScriptLine("   # only a comment", 1, err).has_value());
  EXPECT_TRUE(err.empty()) << "comments and blank lines are not errors";
  std::vector<std::string> errors;
  auto cmds = ParseScript("wait 1\nbogus\n\ntap 1 2\n", errors);
  EXPECT_EQ(cmds.size(), 2u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("line 2"), std::string::npos);
}

}  // namespace
}  // namespace eng
