/*
 * Turns the store name in the settings into an enum value, and that value into the strings that
 * differ per store. ParseSubPlatform and MoreGamesLinkKey both take their spelling from
 * SubPlatformName, so renaming a store there changes which setting is accepted and which key is
 * looked up. Nothing is cached: CurrentSubPlatform reads the settings on each call.
 */
#include "game/core/sub_platform.h"

#include "engine/base/log.h"
#include "engine/services/settings.h"

namespace game {
namespace {

// ParseSubPlatform searches only this list, so a new flavour left out here would have a name but
// never be recognised in the settings.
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
  for (AndroidSubPlatform f : kAll)
    if (name == SubPlatformName(f)) return f;
  return std::nullopt;
}

AndroidSubPlatform CurrentSubPlatform() {
  // A missing setting takes the default, which parses, so it passes without the warning below.
  std::string name = eng::Settings::Current().GetString("subPlatform", "GooglePlay");
  if (auto flavour = ParseSubPlatform(name)) return *flavour;
  eng::LogWarning(
      "settings: subPlatform '{}' is not GooglePlay, Amazon, AmazonUnderground or SamsungGalaxyApps; using GooglePlay",
      name);
  return AndroidSubPlatform::GooglePlay;
}

std::string StoreAppLink(AndroidSubPlatform flavour, std::string_view packageId) {
  const std::string id(packageId);
  switch (flavour) {
    case AndroidSubPlatform::GooglePlay: return "market://details?id=" + id;
    case AndroidSubPlatform::SamsungGalaxyApps: return "https://apps.samsung.com/appquery/appDetail.as?appId=" + id;
    case AndroidSubPlatform::Amazon:
    case AndroidSubPlatform::AmazonUnderground: return "https://www.amazon.com/gp/mas/dl/android?p=" + id;
  }
  return {};
}

std::string MoreGamesLinkKey(AndroidSubPlatform flavour) {
  // Without this merge AmazonUnderground would give "moreGamesLinks.AmazonUnderground" instead of
  // the shared key.
  const bool amazon = flavour == AndroidSubPlatform::Amazon || flavour == AndroidSubPlatform::AmazonUnderground;
  return std::string("moreGamesLinks.") + (amazon ? "Amazon" : SubPlatformName(flavour));
}

}  // namespace game
