/*
 * Sends three levels of debug lines through one Write, which returns before any formatting when
 * isDebugBuild is false.
 */
#include "game/core/lumo_utils.h"

#include "engine/base/log.h"
#include "engine/core/time.h"
#include "game/core/app_controller.h"

namespace game {
namespace {

void Write(eng::LogLevel level, std::string_view msg) {
  if (!AppController::isDebugBuild) return;
  eng::Log(level, LumoUtils::FormatLine(eng::Time::time(), msg));
}

}  // namespace

std::string LumoUtils::FormatLine(double gameSeconds, std::string_view msg) {
  // Width 5 includes the point and both decimals; longer values such as 123.46 simply exceed it.
  return fmt::format("{:05.2f} | {}", gameSeconds, msg);
}

void LumoUtils::LumoDebugOut(std::string_view msg) { Write(eng::LogLevel::Debug, msg); }
void LumoUtils::LumoDebugWarning(std::string_view msg) { Write(eng::LogLevel::Warning, msg); }
void LumoUtils::LumoDebugError(std::string_view msg) { Write(eng::LogLevel::Error, msg); }

}  // namespace game
