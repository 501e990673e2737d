// Scripts for the headless runner: one command a line, '#' starts a comment.
//
// Points are screen pixels from the top-left corner, as a person reads a
// screenshot; the runner converts them. The format is documented in
// docs/headless-runner.md.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class CommandKind {
  Wait, Frames, Tap, Down, Move, Up, Drag, Pinch, Wheel, Key, Focus, Ad, Screen, Screenshot, Dump, Monkey, Quit
};

// Limits a script is held to, so that a slip ("frames 3e9") or a stream that
// is no script at all (/dev/zero) is an error line instead of a run that does
// nothing, never ends or fills the memory.
inline constexpr size_t kMaxScriptLineBytes = 64 * 1024;
inline constexpr float kMaxScriptFrames = 10'000'000;  // frames N, monkey N
inline constexpr float kMaxScriptSeconds = 86'400;     // wait, drag and pinch times: a day

struct ScriptCommand {
  CommandKind kind = CommandKind::Wait;
  int line = 0;
  std::vector<float> numbers;  // coordinates, seconds, counts, in the order written
  std::string text;            // key name, "lost"/"gained", or a file ("-" = standard output)
};

const char* CommandName(CommandKind kind);

// The command as a script line that parses back to it ("tap 10 20.5").
std::string FormatScriptCommand(const ScriptCommand& command);

enum class LineRead { Line, End, TooLong };
// Reads one line (without its '\n') into `line`, never holding more than
// kMaxScriptLineBytes: a longer line gives TooLong, and the reader should
// stop there, for whatever follows is not a script.
LineRead ReadScriptLine(std::istream& in, std::string& line);
// The error line for a line over kMaxScriptLineBytes.
std::string TooLongLineError(int lineNumber);

// Parses one line; nullopt for blank and comment lines. A malformed line
// gives nullopt and sets `error` to a message naming the line.
std::optional<ScriptCommand> ParseScriptLine(const std::string& line, int lineNumber, std::string& error);

// Parses a whole script; every malformed line adds one message to `errors`
// and is skipped. A line over kMaxScriptLineBytes adds one and ends it.
std::vector<ScriptCommand> ParseScript(const std::string& text, std::vector<std::string>& errors);

}  // namespace eng
