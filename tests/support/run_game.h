// Runs the game executable headless, as a person or a bot drives it, and
// reads back what it wrote.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng::testing {

// 2.5 mm at the phone's 320 dpi, in screen pixels per em: the smallest
// letters a player reads on the phone (a dump's "textPx").
inline constexpr double kSmallestReadableEm = 2.5 / 25.4 * 320;

struct RunResult {
  int exitCode;
  std::string output;  // standard output and error together
};

// `args` follow the executable; `input` (printf escapes allowed) is piped to it.
inline RunResult RunGame(const std::string& args, const std::string& input = "") {
  std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + HA_GAME_EXE + " " + args + " 2>&1";
  if (!input.empty()) cmd = "printf '" + input + "' | " + cmd;
  FILE* p = popen(cmd.c_str(), "r");
  RunResult r{-1, ""};
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The JSON in `path`; a discarded value when it is missing or malformed.
inline nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(ss.str(), nullptr, false);
}

// The first dump a run printed (a line starting "{"); a discarded value when none.
inline nlohmann::json FirstDump(const std::string& output) {
  const size_t start = output.find("\n{");
  if (start == std::string::npos) return nlohmann::json::value_t::discarded;
  const size_t end = output.find('\n', start + 1);
  return nlohmann::json::parse(output.substr(start + 1, end == std::string::npos ? end : end - start - 1), nullptr, false);
}

// Every dump a run printed, in order (a discarded value for a malformed one).
inline std::vector<nlohmann::json> AllDumps(const std::string& output) {
  std::vector<nlohmann::json> out;
  for (size_t at = output.find("\n{"); at != std::string::npos; at = output.find("\n{", at + 1)) {
    const size_t end = output.find('\n', at + 1);
    out.push_back(nlohmann::json::parse(output.substr(at + 1, end == std::string::npos ? end : end - at - 1), nullptr,
                                        false));
  }
  return out;
}

// The dump's entry for the object at `path`, or nullptr.
inline const nlohmann::json* FindObject(const nlohmann::json& dump, const std::string& path) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

}  // namespace eng::testing
