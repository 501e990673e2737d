// The headless runner's scripts: the input is one script. Every command it
// reads must carry the numbers and word its kind takes, since the runner
// reads them by position.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/script.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Shape {
  size_t numbers;
  bool text;
};

Shape ShapeOf(eng::CommandKind kind) {
  using K = eng::CommandKind;
  switch (kind) {
    case K::Wait: case K::Frames: case K::Wheel: return {1, false};
    case K::Tap: case K::Down: case K::Move: case K::Up: return {2, false};
    case K::Drag: case K::Pinch: return {5, false};
    case K::Key: case K::Focus: case K::Screenshot: case K::Dump: return {0, true};
    case K::Quit: return {0, false};
  }
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> errors;
  const std::vector<eng::ScriptCommand> commands = eng::ParseScript(std::string(fuzz::AsText(data, size)), errors);
  for (const eng::ScriptCommand& command : commands) {
    const Shape shape = ShapeOf(command.kind);
    if (command.numbers.size() != shape.numbers || command.text.empty() == shape.text || command.line <= 0)
      __builtin_trap();
  }
  return 0;
}
