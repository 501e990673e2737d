// The store an Android build is made for. It decides the store link the
// rate dialog opens and which pair of ad units the game asks for. A build
// names it in its settings ("subPlatform"); the application controller keeps
// it in its `subPlatform` field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class AndroidSubPlatform { GooglePlay = 0, Amazon = 1, AmazonUnderground = 2, SamsungGalaxyApps = 3 };

// "GooglePlay", "Amazon", "AmazonUnderground" or "SamsungGalaxyApps"; "?" for
// a value outside the enumeration.
const char* SubPlatformName(AndroidSubPlatform flavour);
// The flavour with exactly that name, or nothing.
std::optional<AndroidSubPlatform> ParseSubPlatform(std::string_view name);
// The build's flavour from the settings' "subPlatform". Missing or unknown:
// one warning line (unknown only) and GooglePlay, the store most builds are for.
AndroidSubPlatform CurrentSubPlatform();

// The store's page of the application `packageId` for a flavour: a Google
// Play market link (query key id), a Samsung Galaxy Apps product page, or
// for both Amazon flavours an Amazon app page (query key p). Web pages where
// a store has no scheme the link opener accepts; empty for a value outside
// the enumeration.
std::string StoreAppLink(AndroidSubPlatform flavour, std::string_view packageId);
// The settings key of the page that lists our other games in a flavour's
// store: "moreGamesLinks." followed by GooglePlay, SamsungGalaxyApps or
// Amazon (both Amazon flavours share one).
std::string MoreGamesLinkKey(AndroidSubPlatform flavour);

}  // namespace game
