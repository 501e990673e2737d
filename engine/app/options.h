// Command-line options of the game executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct Options {
  bool headless = false;
  std::string scene;      // name or build index; empty = the first scene
  std::string script;     // file, "-" for standard input; empty = none
  uint64_t seed = 1;
  int fps = 60;           // fixed frame rate of headless runs
  std::string device;     // "phone", "tablet", "WxH@DPI"; empty = desktop
  std::string lang;       // language code; empty = the system's
  std::string dataDir;    // empty = the user's data folder
  std::string settings;   // empty = the shipped assets/settings.json
  bool fresh = false;     // start as on a first launch: clear the store
  bool help = false;
  bool credits = false;  // print the credits (assets/credits.txt) and exit
};

// Parses argv; returns nullopt and sets `error` for unknown or malformed options.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* OptionsUsage();

}  // namespace eng
