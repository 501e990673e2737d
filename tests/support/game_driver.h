// Drives the game executable step by step over its standard input, the way
// a bot or a level designer's tool does: send commands, read dumps, tap
// objects by name where the last dump shows them.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"

namespace eng::testing {

class GameDriver {
 public:
  // Starts `hidden-atlas --headless --script - <args>`.
  explicit GameDriver(const std::string& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::string cmd = std::string("exec ") + HA_GAME_EXE + " --headless --script - " + args + " 2>/dev/null";
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toGame_ = fdopen(in[1], "w");
    fromGame_ = fdopen(out[0], "r");
  }
  ~GameDriver() { Finish(); }
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  // Sends one script command.
  void Send(const std::string& command) {
    if (!toGame_) return;
    std::fprintf(toGame_, "%s\n", command.c_str());
    std::fflush(toGame_);
  }
  // Asks for a dump and waits for its line; a discarded value if the game ended.
  nlohmann::json Dump() {
    Send("dump -");
    std::string line;
    int c;
    while (fromGame_ && (c = std::fgetc(fromGame_)) != EOF) {
      if (c == '\n') {
        if (!line.empty() && line[0] == '{') break;
        line.clear();
        continue;
      }
      line += static_cast<char>(c);
    }
    last_ = nlohmann::json::parse(line, nullptr, false);
    return last_;
  }
  // Taps the centre of the active object at `path` as the last dump shows
  // it; false when the dump has no such active object.
  bool TapObject(const std::string& path) {
    const nlohmann::json* o = FindObject(last_, path);
    if (!o || !(*o)["active"].get<bool>()) return false;
    const auto& r = (*o)["rect"];
    float x = r[0].get<float>() + r[2].get<float>() / 2, y = r[1].get<float>() + r[3].get<float>() / 2;
    Send("tap " + std::to_string(x) + " " + std::to_string(y));
    return true;
  }
  const nlohmann::json& last() const { return last_; }

  // Ends the run; returns the exit code.
  int Finish() {
    if (pid_ <= 0) return exitCode_;
    Send("quit");
    if (toGame_) std::fclose(toGame_);
    toGame_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    if (fromGame_) std::fclose(fromGame_);
    fromGame_ = nullptr;
    pid_ = -1;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitCode_;
  }

 private:
  pid_t pid_ = -1;
  FILE* toGame_ = nullptr;
  FILE* fromGame_ = nullptr;
  nlohmann::json last_;
  int exitCode_ = -1;
};

// Dialogs that promote our other games stand in the way of some moves: the
// controller's one-time bonus dialogs (after given locations, after the
// final story) and the promotion dialog on its schedule (at the start, on
// the map). Closes the one the last dump shows with its "No, thanks" or
// "Later", as a player would; the name of the dialog closed, or "" when
// none was up.
inline std::string ClosePromotionDialog(GameDriver& game) {
  static constexpr const char* kCloseButtons[][2] = {{"InstantHintBonusDialog", "Panel/Close"},
                                                     {"PhotoHintBonusDialog", "Panel/Close"},
                                                     {"LastDialog", "Panel/Close"},
                                                     {"CrossPromoDialog", "Body/Later"}};
  for (const auto& [name, button] : kCloseButtons) {
    if (!game.TapObject(std::string("DialogCanvas/") + name + "/" + button)) continue;
    game.Send("wait 0.7");
    game.Dump();
    return name;
  }
  return "";
}

// Taps `path` and waits `settle` seconds; when a promotion dialog stood in
// the way, closes it and taps `path` again (each shows once). Whether the
// tap found its object; `passed`, when given, gets the dialog's name or "".
inline bool TapPassingPromotion(GameDriver& game, const std::string& path, float settle = 3,
                                std::string* passed = nullptr) {
  if (!game.TapObject(path)) return false;
  game.Send("wait 1");
  game.Dump();
  const std::string closed = ClosePromotionDialog(game);
  if (passed) *passed = closed;
  if (closed.empty()) {
    game.Send("wait " + std::to_string(settle - 1));
    return true;
  }
  if (!game.TapObject(path)) return false;
  game.Send("wait " + std::to_string(settle));
  return true;
}

}  // namespace eng::testing
