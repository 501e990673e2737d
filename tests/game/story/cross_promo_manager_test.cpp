#include "game/story/cross_promo_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "game/core/progress.h"
#include "game/story/gallery_games.h"
#include "engine/ui/image.h"
#include "tests/support/fake_device.h"
#include "tests/support/game_driver.h"
#include "tests/support/screen_list.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using Clock = std::chrono::system_clock;
using std::chrono::hours;

constexpr const char* A = "com.maker.alpha";
constexpr const char* B = "com.maker.beta";
constexpr const char* C = "com.maker.gamma";
constexpr const char* D = "com.maker.delta";

GalleryGames Known() {
  GalleryGames g;
  g.entries = {A, B, C, D, "com.maker.or"};
  g.nameKeys = {"n_a", "n_b", "n_c", "n_d", "n_or"};
  return g;
}

PromoRemoteValues Values(std::vector<std::string> ids, int start = 2, int between = 2, double hoursBetween = 12) {
  PromoRemoteValues v;
  v.startSession = start;
  v.sessionsBetween = between;
  v.hoursBetween = hoursBetween;
  v.ids = std::move(ids);
  return v;
}

class CrossPromoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Services::SetPrefs(&store);
    eng::Services::SetDevice(&device);
  }
  void TearDown() override { eng::Services::Reset(); }

  // The time of the last promotion, `ago` before now.
  void LastPromo(hours ago) { pref::TimeFromLastPromo.Set(FormatLocalDateTime(now - ago)); }

  std::optional<std::string> Choose(const PromoRemoteValues& v, int session, bool mainMenu = false,
                                    std::set<std::string> installed = {}) {
    return ChoosePromo(v, session, mainMenu, now,
                       [installed](const std::string& id) { return installed.count(id) > 0; });
  }

  eng::LogCapture log;
  eng::MemoryPreferenceStore store;
  eng::FakeDevice device;
  const Clock::time_point now = Clock::now();
};

// The first start that may promote always does; later ones only once enough
// starts or hours have passed, and each start held back counts one. The map
// keeps to the same schedule but does not count its visits as starts.
TEST_F(CrossPromoTest, TheScheduleFollowsStartsAndHours) {
  struct Case {
    const char* what;
    int session;
    int counted;
    int hoursAgo;
    bool mainMenu;
    bool shown;
    int countedAfter;
  };
  const Case cases[] = {
      {"the first start", 1, 0, 0, false, false, 0},
      {"the first start that may, however recent", 2, 0, 0, false, true, 0},
      {"a later start too soon", 3, 1, 1, false, false, 2},
      {"a later start after enough starts", 3, 2, 1, false, true, 0},
      {"a later start after enough hours", 5, 0, 12, false, true, 0},
      {"the map before the first start that may", 1, 0, 0, true, false, 0},
      {"the map on the start that may, after the launch promoted", 2, 0, 0, true, false, 0},
      {"the map right after a promotion", 4, 1, 0, true, false, 1},
      {"the map once enough starts have passed", 4, 2, 1, true, true, 0},
      {"the map once enough hours have passed", 3, 0, 12, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.DeleteAll();
    LastPromo(hours(c.hoursAgo));
    pref::SessionsFromLastPromo.Set(c.counted);
    const std::optional<std::string> id = Choose(Values({A, B}), c.session, c.mainMenu);
    EXPECT_EQ(id.has_value(), c.shown) << "expected " << (c.shown ? "a promotion" : "none") << ", got "
                                       << id.value_or("none");
    EXPECT_EQ(pref::SessionsFromLastPromo.Get(), c.countedAfter);
    if (c.shown) {
      EXPECT_EQ(pref::TimeFromLastPromo.Get(), FormatLocalDateTime(now)) << "a promotion restarts the hours";
    }
  }
}

// A first run has no date yet: it is taken as now, so the hours start then.
// A date that no longer reads counts as long ago rather than blocking for good.
TEST_F(CrossPromoTest, AMissingDateStartsNowAndAnUnreadableOneCountsAsLongAgo) {
  EXPECT_FALSE(Choose(Values({A}), 1));
  EXPECT_EQ(pref::TimeFromLastPromo.Get(), FormatLocalDateTime(now));

  pref::TimeFromLastPromo.Set("04/01/2027 10:00 PM");
  pref::SessionsFromLastPromo.Set(0);
  EXPECT_EQ(Choose(Values({A}), 5), A);
  EXPECT_TRUE(log.Contains("does not read")) << log.Joined();
}

TEST(CrossPromoIds, GamesShownBeforeGoLastInTheOrderTheyWereShown) {
  struct Case {
    std::vector<std::string> ids;
    const char* opened;
    std::vector<std::string> arranged;
  };
  const Case cases[] = {
      {{A, B, C, D}, "com.maker.alpha,com.maker.gamma,", {B, D, A, C}},
      {{A, B, C, D}, "com.maker.gamma,com.maker.alpha,", {B, D, C, A}},
      {{A, B}, "com.maker.unlisted,com.maker.beta,", {A, B}},
      {{A, B}, "", {A, B}},
      {{}, "com.maker.alpha,", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ArrangePromoIds(c.ids, c.opened), c.arranged) << "opened \"" << c.opened << "\"";
}

TEST(CrossPromoIds, ListsSplitAtCommasAndSemicolonsAndMatchWholeIds) {
  EXPECT_EQ(SplitPromoIds(" com.maker.alpha;;com.maker.beta , ,com.maker.gamma,"),
            (std::vector<std::string>{A, B, C}));
  EXPECT_TRUE(SplitPromoIds("").empty());
  EXPECT_TRUE(PromoIdListed("com.maker.alpha,com.maker.or,", "com.maker.or"));
  EXPECT_FALSE(PromoIdListed("com.maker.orchard,", "com.maker.or"))
      << "an id that is part of a longer one is a game of its own";
  EXPECT_FALSE(PromoIdListed("", A));
}

// Installed games are passed over; a new game comes before one shown
// before; with only shown ones left the first of them comes again.
TEST_F(CrossPromoTest, TheChoiceSkipsInstalledGamesAndPrefersNewOnes) {
  struct Case {
    const char* what;
    const char* opened;
    std::set<std::string> installed;
    std::optional<std::string> chosen;
  };
  const Case cases[] = {
      {"nothing shown", "", {}, A},
      {"the first installed", "", {A}, B},
      {"the first shown before", "com.maker.alpha,", {}, B},
      {"every game shown: the earliest again", "com.maker.beta,com.maker.alpha,", {}, B},
      {"shown and installed", "com.maker.beta,", {A}, B},
      {"every game installed", "", {A, B}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.DeleteAll();
    pref::OpenedPromoIDs.Set(c.opened);
    EXPECT_EQ(Choose(Values({A, B}), 2, false, c.installed), c.chosen);
  }
  EXPECT_FALSE(Choose(Values({}), 2, true)) << "no game to promote";
}

TEST_F(CrossPromoTest, AGameIsInstalledWhenItIsThisOneOrTheSettingsListIt) {
  eng::Settings settings;
  ASSERT_EQ(settings.LoadFromText(R"({"installedPackageIds": ["com.maker.beta"]})", "t.json"), "");
  eng::Settings::SetCurrent(&settings);
  device.packageId = "com.maker.self";
  EXPECT_TRUE(IsAppInstalled("com.maker.beta"));
  EXPECT_TRUE(IsAppInstalled("com.maker.self"));
  EXPECT_FALSE(IsAppInstalled("com.maker.alpha"));
  eng::Settings::SetCurrent(nullptr);
}

// Remote values that do not read, and games the tables do not know, fall
// back to the shipped values, told in one line.
TEST(CrossPromoRemoteValues, BadValuesFallBackToTheDefaults) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> remote;
    int start, between;
    double hoursBetween;
    std::vector<std::string> ids;
    std::vector<const char*> problems;
  };
  const Case cases[] = {
      {"good values",
       {{"promo_startPromoSessionCount", "3"},
        {"promo_sessionsBetweenPromo", " 4"},
        {"promo_timeBetweenPromo", "1.5"},
        {"promo_applicationIDForPromo", "com.maker.beta;com.maker.alpha"}},
       3, 4, 1.5, {B, A}, {}},
      {"nothing set: the shipped list", {}, 2, 2, 12, {D}, {}},
      {"not numbers",
       {{"promo_startPromoSessionCount", "two"},
        {"promo_sessionsBetweenPromo", "2.5"},
        {"promo_timeBetweenPromo", "soon"}},
       2, 2, 12, {D}, {"promo_startPromoSessionCount \"two\"", "promo_sessionsBetweenPromo", "\"soon\""}},
      {"an unknown game among known ones",
       {{"promo_applicationIDForPromo", "com.other.game,com.maker.gamma,com.maker.gamma"}},
       2, 2, 12, {C}, {"\"com.other.game\""}},
      {"only unknown games",
       {{"promo_applicationIDForPromo", "com.other.game"}},
       2, 2, 12, {D}, {"\"com.other.game\"", "shipped list"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PromoRemoteValues v = PromoRemoteValues::Read(
        [&](const char* key) -> std::optional<std::string> {
          auto it = c.remote.find(key);
          if (it == c.remote.end()) return std::nullopt;
          return it->second;
        },
        Known(), "com.maker.delta,");
    EXPECT_EQ(v.startSession, c.start);
    EXPECT_EQ(v.sessionsBetween, c.between);
    EXPECT_DOUBLE_EQ(v.hoursBetween, c.hoursBetween);
    EXPECT_EQ(v.ids, c.ids);
    if (c.problems.empty()) {
      EXPECT_EQ(v.problems, "");
    }
    for (const char* part : c.problems)
      EXPECT_NE(v.problems.find(part), std::string::npos) << "expected '" << part << "' in\n" << v.problems;
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The dialog in the map: its body stays hidden until a game is chosen.
class PromoDialogTest : public testing_support::ScreenListTest {
 protected:
  void SetUp() override {
    ScreenListTest::SetUp();
    ASSERT_EQ(settings.LoadFromText(R"({"galleryEntries": ["com.maker.alpha", "com.maker.beta"],
        "galleryNames": ["n_a", "n_b"], "promoApplicationIds": ["com.maker.alpha", "com.maker.beta"],
        "installedPackageIds": []})", "t.json"), "");
    eng::Settings::SetCurrent(&settings);
    files["scenes/MainMenu"] = R"(<scene>
      <object name="Promo">
        <component type="CrossPromoManager" promoImage="Promo/Body/Picture"
                   promoGraphics="Images/Games/alpha; Images/Games/beta"/>
        <object name="Body" active="false"><object name="Picture"><component type="Image"/></object></object>
      </object></scene>)";
  }
  void TearDown() override {
    eng::Settings::SetCurrent(nullptr);
    ScreenListTest::TearDown();
  }
  void OpenMap() {
    Launch();
    ASSERT_TRUE(world().scenes().LoadSceneNow(1));
    Frames(4);
  }
  CrossPromoManager* Dialog() {
    return world().FindIncludingInactive("Promo")->GetComponent<CrossPromoManager>();
  }
  eng::Settings settings;
};

TEST_F(PromoDialogTest, TheMapShowsTheNextGameRemembersItAndOpensItsStorePage) {
  store.SetString("OpenedPromoIDs", "com.maker.alpha,");
  store.SetInt("SessionsCount", 4);
  store.SetInt("SessionsFromLastPromo", 2);
  OpenMap();
  ASSERT_EQ(Dialog()->currentPromoID(), B) << "the game not shown before comes first";
  EXPECT_TRUE(world().FindIncludingInactive("Promo/Body")->activeSelf()) << "the body shows";
  EXPECT_EQ(world().Find("Promo/Body/Picture")->GetComponent<eng::UiImage>()->pictureName(), "Images/Games/beta");
  EXPECT_EQ(store.GetString("OpenedPromoIDs", ""), "com.maker.alpha,com.maker.beta,");

  Dialog()->PressPromoButton();
  Dialog()->PressPromoButton();
  EXPECT_EQ(device.openedLinks, std::vector<std::string>{"market://details?id=com.maker.beta"})
      << "a second tap while the dialog fades opens nothing more";
  Seconds(1);
  EXPECT_FALSE(world().FindIncludingInactive("Promo")->activeSelf()) << "the dialog has gone";
}

// The back key closes the dialog as "Later" does, but only once it shows:
// a press while the dialog is still deciding, or while it fades, passes it by.
TEST_F(PromoDialogTest, TheBackKeyClosesTheShownDialogAsLaterDoes) {
  store.SetInt("SessionsCount", 4);
  store.SetInt("SessionsFromLastPromo", 2);
  Launch();
  ASSERT_TRUE(world().scenes().LoadSceneNow(1));
  EXPECT_FALSE(Dialog()->IsOpenForBack()) << "not open before it has chosen a game";
  Frames(4);
  ASSERT_TRUE(Dialog()->IsOpenForBack()) << "expected the dialog up on the map";
  EXPECT_TRUE(app()->closeDialogsIfNeeded()) << "expected the back key to close the promotion";
  EXPECT_FALSE(Dialog()->IsOpenForBack()) << "a closing dialog is passed by";
  EXPECT_FALSE(app()->closeDialogsIfNeeded()) << "a second press finds nothing to close";
  Seconds(1);
  EXPECT_FALSE(world().FindIncludingInactive("Promo")->activeSelf()) << "the dialog has gone";
  EXPECT_TRUE(device.openedLinks.empty()) << "the back key opens no store page";
}

TEST_F(PromoDialogTest, WithEveryGameInstalledTheMapShowsNoDialog) {
  ASSERT_EQ(settings.LoadFromText(R"({"galleryEntries": ["com.maker.alpha"], "galleryNames": ["n_a"],
      "promoApplicationIds": ["com.maker.alpha"], "installedPackageIds": ["com.maker.alpha"]})", "t.json"), "");
  OpenMap();
  EXPECT_EQ(Dialog()->currentPromoID(), "");
  EXPECT_FALSE(world().FindIncludingInactive("Promo")->activeSelf());
  EXPECT_TRUE(device.openedLinks.empty());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

constexpr const char* kDialogBody = "DialogCanvas/CrossPromoDialog/Body";
constexpr const char* kMoreGames = "PromoCanvas/LaunchPromo";
constexpr const char* kStory = "StoryCanvas/AnimationPanel";

bool ActiveIn(const nlohmann::json& dump, const char* path) {
  const nlohmann::json* o = eng::testing::FindObject(dump, path);
  return o && (*o)["active"].get<bool>();
}

// One start of the shipped game, and what it should show a second in.
struct PromoStart {
  const char* what;
  bool fresh;
  int counted;  // starts counted since the last promotion, seeded before the start; -1: as the last start left it
  int hoursAgo;  // the last promotion's time, seeded with `counted`
  bool dialog;
  bool moreGames;
  int countedAfter;
};

// The shipped launch scene and map, start after start on one data folder,
// with the shipped remote defaults (the second start may promote; two starts
// or twelve hours between promotions).
class ShippedPromotion : public ::testing::Test {
 protected:
  // Runs the starts in order on `scene` (the launch when null): each shows
  // the promotion or not, and Later closes a promotion shown; `check` then
  // looks further at the start's first dump and at the game after Later.
  void RunStarts(const char* scene, const std::vector<PromoStart>& starts,
                 const std::function<void(const PromoStart&, const nlohmann::json&, eng::testing::GameDriver&)>& check) {
    for (const PromoStart& s : starts) {
      SCOPED_TRACE(s.what);
      if (s.counted >= 0) Seed(s.counted, std::chrono::hours(s.hoursAgo));
      eng::testing::GameDriver game(std::string(s.fresh ? "--fresh " : "") + "--fps 20 --device phone" +
                                    (scene ? std::string(" --scene ") + scene : "") + " --data-dir " +
                                    (dir.path() / "data").string());
      game.Send("wait 1");
      const nlohmann::json d = game.Dump();
      ASSERT_FALSE(d.is_discarded());
      EXPECT_EQ(ActiveIn(d, kDialogBody), s.dialog) << "expected " << (s.dialog ? "the" : "no") << " promotion";
      EXPECT_EQ(d["prefs"].value("SessionsFromLastPromo", -1), s.countedAfter);
      if (s.dialog) {
        ASSERT_EQ(eng::testing::ClosePromotionDialog(game), "CrossPromoDialog");
        EXPECT_FALSE(ActiveIn(game.last(), kDialogBody)) << "Later closes the dialog";
      }
      check(s, d, game);
      EXPECT_EQ(game.Finish(), 0);
    }
  }
  // Writes the schedule's stored values before the next start.
  void Seed(int counted, std::chrono::hours ago) {
    eng::SqlitePreferenceStore store(dir.path() / "data" / "prefs.sqlite");
    store.SetInt("SessionsFromLastPromo", counted);
    store.SetString("TimeFromLastPromo", FormatLocalDateTime(std::chrono::system_clock::now() - ago));
    ASSERT_TRUE(store.Save());
  }
  testing_support::TempDir dir;
};

TEST_F(ShippedPromotion, TheLaunchPromotesOnItsScheduleBeforeTheStoryAndNeverBesideTheMoreGamesPanel) {
  RunStarts(nullptr,
            {{"the first start", true, -1, 0, false, false, 1},
             {"the second, which shows the more-games panel instead", false, -1, 0, false, true, 0},
             {"a later start too soon after the last promotion", false, 0, 1, false, false, 2},
             {"a later start twelve hours on", false, 0, 13, true, false, 0}},
            [](const PromoStart& s, const nlohmann::json& first, eng::testing::GameDriver& game) {
              EXPECT_EQ(ActiveIn(first, kMoreGames), s.moreGames);
              const nlohmann::json* story = eng::testing::FindObject(first, kStory);
              ASSERT_NE(story, nullptr);
              EXPECT_EQ((*story)["story"]["started"].get<bool>(), !s.dialog && !s.moreGames)
                  << "the story starts at once unless a promotion or the panel stands before it";
              if (!s.dialog) return;
              EXPECT_TRUE((*eng::testing::FindObject(game.last(), kStory))["story"]["started"].get<bool>())
                  << "closing the promotion starts the story";
              EXPECT_EQ(game.last()["prefs"]["OpenedPromoIDs"], "com.hiddenatlas.lighthouse,");
            });
}

// The launch scene counts each start it passes through (--scene) as the
// game does; the map never counts its visits.
TEST_F(ShippedPromotion, TheMapKeepsToTheScheduleSoItDoesNotPromoteOnEveryVisit) {
  RunStarts("MainMenu",
            {{"a fresh game", true, -1, 0, false, false, 1},
             {"the second start, soon after the first", false, -1, 0, false, false, 0},
             {"a start twelve hours on", false, 0, 13, true, false, 0},
             {"the next start, soon after that promotion", false, -1, 0, false, false, 1}},
            [](const PromoStart&, const nlohmann::json& first, eng::testing::GameDriver&) {
              EXPECT_EQ(first["scene"]["name"], "MainMenu");
            });
}

}  // namespace
}  // namespace game
