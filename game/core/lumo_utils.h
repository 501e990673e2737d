// The game's debug lines: the game time, then " | ", then the message
// ("05.50 | Pick cat"), written only in debug builds
// (AppController::isDebugBuild).
#pragma once

#include <string>
#include <string_view>

namespace game {

class LumoUtils {
 public:
  static void LumoDebugOut(std::string_view msg);
  static void LumoDebugWarning(std::string_view msg);
  static void LumoDebugError(std::string_view msg);

  // The line as written at `gameSeconds`: two decimals and at least two
  // digits before the point ("05.50 | msg", "123.46 | msg").
  static std::string FormatLine(double gameSeconds, std::string_view msg);
};

}  // namespace game
