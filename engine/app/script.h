// Scripts for the headless runner: one command a line, '#' starts a comment.
//
// Points are screen pixels from the top-left corner, as a person reads a
// screenshot; the runner converts them. The format is documented in
// docs/headless-runner.md.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class CommandKind {
  Wait, Frames, Tap, Down, Move, Up, Drag, Pinch, Wheel, Key, Focus, Screenshot, Dump, Quit
};

struct ScriptCommand {
  CommandKind kind = CommandKind::Wait;
  int line = 0;
  std::vector<float> numbers;  // coordinates, seconds, counts, in the order written
  std::string text;            // key name, "lost"/"gained", or a file ("-" = standard output)
};

const char* CommandName(CommandKind kind);

// Parses one line; nullopt for blank and comment lines. A malformed line
// gives nullopt and sets `error` to a message naming the line.
std::optional<ScriptCommand> ParseScriptLine(const std::string& line, int lineNumber, std::string& error);

// Parses a whole script; every malformed line adds one message to `errors`
// and is skipped.
std::vector<ScriptCommand> ParseScript(const std::string& text, std::vector<std::string>& errors);

}  // namespace eng
