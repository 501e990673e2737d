/*
 * Checks how the subPlatform setting becomes an Android flavour and what hangs on that flavour:
 * its number, its name, its store page and the key of its more-games link. CurrentSubPlatform
 * reads the settings made current with eng::Settings::SetCurrent, so the first test installs a
 * fresh object for each row; the other functions are called with no settings in place.
 */
#include "game/core/sub_platform.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/services/device.h"
#include "engine/services/settings.h"

namespace game {
namespace {

TEST(SubPlatform, TheSettingNamesTheFlavourAndAnythingElseFallsBackToGooglePlay) {
  struct Case {
    const char* settings;
    AndroidSubPlatform expected;
    size_t warnings;
  };
  // A missing setting is a quiet default. A value that is present but unusable, be it the wrong
  // case, an unknown store or a number, also gives GooglePlay but logs one warning.
  const Case cases[] = {
      {R"({"subPlatform": "GooglePlay"})", AndroidSubPlatform::GooglePlay, 0},
      {R"({"subPlatform": "Amazon"})", AndroidSubPlatform::Amazon, 0},
      {R"({"subPlatform": "AmazonUnderground"})", AndroidSubPlatform::AmazonUnderground, 0},
      {R"({"subPlatform": "SamsungGalaxyApps"})", AndroidSubPlatform::SamsungGalaxyApps, 0},
      {R"({})", AndroidSubPlatform::GooglePlay, 0},
      {R"({"subPlatform": "googleplay"})", AndroidSubPlatform::GooglePlay, 1},
      {R"({"subPlatform": "Huawei"})", AndroidSubPlatform::GooglePlay, 1},
      {R"({"subPlatform": 3})", AndroidSubPlatform::GooglePlay, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    eng::Settings settings;
    ASSERT_EQ(settings.LoadFromText(c.settings, "test"), "");
    eng::Settings::SetCurrent(&settings);
    eng::LogCapture log;
    EXPECT_EQ(CurrentSubPlatform(), c.expected);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), c.warnings) << log.Joined();
    // The settings object dies with this pass of the loop, so the global pointer to it must be
    // cleared first.
    eng::Settings::SetCurrent(nullptr);
  }
}

TEST(SubPlatform, NamesAndNumbersAreTheOnesTheControllerStores) {
  struct Case {
    AndroidSubPlatform flavour;
    int number;
    const char* name;
  };
  // The numbers are written out so that reordering the enum fails here. Name and parser must also
  // undo each other.
  const Case cases[] = {
      {AndroidSubPlatform::GooglePlay, 0, "GooglePlay"},
      {AndroidSubPlatform::Amazon, 1, "Amazon"},
      {AndroidSubPlatform::AmazonUnderground, 2, "AmazonUnderground"},
      {AndroidSubPlatform::SamsungGalaxyApps, 3, "SamsungGalaxyApps"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.flavour), c.number) << c.name;
    EXPECT_STREQ(SubPlatformName(c.flavour), c.name);
    EXPECT_EQ(ParseSubPlatform(c.name), c.flavour) << c.name;
  }
  // 9 is no enumerator, and its name falls back to "?". An empty text parses to no flavour, not to
  // GooglePlay: the fallback belongs to CurrentSubPlatform.
  EXPECT_STREQ(SubPlatformName(static_cast<AndroidSubPlatform>(9)), "?");
  EXPECT_EQ(ParseSubPlatform(""), std::nullopt);
}

// Every store's page of the game is a link the device opens (a store
// scheme of its own would be refused), and the Amazon flavours share theirs.
TEST(SubPlatform, EachStoreLinksToTheGamesPageWithALinkTheDeviceOpens) {
  struct Case {
    AndroidSubPlatform flavour;
    const char* link;
    const char* moreGamesKey;
  };
  const Case cases[] = {
      {AndroidSubPlatform::GooglePlay, "market://details?id=com.hiddenatlas.game", "moreGamesLinks.GooglePlay"},
      {AndroidSubPlatform::SamsungGalaxyApps, "https://apps.samsung.com/appquery/appDetail.as?appId=com.hiddenatlas.game",
       "moreGamesLinks.SamsungGalaxyApps"},
      {AndroidSubPlatform::Amazon, "https://www.amazon.com/gp/mas/dl/android?p=com.hiddenatlas.game",
       "moreGamesLinks.Amazon"},
      {AndroidSubPlatform::AmazonUnderground, "https://www.amazon.com/gp/mas/dl/android?p=com.hiddenatlas.game",
       "moreGamesLinks.Amazon"},
  };
  for (const auto& c : cases) {
    const std::string link = StoreAppLink(c.flavour, "com.hiddenatlas.game");
    EXPECT_EQ(link, c.link) << SubPlatformName(c.flavour);
    // An empty refusal means that the device accepts the link.
    EXPECT_EQ(eng::LinkRefusal(link), "") << SubPlatformName(c.flavour) << ": " << link;
    EXPECT_EQ(MoreGamesLinkKey(c.flavour), c.moreGamesKey) << SubPlatformName(c.flavour);
  }
  // A value outside the enum has no store page.
  EXPECT_EQ(StoreAppLink(static_cast<AndroidSubPlatform>(9), "com.hiddenatlas.game"), "");
}

}  // namespace
}  // namespace game
