#include "engine/app/script.h"

#include <sstream>

#include <fmt/format.h>

#include "engine/base/math.h"

namespace eng {
namespace {

struct Spec {
  const char* name;
  CommandKind kind;
  int numbers;  // how many numbers follow
  bool text;    // a word follows the numbers
  const char* usage;
};

const Spec kSpecs[] = {
    {"wait", CommandKind::Wait, 1, false, "wait SECONDS"},
    {"frames", CommandKind::Frames, 1, false, "frames N"},
    {"tap", CommandKind::Tap, 2, false, "tap X Y"},
    {"down", CommandKind::Down, 2, false, "down X Y"},
    {"move", CommandKind::Move, 2, false, "move X Y"},
    {"up", CommandKind::Up, 2, false, "up X Y"},
    {"drag", CommandKind::Drag, 5, false, "drag X1 Y1 X2 Y2 SECONDS"},
    {"pinch", CommandKind::Pinch, 5, false, "pinch CX CY FROM TO SECONDS"},
    {"wheel", CommandKind::Wheel, 1, false, "wheel DY"},
    {"key", CommandKind::Key, 0, true, "key NAME"},
    {"focus", CommandKind::Focus, 0, true, "focus lost|gained"},
    {"screenshot", CommandKind::Screenshot, 0, true, "screenshot FILE.png"},
    {"dump", CommandKind::Dump, 0, true, "dump FILE.json|-"},
    {"quit", CommandKind::Quit, 0, false, "quit"},
};

}  // namespace

const char* CommandName(CommandKind kind) {
  for (const auto& s : kSpecs)
    if (s.kind == kind) return s.name;
  return "?";
}

std::optional<ScriptCommand> ParseScriptLine(const std::string& raw, int lineNumber, std::string& error) {
  error.clear();
  std::string line = raw.substr(0, raw.find('#'));
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty()) return std::nullopt;
  const Spec* spec = nullptr;
  for (const auto& s : kSpecs)
    if (words[0] == s.name) spec = &s;
  if (!spec) {
    error = fmt::format("line {}: unknown command '{}'", lineNumber, words[0]);
    return std::nullopt;
  }
  size_t expected = 1 + spec->numbers + (spec->text ? 1 : 0);
  if (words.size() != expected) {
    error = fmt::format("line {}: expected '{}'", lineNumber, spec->usage);
    return std::nullopt;
  }
  ScriptCommand cmd;
  cmd.kind = spec->kind;
  cmd.line = lineNumber;
  for (int i = 0; i < spec->numbers; ++i) {
    float v;
    if (!ParseFloat(words[1 + i], v)) {
      error = fmt::format("line {}: '{}' is not a number (expected '{}')", lineNumber, words[1 + i], spec->usage);
      return std::nullopt;
    }
    cmd.numbers.push_back(v);
  }
  if (spec->text) cmd.text = words.back();
  auto negative = [&](size_t i) { return cmd.numbers[i] < 0; };
  if ((cmd.kind == CommandKind::Wait && negative(0)) || (cmd.kind == CommandKind::Frames && negative(0)) ||
      ((cmd.kind == CommandKind::Drag || cmd.kind == CommandKind::Pinch) && negative(4)) ||
      (cmd.kind == CommandKind::Pinch && (cmd.numbers[2] <= 0 || cmd.numbers[3] <= 0))) {
    error = fmt::format("line {}: times, counts and pinch distances must not be negative ('{}')", lineNumber,
                        spec->usage);
    return std::nullopt;
  }
  if (cmd.kind == CommandKind::Focus && cmd.text != "lost" && cmd.text != "gained") {
    error = fmt::format("line {}: expected 'focus lost' or 'focus gained'", lineNumber);
    return std::nullopt;
  }
  return cmd;
}

std::vector<ScriptCommand> ParseScript(const std::string& text, std::vector<std::string>& errors) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string err;
    if (auto cmd = ParseScriptLine(line, n, err))
      out.push_back(*cmd);
    else if (!err.empty())
      errors.push_back(err);
  }
  return out;
}

}  // namespace eng
