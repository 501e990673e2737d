/*
 * Tests the drawn ad panel at two levels. The fixture tests build a small world in memory with the
 * ads manager, the controller and an ad network that answers at once; they open an ad through the
 * manager, let frames pass and then look at the panel, the network, the log and the player's
 * hints. Taps go in as mouse input, and a button across the whole scene counts those the panel
 * lets through. SetUp points global services at the fixture's members, so TearDown must unhook
 * them. The play tests run the real executable by commands and judge its JSON dump.
 */
#include "game/ads/ad_panel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/services/local_ads.h"
#include "engine/services/prefs.h"
#include "engine/services/services.h"
#include "engine/services/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/register.h"
#include "game/ads/ads_manager.h"
#include "game/core/app_controller.h"
#include "game/core/lumo_player.h"
#include "game/register.h"
#include "tests/support/fake_device.h"
#include "tests/support/find_play.h"
#include "tests/support/game_driver.h"
#include "tests/support/story_play.h"
#include "tests/support/temp_dir.h"
#include "tests/support/memory_assets.h"
#include "tests/support/menu_scene.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// An index into the build list in SetUp: 0 is Launch, 1 MainMenu and 2 northAmerica. Reordering
// that list moves it.
constexpr int kLocation = 2;
// This and kVideo repeat closeButtonDelaySeconds and videoSeconds from the settings text in SetUp,
// so they have to change together.
constexpr float kDelay = 3;
constexpr float kVideo = 4;

// The controller with the ads manager and its drawn panel (the shipped
// template), our ad network answering at once, and a location whose whole
// screen is one button that counts its taps: whatever reaches it got
// through the panel.
class AdPanelTest : public eng::testing::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    eng::Input::Reset();
    eng::Screen::Set(1280, 720, 320);
    eng::RegisterEngineComponents();
    RegisterGameComponents();
    // The order of galleryEntries matters: the first interstitial promotes the lighthouse and the
    // next one the orchard, as a test below expects.
    ASSERT_EQ(settings.LoadFromText(R"({"galleryEntries": ["com.hiddenatlas.lighthouse", "com.hiddenatlas.orchard"],
        "galleryNames": ["gallery_game_lighthouse", "gallery_game_orchard"], "subPlatform": "GooglePlay",
        "ads": {"closeButtonDelaySeconds": 3, "videoSeconds": 4, "closeTimeoutSeconds": 60}})",
                                    "test"),
              "");
    // Settings and services are installed before the Launch scene is loaded, because the manager
    // and the controller come to life there and need to find them.
    eng::Settings::SetCurrent(&settings);
    eng::Services::SetPrefs(&store);
    eng::Services::SetAnalytics(&analytics);
    eng::Services::SetDevice(&device);
    eng::Services::SetAds(&network);
    // Serves remote values from the `remote` map; a key that is not in it counts as having no
    // value. The lambda holds this fixture's pointer, so TearDown has to clear it.
    AppController::remoteValueForTests = [this](const std::string& key) -> std::optional<std::string> {
      auto it = remote.find(key);
      if (it == remote.end()) return std::nullopt;
      return it->second;
    };
    world().scenes().SetBuildList({{"Launch", "scenes/Launch"},
                                   {"MainMenu", "scenes/loc"},
                                   {"northAmerica", "scenes/loc"},
                                   {"arctic", "scenes/loc"},
                                   {"LoadScreen", "scenes/loc"}});
    assets.files["scenes/Launch"] = R"(<scene><object name="Managers">
        <component type="ADsManager" AdPanelTemplate="templates/ad_panel"/><component type="AppController"/>
        </object></scene>)";
    // One scene file stands for the menu, the load screen and both locations. "Beneath" is
    // anchored to all four corners with no size of its own, so it covers the whole canvas and
    // takes any tap that gets there.
    assets.files["scenes/loc"] = R"(<scene><object name="SceneCanvas">
        <component type="Canvas" renderMode="overlay"/>
        <object name="Beneath" anchors="0 0 1 1" size="0 0">
          <component type="Image" drawWithoutPicture="true" raycastTarget="true"/><component type="Button"/>
        </object></object></scene>)";
    // The panel comes from the shipped template and not from a copy, so the object paths used
    // below are checked against what the game really loads.
    assets.files["templates/ad_panel"] = testing_support::ShippedAsset("templates/ad_panel.xml");
    eng::EventSystem::Install(world());
    ASSERT_TRUE(world().scenes().LoadSceneNow(0));
    Frames(4);  // the first rewarded request waits three fixed steps
    EnterLocation();
  }
  void TearDown() override {
    // The world goes first, while the services its components use are still in place. After that
    // the statics are reset, since they point at members that die with this fixture.
    WorldTest::TearDown();
    AppController::remoteValueForTests = nullptr;
    eng::Services::Reset();
    eng::Settings::SetCurrent(nullptr);
    eng::Input::Reset();
  }

  // Enters the location anew. Loading replaces the scene and its button, so the listener is added
  // again, and the tap count and log start empty. Tests also call it midway to begin a second
  // visit.
  void EnterLocation() {
    ASSERT_TRUE(world().scenes().LoadSceneNow(kLocation));
    Frames(1);
    beneathTaps = 0;
    world().Find("SceneCanvas/Beneath")->GetComponent<eng::Button>()->onClick.AddListener([this] { ++beneathTaps; });
    log.Clear();
  }

  // Looked up by name on each call. The object comes from the Launch scene and is still found
  // after a location has been loaded.
  ADsManager& ads() { return *world().Find("Managers")->GetComponent<ADsManager>(); }
  AdPanel& panel() {
    eng::GameObject* object = ads().adPanelObject();
    EXPECT_NE(object, nullptr) << "the manager made no ad panel";
    return *object->GetComponent<AdPanel>();
  }
  // False for an object that does not exist as well as for a hidden one, so a false result alone
  // does not prove that the path is right.
  bool Active(const char* path) {
    eng::GameObject* o = world().Find(path);
    return o && o->activeInHierarchy();
  }
  // Counts the line the controller logs when it takes the interrupted move up again. The wording
  // is matched literally, so changing that message breaks the count, which runs from the last
  // EnterLocation.
  int HandBacks() const {
    int n = 0;
    for (const auto& line : log.lines())
      if (line.text.find("AppController : helperCallbackLoadLevel") != std::string::npos) ++n;
    return n;
  }
  // A tap at the middle of the object at `path` (pixels = design units on this screen).
  void TapAt(const char* path) {
    eng::GameObject* o = world().Find(path);
    // A failed ASSERT in a helper returns from the helper alone; the test is marked as failed but
    // carries on after the call.
    ASSERT_TRUE(o && o->activeInHierarchy()) << path << " is not on screen";
    const eng::Rect r = eng::RectUtil::ScreenRect(o->rect(), nullptr);
    TapPoint({r.x + r.width / 2, r.y + r.height / 2});
  }
  void TapPoint(eng::Vec2 p) {
    // Press and release each get an input frame and a world frame of their own, so the event
    // system sees the button go down and then up, as a click needs.
    eng::Input::BeginFrame();
    eng::Input::MouseButton(eng::kMouseLeft, true, p);
    Frames(1);
    eng::Input::BeginFrame();
    eng::Input::MouseButton(eng::kMouseLeft, false, p);
    Frames(1);
  }
  void ShowInterstitial() {
    // The steps need their frames: one lets the network's answer arrive before the ad can be
    // shown, and another lets the panel notice the open ad.
    ads().RequestInterstitialHighAd();
    Frames(1);
    ASSERT_TRUE(ads().LumoShowInterstitial()) << log.Joined();
    Frames(1);
    ASSERT_EQ(panel().shown(), AdPanel::Shown::Interstitial);
  }
  void ShowVideo(RewardType type) {
    // Makes no request itself: it relies on the manager having asked for a rewarded ad already.
    // The two frames give a fresh request time to be answered, for example after an earlier video.
    Frames(2);
    ASSERT_TRUE(ads().ShowRewardedVideo(static_cast<int>(type))) << log.Joined();
    Frames(1);
    ASSERT_EQ(panel().shown(), AdPanel::Shown::Video);
  }

  eng::LogCapture log;
  eng::Settings settings;
  eng::MemoryPreferenceStore store;
  eng::RecordingAnalytics analytics;
  eng::FakeDevice device;
  // Built by a lambda called on the spot, as the settings must be complete before the network is
  // constructed. No latency and no events from other threads mean that stepping frames is enough
  // to move an ad along.
  eng::LocalAds network{[] {
    eng::LocalAdsConfig config;
    config.latencyMs = 0;
    config.eventsOffMainThread = false;
    return config;
  }()};
  eng::testing::MemoryAssets assets;
  std::map<std::string, std::string> remote = {{"AdmobAndroidHighID", "unit-high"},
                                               {"AdmobAndroidID", "unit-low"},
                                               {"feature_ScenesBetweenADs", "0"}};
  int beneathTaps = 0;
};

// These paths follow the names in the shipped template; renaming an object there means changing
// them here.
constexpr const char* kClose = "AdCanvas/Ad/Interstitial/Promo/Close";
constexpr const char* kCloseCountdown = "AdCanvas/Ad/Interstitial/Promo/Countdown";
constexpr const char* kPromo = "AdCanvas/Ad/Interstitial/Promo";
constexpr const char* kSkip = "AdCanvas/Ad/Video/Panel/Skip";

TEST_F(AdPanelTest, NothingIsDrawnWhileNoAdIsOpen) {
  EXPECT_EQ(panel().shown(), AdPanel::Shown::None);
  EXPECT_FALSE(Active("AdCanvas/Ad"));
  // The middle of the 1280 x 720 screen, where an open ad would stand. The tap getting through
  // shows that a closed panel leaves nothing invisible in the way.
  TapPoint({640, 360});
  EXPECT_EQ(beneathTaps, 1) << "with no ad up, the scene takes its taps";
}

TEST_F(AdPanelTest, TheCloseButtonComesAfterItsCountdownAndEndsTheAd) {
  ShowInterstitial();
  EXPECT_EQ(panel().promotedGame(), "com.hiddenatlas.lighthouse");
  EXPECT_FALSE(Active(kClose)) << "no way out at first";
  EXPECT_TRUE(Active(kCloseCountdown));
  EXPECT_EQ(panel().secondsLeft(), 3);
  Seconds(kDelay - 0.5);
  EXPECT_FALSE(Active(kClose)) << "still counting at " << kDelay - 0.5 << " s";
  // After 2.5 of 3 seconds half a second is left and the panel says 1, so the countdown rounds up
  // and does not reach 0 while the button is still held back.
  EXPECT_EQ(panel().secondsLeft(), 1);
  panel().CloseAd();  // a close before the button is out does nothing
  EXPECT_TRUE(network.Showing());
  // 2.5 + 0.6 = 3.1 seconds, just past the delay.
  Seconds(0.6);
  EXPECT_TRUE(Active(kClose)) << "the close button is out after " << kDelay << " s";
  EXPECT_FALSE(Active(kCloseCountdown));
  EXPECT_EQ(HandBacks(), 0) << "the move waits for the ad";
  TapAt(kClose);
  // One more frame lets the end of the ad reach the panel and the controller before the results
  // are read.
  Frames(1);
  EXPECT_FALSE(network.Showing()) << "the close button ends the ad";
  EXPECT_FALSE(Active("AdCanvas/Ad"));
  EXPECT_EQ(HandBacks(), 1) << "and the move goes on, once";
  EXPECT_EQ(beneathTaps, 0);
}

TEST_F(AdPanelTest, TapsOnTheOpenAdNeverReachTheSceneBeneath) {
  struct Case {
    const char* where;
    eng::Vec2 point;
  };
  const Case cases[] = {
      {"the dimmed margin", {30, 30}},
      {"the promotion's picture", {390, 370}},
      {"a corner of the screen", {1270, 710}},
  };
  device.openLinkResult = false;  // so that a tap on the promotion keeps the ad up
  ShowInterstitial();
  for (const Case& c : cases) {
    TapPoint(c.point);
    EXPECT_EQ(beneathTaps, 0) << "a tap on " << c.where << " reached the scene";
    // None of these taps may end the ad either; if one did, the next tap would land on the scene
    // and the count would blame the wrong place.
    EXPECT_TRUE(network.Showing()) << c.where;
  }
  // Ended through the network, so the test does not have to wait for the close button before
  // turning to the video.
  ASSERT_NO_FATAL_FAILURE(network.CloseInterstitial());
  Frames(2);
  ShowVideo(RewardType::PreviewHints);
  TapPoint({30, 30});
  EXPECT_EQ(beneathTaps, 0) << "a tap beside the video reached the scene";
}

TEST_F(AdPanelTest, ATapOnThePromotionOpensItsStorePageOnceAndTheMoveGoesOn) {
  ShowInterstitial();
  TapAt(kPromo);
  // By now the first tap has ended the ad, so this one goes to the scene. It must neither open the
  // store a second time nor get lost, which is why one tap is expected beneath.
  TapPoint({640, 360});  // a second tap where the ad was
  Frames(2);
  ASSERT_EQ(device.openedLinks.size(), 1u) << "the store page opens once";
  EXPECT_NE(device.openedLinks[0].find("com.hiddenatlas.lighthouse"), std::string::npos) << device.openedLinks[0];
  EXPECT_FALSE(network.Showing()) << "the player left the ad for the store";
  EXPECT_EQ(HandBacks(), 1) << "leaving for the store hands the move back";
  EXPECT_TRUE(log.Contains("HandleInterstitialLeftApplication"));
  EXPECT_EQ(beneathTaps, 1) << "only the tap after the ad reached the scene";

  // The next interstitial promotes the next of our games.
  EnterLocation();
  ShowInterstitial();
  // Shows that the panel moves on through galleryEntries from one ad to the next, even across a
  // new scene load.
  EXPECT_EQ(panel().promotedGame(), "com.hiddenatlas.orchard");
}

TEST_F(AdPanelTest, AStorePageThatDoesNotOpenKeepsTheAdUp) {
  device.openLinkResult = false;
  ShowInterstitial();
  // A failed link leaves everything as it was: the ad stays, the move is not handed back and the
  // countdown runs on to its button.
  TapAt(kPromo);
  Frames(2);
  EXPECT_TRUE(network.Showing()) << "the player did not leave, so the ad stays";
  EXPECT_EQ(HandBacks(), 0);
  Seconds(kDelay);
  TapAt(kClose);
  Frames(1);
  EXPECT_EQ(HandBacks(), 1) << "the close button still ends it";
}

TEST_F(AdPanelTest, OnlyAVideoWatchedToItsEndRewards) {
  struct Case {
    const char* name;
    bool skip;
    int previewHints;  // gained
  };
  const Case cases[] = {{"watched", false, 3}, {"skipped", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read anew in each pass because the player's hints add up: after the watched case there are
    // already three more, and the skipped case must be judged from there.
    const int before = AppController::Instance()->lumoPlayer().FeaturePreviewHint();
    ShowVideo(RewardType::PreviewHints);
    EXPECT_TRUE(Active(kSkip));
    EXPECT_EQ(panel().secondsLeft(), 4);
    if (c.skip) {
      // Well inside the 4 seconds, so the video is broken off before its end.
      Seconds(1.5);
      TapAt(kSkip);
    }
    // Goes a second past the video's full length in both cases. For the skipped one this shows
    // that no reward arrives at the moment the video would have ended.
    Seconds(kVideo + 1);
    EXPECT_FALSE(network.Showing());
    EXPECT_FALSE(Active("AdCanvas/Ad"));
    EXPECT_EQ(AppController::Instance()->lumoPlayer().FeaturePreviewHint() - before, c.previewHints);
    Seconds(kVideo + 1);
    EXPECT_EQ(AppController::Instance()->lumoPlayer().FeaturePreviewHint() - before, c.previewHints)
        << "the reward is granted once";
  }
}

TEST_F(AdPanelTest, CountdownsRunOnWhileTheGameIsPaused) {
  // Stops game time before the ad opens. Both countdowns must therefore run on real time, or the
  // player would be stuck behind an ad opened from a paused game.
  eng::Time::SetTimeScale(0);
  ShowInterstitial();
  Seconds(kDelay + 0.2);
  EXPECT_TRUE(Active(kClose)) << "the close button must come with game time stopped";
  TapAt(kClose);
  Frames(1);
  ShowVideo(RewardType::PreviewHints);
  // Can be read after the video has opened, since the reward comes at its end.
  const int before = AppController::Instance()->lumoPlayer().FeaturePreviewHint();
  Seconds(kVideo + 0.5);
  EXPECT_FALSE(network.Showing()) << "the video must end with game time stopped";
  EXPECT_EQ(AppController::Instance()->lumoPlayer().FeaturePreviewHint() - before, 3);
  // The time scale is global, so it is set back for the tests that follow.
  eng::Time::SetTimeScale(1);
}

TEST_F(AdPanelTest, AnAdEndedElsewhereTakesThePanelDown) {
  ShowInterstitial();
  network.CloseInterstitial();  // the script's "ad close", or the network itself
  Frames(1);
  EXPECT_EQ(panel().shown(), AdPanel::Shown::None);
  EXPECT_FALSE(Active("AdCanvas/Ad"));
  nlohmann::json entry;
  panel().Describe(entry);
  // The key must be gone, not merely empty: the play tests below take its presence as the sign
  // that an ad is up.
  EXPECT_FALSE(entry.contains("adPanel")) << entry.dump();
}

TEST_F(AdPanelTest, ThePanelSurvivesSceneLoadsAndGoesWithTheManager) {
  // Two more scene loads, on top of the one in SetUp, that the panel's canvas has to live through.
  EnterLocation();
  EnterLocation();
  ASSERT_NE(ads().adPanelObject(), nullptr);
  ShowInterstitial();
  EXPECT_TRUE(Active("AdCanvas/Ad")) << "the panel of the first scene still draws";
  world().Destroy(world().Find("Managers"));
  // The frame lets the destruction take effect before the lookup. The panel is an object of its
  // own outside "Managers", so the manager has to take it along.
  Frames(1);
  EXPECT_EQ(world().Find("AdCanvas"), nullptr) << "the panel outlived its manager";
}

// Every text the ad panel shows, on the phone and the tablet: readable at
// phone size, inside the screen, never a key. `face` is the panel's face
// ("Interstitial" or "Video") in `dump`.
void ExpectPanelReadable(const nlohmann::json& dump, const std::string& face, const std::string& where) {
  const std::string prefix = "AdCanvas/Ad/" + face + "/";
  const double width = dump["screen"]["width"].get<double>(), height = dump["screen"]["height"].get<double>();
  int texts = 0;
  for (const auto& o : dump["objects"]) {
    const std::string path = o["path"];
    // rfind with position 0 asks whether the path starts with the prefix, without searching
    // further. Hidden objects and those without text are passed over.
    if (path.rfind(prefix, 0) != 0 || !o["active"].get<bool>() || !o.contains("text")) continue;
    const std::string text = o["text"];
    if (text.empty()) continue;
    ++texts;
    ASSERT_TRUE(o.contains("textPx")) << where << " " << path << " was never drawn";
    EXPECT_GE(o["textPx"].get<double>(), eng::testing::kSmallestReadableEm) << where << " " << path;
    const auto& r = o["rect"];
    // The rect holds x, y, width and height, so the right edge is r[0] + r[2] and the top is r[1]
    // + r[3]; touching the screen's edge is allowed.
    EXPECT_TRUE(r[0].get<double>() >= 0 && r[1].get<double>() >= 0 && r[0].get<double>() + r[2].get<double>() <= width &&
                r[1].get<double>() + r[3].get<double>() <= height)
        << where << " " << path << " leaves the screen: " << r;
    // Text keys start with "ad_", so finding that in the shown text means a translation was not
    // looked up or is missing.
    EXPECT_EQ(text.find("ad_"), std::string::npos) << where << " " << path << " shows the key '" << text << "'";
  }
  // Without a minimum, a wrong face name or an empty panel would match no object and pass
  // unnoticed.
  EXPECT_GE(texts, 4) << where << ": the " << face << " shows its texts";
}

// The first two locations through the real executable, from the intro on,
// each left by the score dialog's Next, with the shipped settings' network
// set to fill every request and to fill none. With fill the drawn
// interstitial stands between the dialog and the next story and is closed
// by a tap on its button; without it the move goes straight on.
TEST(AdPanelPlay, TheLocationsPlayThroughWithTheNetworkFillingAndFailing) {
  for (const int fill : {100, 0}) {
    SCOPED_TRACE("fill " + std::to_string(fill));
    testing_support::TempDir dir;
    // Starts from the shipped settings and changes the fill rate alone, so the rest of the run
    // uses the values players get.
    nlohmann::json settings =
        nlohmann::json::parse(std::ifstream(std::string(HA_SOURCE_DIR) + "/assets/settings.json"));
    settings["localAds"]["fillPercent"] = fill;
    testing_support::WriteFile(dir.path() / "settings.json", settings.dump());
    // Each run keeps its data in its own temporary directory, so progress from the first fill rate
    // cannot leak into the second.
    eng::testing::GameDriver game("--device phone --fresh --fps 20 --data-dir " + (dir.path() / "d").string() +
                                  " --settings " + (dir.path() / "settings.json").string());
    game.Send("frames 2");
    ASSERT_TRUE(eng::testing::PassStory(game, "LoadScreen"));
    int interstitials = 0;
    for (const char* location : {"northAmerica", "southAmerica"}) {
      SCOPED_TRACE(location);
      ASSERT_TRUE(eng::testing::PassStory(game, location));
      game.Send("wait 1");
      EXPECT_GT(eng::testing::PlayFindScene(game), 0);
      ASSERT_TRUE(game.TapObject("HUD/ScoreDialog/Panel/Next")) << "the score dialog is up";
      // Looked at just when every request fills; at 0 percent no interstitial exists to be read.
      if (fill == 100) {
        game.Send("wait 0.5");
        ExpectPanelReadable(game.Dump(), "Interstitial", location);
      }
      // Gives the kind of ad it got past, or an empty string if none was up, so the same call
      // serves both fill rates.
      const std::string shown = eng::testing::PassAd(game);
      if (shown == "interstitial") ++interstitials;
      EXPECT_TRUE(shown.empty() || shown == "interstitial") << "no video plays unasked: " << shown;
      game.Send("wait 1");
      EXPECT_EQ(game.Dump()["scene"]["name"], "LoadScreen") << "Next leads to the next story";
      // Reads the dump taken for the scene check just above, so it describes the same moment after
      // the ad.
      const nlohmann::json* manager = eng::testing::FindObject(game.last(), "AppController");
      ASSERT_NE(manager, nullptr);
      EXPECT_FALSE(manager->contains("openAd")) << "the manager holds no ad once its panel closed";
    }
    // Two locations are left by Next, and each move brings one interstitial at full fill: 2, or 0
    // without fill.
    EXPECT_EQ(interstitials, fill == 100 ? 2 : 0) << "one interstitial per move when every request fills";
    EXPECT_EQ(game.Finish(), 0);
  }
}

// The video of the time jump's offer in each language on both screens.
TEST(AdPanelScreens, TheVideoIsReadableAndOnScreenInEveryLanguage) {
  // Two devices times seven languages make 14 separate runs of the executable, each started
  // directly in the location with fresh data.
  for (const char* device : {"phone", "tablet"})
    for (const char* lang : {"en", "de", "fr", "es", "ru", "ja", "zh-CHS"}) {
      const std::string where = std::string(device) + " " + lang;
      testing_support::TempDir dir;
      eng::testing::GameDriver game(std::string("--device ") + device + " --lang " + lang +
                                    " --fresh --fps 20 --scene northAmerica --data-dir " + (dir.path() / "d").string());
      game.Send("wait 2");
      game.Dump();
      ASSERT_TRUE(game.TapObject("HUD/GuiPanel/MenuButton")) << where;
      game.Send("wait 1");
      game.Dump();
      // Reaches the video as a player does: the menu button, the time jump entry and then Watch in
      // the dialog. The waits let each screen open before the next tap.
      ASSERT_TRUE(game.TapObject("HUD/ScrollMenuHolder/ScrollMenu/Frame/TimeJump")) << where;
      game.Send("wait 1");
      game.Dump();
      ASSERT_TRUE(game.TapObject("DialogCanvas/Dialog/Panel/Watch")) << where;
      game.Send("wait 1");
      const nlohmann::json& d = game.Dump();
      // The pointer leads into the dump, so it is checked here, before the game moves on and is
      // dumped again.
      const nlohmann::json* canvas = eng::testing::FindObject(d, "AdCanvas");
      ASSERT_TRUE(canvas && canvas->contains("adPanel")) << where << ": the video is drawn";
      ExpectPanelReadable(d, "Video", where);
      ASSERT_TRUE(game.TapObject("AdCanvas/Ad/Video/Panel/Skip")) << where;
      game.Send("wait 1");
      // The canvas itself stays in the world after the ad; what goes is its "adPanel" entry.
      EXPECT_FALSE(eng::testing::FindObject(game.Dump(), "AdCanvas")->contains("adPanel")) << where << ": skipped";
      EXPECT_EQ(game.last()["scene"]["name"], "northAmerica") << where << ": a skipped video does not skip the place";
      EXPECT_EQ(game.Finish(), 0);
    }
}

}  // namespace
}  // namespace game
