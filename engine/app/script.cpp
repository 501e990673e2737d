/*
 * Reads scripts into commands and writes commands back as script lines. ParseScript pulls bounded
 * lines from ReadScriptLine and hands each to ParseScriptLine, which looks the first word up in
 * one table, checks the word count against it, then checks the values that have limits. Bad lines
 * are collected as messages and parsing goes on, except after a line that is too long. The same
 * table gives FormatScriptCommand its names, so reading and writing agree.
 */
#include "engine/app/script.h"

#include <sstream>

#include <fmt/format.h>

#include "engine/base/math.h"
#include "engine/services/device.h"

namespace eng {
namespace {

struct Spec {
  const char* name;
  CommandKind kind;
  int numbers;  // how many numbers follow
  bool text;    // a word follows the numbers
  const char* usage;
};

// The one place that ties a word to its kind and arguments. A new CommandKind needs a row here:
// without one its word is unknown to the parser and CommandName gives "?".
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
    {"ad", CommandKind::Ad, 0, true, "ad finish|skip|close"},
    {"screen", CommandKind::Screen, 0, true, "screen phone|tablet|desktop|WxH@DPI"},
    {"screenshot", CommandKind::Screenshot, 0, true, "screenshot FILE.png"},
    {"dump", CommandKind::Dump, 0, true, "dump FILE.json|-"},
    {"monkey", CommandKind::Monkey, 1, false, "monkey EVENTS"},
    {"quit", CommandKind::Quit, 0, false, "quit"},
};

}  // namespace

const char* CommandName(CommandKind kind) {
  for (const auto& s : kSpecs)
    if (s.kind == kind) return s.name;
  return "?";
}

std::optional<ScriptCommand> ParseScriptLine(const std::string& raw, int lineNumber, std::string& error) {
  // A caller tells a blank line from a bad one by `error` being empty, so text left from an
  // earlier line must go first.
  error.clear();
  // Without a '#', find gives npos and substr keeps the whole line. A '#' cuts inside a word too:
  // "dump a#b.json" is read as "dump a".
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
  // "drag" needs 1 + 5 + 0 = 6 words and "key Escape" 1 + 0 + 1 = 2. The count must match exactly,
  // so a text argument cannot hold spaces.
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
  // Counts and times have a floor and a ceiling; a value beyond them is a
  // slip, and running it would silently do nothing or never end.
  auto outOfRange = [&](size_t i, float most) { return !(cmd.numbers[i] >= 0 && cmd.numbers[i] <= most); };
  // Stays null while the value is in range. outOfRange negates the in-range test instead of
  // testing for too small or too large, so a NaN, which fails every comparison, counts as out of
  // range.
  const char* range = nullptr;
  switch (cmd.kind) {
    case CommandKind::Wait:
      if (outOfRange(0, kMaxScriptSeconds)) range = "SECONDS from 0 to 86400 (a day)";
      break;
    case CommandKind::Frames:
    case CommandKind::Monkey:
      if (outOfRange(0, kMaxScriptFrames)) range = "a count from 0 to 10000000";
      break;
    // Both have SECONDS as their fifth number, hence index 4.
    case CommandKind::Drag:
    case CommandKind::Pinch:
      if (outOfRange(4, kMaxScriptSeconds)) range = "SECONDS from 0 to 86400 (a day)";
      break;
    default: break;
  }
  if (range) {
    error = fmt::format("line {}: expected {} ('{}')", lineNumber, range, spec->usage);
    return std::nullopt;
  }
  if (cmd.kind == CommandKind::Pinch && (cmd.numbers[2] <= 0 || cmd.numbers[3] <= 0)) {
    error = fmt::format("line {}: pinch distances must be more than 0 ('{}')", lineNumber, spec->usage);
    return std::nullopt;
  }
  if (DeviceProfile unused; cmd.kind == CommandKind::Screen && !ParseDeviceProfile(cmd.text, unused)) {
    error = fmt::format("line {}: '{}' is no screen (expected '{}')", lineNumber, cmd.text, spec->usage);
    return std::nullopt;
  }
  if (cmd.kind == CommandKind::Focus && cmd.text != "lost" && cmd.text != "gained") {
    error = fmt::format("line {}: expected 'focus lost' or 'focus gained'", lineNumber);
    return std::nullopt;
  }
  return cmd;
}

// Numbers go before the text, the order ParseScriptLine expects. fmt's "{}" writes the shortest
// digits that read back to the same float, so 20.5 stays "20.5".
std::string FormatScriptCommand(const ScriptCommand& command) {
  std::string out = CommandName(command.kind);
  for (float v : command.numbers) out += fmt::format(" {}", v);
  if (!command.text.empty()) out += " " + command.text;
  return out;
}

LineRead ReadScriptLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  if (!buffer) return LineRead::End;
  bool any = false;
  for (int c; (c = buffer->sbumpc()) != std::char_traits<char>::eof();) {
    any = true;
    if (c == '\n') return LineRead::Line;
    // Tested after the newline check, so a line of exactly 65536 bytes still passes and the next
    // byte makes it TooLong. That byte is already consumed.
    if (line.size() >= kMaxScriptLineBytes) return LineRead::TooLong;
    line.push_back(static_cast<char>(c));
  }
  // sbumpc works below the stream and leaves its state alone, so the end is marked by hand. A last
  // line without '\n' still comes back as Line; the call after it gives End.
  in.setstate(std::ios::eofbit);
  return any ? LineRead::Line : LineRead::End;
}

std::string TooLongLineError(int lineNumber) {
  return fmt::format("line {}: longer than {} bytes; the script is not read further", lineNumber,
                     kMaxScriptLineBytes);
}

std::vector<ScriptCommand> ParseScript(const std::string& text, std::vector<std::string>& errors) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  for (LineRead r; (r = ReadScriptLine(in, line)) != LineRead::End;) {
    // Blank and comment lines count too, so the numbers in messages match the file.
    ++n;
    if (r == LineRead::TooLong) {
      errors.push_back(TooLongLineError(n));
      break;
    }
    std::string err;
    if (auto cmd = ParseScriptLine(line, n, err))
      out.push_back(*cmd);
    else if (!err.empty())
      errors.push_back(err);
  }
  return out;
}

}  // namespace eng
