/*
 * Turns the subPlatform setting into an AndroidSubPlatform value, with GooglePlay as the fallback.
 * Names are spelled in SubPlatformName and parsing compares against them, so both directions
 * agree.
 */
#include "game/core/sub_platform.h"

#include "engine/base/log.h"
#include "engine/services/settings.h"

namespace game {
namespace {

// ParseSubPlatform searches this list, so a new flavour must be added here as well as to the
// switch below.
constexpr AndroidSubPlatform kAll[] = {AndroidSubPlatform::GooglePlay, AndroidSubPlatform::Amazon,
                                       AndroidSubPlatform::AmazonUnderground,
                                       AndroidSubPlatform::SamsungGalaxyApps};

}  // namespace

const char* SubPlatformName(AndroidSubPlatform flavour) {
  switch (flavour) {
    case AndroidSubPlatform::GooglePlay: return "GooglePlay";
    case AndroidSubPlatform::Amazon: return "Amazon";
    case AndroidSubPlatform::AmazonUnderground: return "AmazonUnderground";
    case AndroidSubPlatform::SamsungGalaxyApps: return "SamsungGalaxyApps";
  }
  return "?";
}

std::optional<AndroidSubPlatform> ParseSubPlatform(std::string_view name) {
  // The match is exact, including case: "amazon" gives nullopt.
  for (AndroidSubPlatform f : kAll)
    if (name == SubPlatformName(f)) return f;
  return std::nullopt;
}

AndroidSubPlatform CurrentSubPlatform() {
  // The setting is read on each call, so an unknown name warns each time.
  std::string name = eng::Settings::Current().GetString("subPlatform", "GooglePlay");
  if (auto flavour = ParseSubPlatform(name)) return *flavour;
  eng::LogWarning(
      "settings: subPlatform '{}' is not GooglePlay, Amazon, AmazonUnderground or SamsungGalaxyApps; using GooglePlay",
      name);
  return AndroidSubPlatform::GooglePlay;
}

}  // namespace game
