/*
 * Drives the controller that outlives scene loads and looks after moves, progress, music, ads,
 * dialogs and the rate prompt. The base fixture supplies in-memory scenes, a music map and sound
 * files on disk, and fake managers that record their calls. A test launches first, enters a scene,
 * starts a move and runs frames until it ends, then judges by the recordings, the store, the
 * events and the log. Derived fixtures add a device, texts and the shipped dialog templates. Hooks
 * and lists shared through static members are put back afterwards.
 */
#include "game/core/app_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/services/prefs.h"
#include "engine/services/push.h"
#include "engine/services/services.h"
#include "engine/services/table_localisation.h"
#include "engine/ui/event_system.h"
#include "engine/ui/register.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/button.h"
#include "engine/ui/outline.h"
#include "engine/ui/text.h"
#include "engine/ui/text.h"
#include "game/ui/dialog_panel_manager.h"
#include "game/ui/rate_panel_manager.h"
#include "game/scenes/find/end_game.h"
#include "game/core/sub_platform.h"
#include "game/register.h"
#include "game/scenes/find/gui_helper.h"
#include "game/scenes/find/gui_parameters.h"
#include "tests/support/fake_ads.h"
#include "tests/support/fake_device.h"
#include "tests/support/fake_music.h"
#include "tests/support/map_file.h"
#include "tests/support/memory_assets.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// ------------------------------------------------------ stand-in managers

using testing_support::FakeAds;

using testing_support::FakeMusic;

// Reports a phone with the default initial zoom and counts how often the controller asks for a new
// measurement.
class FakeMetrics : public eng::Component, public ScreenMetricsApi {
  HA_COMPONENT(FakeMetrics)
 public:
  int rechecks = 0;
  bool IsTablet() const override { return false; }
  void Recheck() override { ++rechecks; }
  float PhoneInitialZoom() const override { return kDefaultPhoneInitialZoom; }
};

class FakeHintPanel : public eng::Component, public HintPanelApi {
  HA_COMPONENT(FakeHintPanel)
 public:
  // The location scenes hold this child inactive, so finding it active later shows that a load has
  // begun.
  eng::GameObject* activityIndicator() override { return gameObject()->Find("Busy"); }
};

class FakeFindScene : public eng::Component, public TapCountingApi {
  HA_COMPONENT(FakeFindScene)
 public:
  bool ignoring = false;
  void SetIgnoreClickCounting(bool ignore) override { ignoring = ignore; }
  // The name appears in the controller's log line, as in "Ignore Clicking Find: true".
  const char* CountingName() const override { return "Find"; }
};

// Keeps the handler it is given, so a test can play an opened notification at a moment of its
// choosing.
class FakePush : public eng::PushNotifications {
 public:
  int inits = 0;
  std::string appId;
  OpenedHandler onOpened;
  void Init(const std::string& id, OpenedHandler handler) override {
    ++inits;
    appId = id;
    onOpened = std::move(handler);
  }
};

// --------------------------------------------------------------- fixture

// The shipped locations, in build order from build index 2.
const std::vector<std::string>& Locations() {
  // The scene list is read once per test program and shared by the tests after that.
  static const std::vector<std::string> names = eng::testing::SceneListLocations();
  return names;
}

constexpr const char* kAllManagers = R"(
    <component type="FakeAds"/><component type="FakeMusic"/><component type="FakeMetrics"/>)";

// The game's 16 scenes as small stand-ins, the map file and the music on
// disk, and the launch scene's manager object built per test.
class AppControllerTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::RegisterEngineComponents();
    RegisterGameComponents();
    // The launch scene's text names the fakes in its component tags, so they must be registered
    // before a scene is loaded.
    auto& registry = eng::ComponentRegistry::Get();
    registry.Register<FakeAds>();
    registry.Register<FakeMusic>();
    registry.Register<FakeMetrics>();
    registry.Register<FakeHintPanel>();
    registry.Register<FakeFindScene>();
    eng::Services::SetPrefs(&store);
    eng::Services::SetAnalytics(&analytics);
    eng::Services::SetPush(&push);

    // The folders mirror the resource names the controller asks for: "Sounds/loc2" becomes
    // Sounds/loc2.wav below the temporary root.
    std::filesystem::create_directories(disk / "Images/Map");
    std::filesystem::create_directories(disk / "Sounds");
    WriteMap(DefaultMap());
    for (std::string name : {"menu", "finalscript", "loc7"}) WriteSound(name);
    for (int i = 2; i <= 14; ++i) WriteSound("loc" + std::to_string(i));
    resources.SetRoots({disk.path().string()});
    eng::Resources::SetCurrent(&resources);

    // The order gives the numbers used throughout: 0 is the launch scene, 1 the map, 2 to 14 the
    // locations and 15 the story screen. Index 16 has no scene and means one past the final story.
    // Changing the order changes the meaning of nearly every number below.
    std::vector<eng::SceneEntry> list = {{"Launch", "scenes/Launch"}, {"MainMenu", "scenes/MainMenu"}};
    for (const std::string& name : Locations()) list.push_back({name, "scenes/" + name});
    list.push_back({"LoadScreen", "scenes/LoadScreen"});
    world().scenes().SetBuildList(list);

    // The map scene carries just what the controller adjusts there: the event system for the drag
    // threshold, a scroll bar for the position, and a canvas for dialogs.
    files["scenes/MainMenu"] = R"(<scene>
      <object name="EventSystem"><component type="EventSystem"/></object>
      <object name="SelectLevelScrollView">
        <component type="ScrollRect" horizontalScrollbar="SelectLevelScrollView/Bar"/>
        <object name="Bar"><component type="Scrollbar"/></object>
      </object>
      <object name="DialogCanvas"/>
    </scene>)";
    const std::string location = R"(<object name="DialogCanvas"/>
      <object name="GuiPanel"><component type="FakeHintPanel"/><object name="Busy" active="false"/></object>)";
    for (const std::string& name : Locations()) files["scenes/" + name] = "<scene>" + location + "</scene>";
    // Replaces the entry the loop has just written, so it must come after the loop. This location
    // alone has a tap-counting controller and the panel with the zoom tip.
    files["scenes/northAmerica"] = "<scene>" + location + R"(
      <object name="GameController"><component type="FakeFindScene"/></object>
      <object name="ZoomInfoPanel"/></scene>)";
    files["scenes/LoadScreen"] = R"(<scene><object name="DialogCanvas"/></scene>)";
    // The offsets of 8 and the scale of 2 are wrong for a dialog on purpose, so the tests can tell
    // that the controller resets both when it opens one.
    files["templates/bonus"] =
        R"(<template>
             <object name="BonusPanel" anchors="0 0 1 1" offsetMin="8 8" offsetMax="-8 -8" scale="2"/>
           </template>)";

    // Records the names in the order of loading; tests clear the list before a move to see that
    // move alone.
    loadedNotice = world().scenes().sceneLoaded.Connect([this](eng::Scene& s) { loaded.push_back(s.name()); });
  }

  void TearDown() override {
    WorldTest::TearDown();
    // The hooks are static and the remote one captures this fixture, so both return to an empty
    // answer before the fixture goes.
    AppController::remoteValueForTests = nullptr;
    AppController::pushAppIdSource = [] { return std::string(); };
    // The current resources point at a member of this fixture and are unset before that member is
    // destroyed.
    eng::Resources::SetCurrent(nullptr);
    eng::Services::Reset();
  }

  // The map: one location element per location, named as its scene;
  // arctic plays the menu's tune, europeWest names no music, redSea a file
  // that is not there, and africa spells its music with ".mp3" inside the
  // name.
  static std::string DefaultMap() {
    std::string map = "<map><locations>\n";
    int index = 2;  // the first location's build index
    for (const std::string& location : Locations()) {
      // Index 2 gives loc2.mp3, index 4 menu.mp3, index 5 no sound at all and index 6 missing.mp3.
      // Index 7 gives "loc.mp37.mp3", which becomes "loc7" once both occurrences of ".mp3" are
      // removed; cutting off just the ending would leave "loc.mp37".
      const std::string name = "name=\"" + location + "\" ";
      std::string sound = "loc" + std::to_string(index) + ".mp3";
      if (index == 4) sound = "menu.mp3";
      if (index == 6) sound = "missing.mp3";
      if (index == 7) sound = "loc.mp37.mp3";
      map += index == 5 ? "<location " + name + R"(script="Images/Map/europeWest"/>)"
                        : "<location " + name + "sound=\"" + sound + "\"/>";
      map += "\n";
      ++index;
    }
    return map + "</locations></map>";
  }
  void WriteMap(const std::string& text) { testing_support::WriteFile(disk / "Images/Map/gamemap.xml", text); }
  void WriteSound(const std::string& name) {
    // A WAV header the loader accepts; nothing here decodes it.
    testing_support::WriteFile(disk / ("Sounds/" + name + ".wav"), "RIFF0000WAVE stand-in for " + name);
  }

  // The manager object of the launch scene, with `managers` before the
  // controller (so it finds them when created) and the two music sources.
  static std::string LaunchScene(const std::string& managers, const std::string& controllerFields) {
    // The extra fields come last in the tag. Some tests pass hintBonusPanelTemplate a second time
    // there and rely on the later value being the one that counts.
    return R"(<scene><object name="Managers">)" + managers + R"(
        <component type="AppController" hintBonusPanelTemplate="templates/bonus" )" + controllerFields + R"(/>
        <object name="Background"><component type="AudioSource" output="music"/></object>
        <object name="Menu"><component type="AudioSource" output="music" clip="Sounds/menu"/></object>
      </object></scene>)";
  }
  // Loads the launch scene and runs its first frame (the controller starts).
  void Launch(const std::string& managers = kAllManagers, const std::string& controllerFields = "") {
    // The launch scene is written at the moment of the call, so each test can choose its own
    // managers and fields. A failed ASSERT in this helper ends the helper and not the calling
    // test.
    files["scenes/Launch"] = LaunchScene(managers, controllerFields);
    ASSERT_TRUE(world().scenes().LoadSceneNow(0));
    ASSERT_NE(app(), nullptr);
    Frames(1);
  }
  // Makes `index` the active scene at once, as if the player were there.
  void Enter(int index) { ASSERT_TRUE(world().scenes().LoadSceneNow(index)); }
  // Runs frames until the move under way has loaded its scene.
  bool FinishMove(int maxFrames = 60) {
    // The frame limit turns a move that hangs into a false result instead of an endless loop.
    for (int i = 0; i < maxFrames && app()->loadSceneInProgress; ++i) Frames(1);
    return !app()->loadSceneInProgress;
  }
  // Answers remote values from `remote` (defaults as shipped).
  void UseRemoteValues() {
    // The map is read on each request, so a test may change `remote` after the launch and the next
    // question sees the new value. A key that is absent answers nullopt.
    AppController::remoteValueForTests = [this](const std::string& key) -> std::optional<std::string> {
      auto it = remote.find(key);
      if (it == remote.end()) return std::nullopt;
      return it->second;
    };
  }

  AppController* app() { return AppController::Instance(); }
  eng::GameObject* managers() { return world().Find("Managers"); }
  FakeAds* ads() { return managers()->GetComponent<FakeAds>(); }
  FakeMusic* music() { return managers()->GetComponent<FakeMusic>(); }
  eng::AudioSource* background() { return world().Find("Managers/Background")->GetComponent<eng::AudioSource>(); }
  std::string Active() { return world().scenes().activeSceneName(); }
  std::string SceneName(int index) { return world().scenes().buildList()[index].name; }
  // The result points into the recorded event and is null when the event lacks the parameter. It
  // must not be used after the recording has been cleared.
  const eng::AnalyticsValue* Param(const eng::RecordingAnalytics::Event& e, const std::string& name) {
    for (const auto& [n, v] : e.params)
      if (n == name) return &v;
    return nullptr;
  }
  // Picks out the standard level-start events in the order they were recorded. The pointers lose
  // their meaning when the recording is cleared or grows.
  std::vector<const eng::RecordingAnalytics::Event*> LevelStarts() {
    std::vector<const eng::RecordingAnalytics::Event*> out;
    for (const auto& e : analytics.events())
      if (e.standard == eng::StandardEvent::LevelStart) out.push_back(&e);
    return out;
  }

  eng::LogCapture log;  // the controller's many debug lines, checked where they matter
  eng::testing::MemoryAssets assets;
  // A short name for the map inside `assets`. It must stay declared after `assets`, since members
  // are initialised in the order of their declaration.
  std::map<std::string, std::string>& files = assets.files;
  testing_support::TempDir disk;
  eng::Resources resources;
  eng::MemoryPreferenceStore store;
  eng::RecordingAnalytics analytics;
  FakePush push;
  // The two numbers are level numbers, one less than the build index: 4 is the scene at index 5
  // and 7 the one at index 8.
  std::map<std::string, std::string> remote = {
      {"feature_ScenesWithHintDialog", "4"}, {"feature_ScenesWithPhotoHintDialog", "7"}, {"openAllScenes", "NO"}};
  std::vector<std::string> loaded;  // names of the scenes loaded, in order
  eng::Connection loadedNotice;
};

// ------------------------------------------------------ creation, start

TEST_F(AppControllerTest, TheLaunchScenesOwnNoticeRecordsNoProgress) {
  // Two earlier sessions and a count of five must turn into a third session and a count of zero
  // when the controller starts.
  store.SetInt("SessionsCount", 2);
  store.SetInt("PlayedLevelsRateCount", 5);
  // The remote value already says yes before the launch, so the flag staying false below shows
  // that index 0 did not ask for it.
  remote["openAllScenes"] = "YES";
  UseRemoteValues();
  Launch();

  EXPECT_EQ(app()->SessionCount(), 3) << "each start counts";
  EXPECT_EQ(app()->PlayedLevelsRateCount(), 0) << "the rate prompt's count restarts with each start";
  auto starts = LevelStarts();
  ASSERT_EQ(starts.size(), 1u) << "the launch scene's own load is noticed";
  EXPECT_EQ(*Param(*starts[0], "level"), eng::AnalyticsValue(0));
  EXPECT_EQ(*Param(*starts[0], "PassCount"), eng::AnalyticsValue(0));
  EXPECT_TRUE(log.Contains("LUMO AppController : OnLevelWasLoaded - 0")) << log.Joined();
  EXPECT_EQ(app()->LastPlayedGameLevel(), 1) << "no progress is recorded for index 0";
  // 2 and 1 are what an empty store answers for these values; nothing has been written yet.
  EXPECT_EQ(app()->LastPlayedLevel(), 2);
  EXPECT_EQ(app()->MaxPlayedLevel(), 1);
  EXPECT_FALSE(app()->OpenAllLevels) << "index 0 does not recompute the open-all rule";
  EXPECT_TRUE(ads()->calls.empty()) << "no ads are requested for the launch scene";
  EXPECT_FALSE(log.Contains("no ADs need to load"));

  Enter(1);
  EXPECT_TRUE(app()->OpenAllLevels) << "the first later load asks the remote value";
}

TEST_F(AppControllerTest, StartKeepsTheManagersAliveAndRegistersForPush) {
  // The source is set before the launch because the controller registers when it starts.
  AppController::pushAppIdSource = [] { return std::string("ha-push-id"); };
  Launch();
  EXPECT_EQ(push.inits, 1);
  EXPECT_EQ(push.appId, "ha-push-id");
  ASSERT_TRUE(push.onOpened);
  AppController* controller = app();
  Enter(1);
  Enter(5);
  EXPECT_EQ(app(), controller) << "the controller survives scene loads";
  EXPECT_NE(managers(), nullptr);
  // The notification carries a location in its data while the player stands at index 5,
  // europeWest. The handler has to leave the active scene alone.
  push.onOpened(eng::PushNotification{"Come back", "Asia awaits", {{"level", "india"}}});
  EXPECT_EQ(Active(), "europeWest") << "an opened notification changes nothing";
}

// The launch scene holds the controller and the music, which survive loads:
// while the controller lives, every way of loading index 0 opens the map,
// with one warning, and the controller, its session count and its tune stay
// one. Once it is gone the launch scene loads again.
TEST_F(AppControllerTest, TheLaunchSceneIsNeverLoadedAgainWhileTheControllerLives) {
  // The rows cover four ways of loading, so a redirect built into just one of them would fail
  // here.
  struct Case {
    const char* name;
    std::function<void(eng::SceneManager&)> load;
  };
  const Case cases[] = {
      {"at the end of the frame", [](eng::SceneManager& s) { s.LoadScene(0); }},
      {"by name", [](eng::SceneManager& s) { s.LoadScene("Launch"); }},
      {"in the background", [](eng::SceneManager& s) { s.LoadSceneAsync(0); }},
      {"at once", [](eng::SceneManager& s) { s.LoadSceneNow(0); }},
  };
  Launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row starts from a location, so that arriving on the map is a change the test can see.
    Enter(5);
    log.Clear();
    c.load(world().scenes());
    // A load may take effect at the end of a frame or in the background; four frames give each
    // kind time to finish.
    Frames(4);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(world().FindObjectsOfType<AppController>(true).size(), 1u) << "one controller";
    EXPECT_EQ(app()->SessionCount(), 1) << "one session";
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u) << log.Joined();
    EXPECT_TRUE(log.Contains("build index 0 ('Launch') loads once; 1 ('MainMenu') opens instead", eng::LogLevel::Warning))
        << log.Joined();
  }
  // Once the object is destroyed, Instance() must be null, and the same load of index 0 opens the
  // launch scene again.
  world().DestroyImmediate(managers());
  ASSERT_EQ(app(), nullptr);
  Enter(0);
  EXPECT_EQ(Active(), "Launch") << "without the controller nothing is redirected";
}

// The launch scene can open again (a story screen opened directly, with no
// move to finish, goes back to it): its copy of the controller must not
// become a second one that counts a session and answers moves too.
TEST_F(AppControllerTest, TheLaunchSceneOpenedAgainKeepsTheOneController) {
  Launch();
  // The pointer is kept to compare identities later; counting the controllers alone would not show
  // which of the two survived.
  AppController* controller = app();
  const int sessions = controller->SessionCount();
  Enter(15);
  Enter(0);
  Frames(2);
  int controllers = 0;
  // Walks through the world's objects and counts the controllers found on them, without relying on
  // Instance(), which can name just one.
  world().ForEachObject([&](eng::GameObject& o) { controllers += o.GetComponent<AppController>() != nullptr; });
  EXPECT_EQ(controllers, 1) << "the copy goes with its object";
  EXPECT_EQ(app(), controller) << "the controller that ran from the start stays";
  EXPECT_EQ(controller->SessionCount(), sessions) << "the copy counted no session";
  EXPECT_EQ(push.inits, 1) << "the copy registered for nothing";
  // A move is made at the end to show that removing the copy did not disturb the controller that
  // stayed.
  controller->MoveToLevel(1, false);
  ASSERT_TRUE(FinishMove());
  EXPECT_EQ(Active(), "MainMenu") << "the one controller still moves";
}

TEST_F(AppControllerTest, ACreatedControllerStartsFromTheFreshValues) {
  store.SetInt("MaxPlayedLevel", 9);
  store.SetInt("SessionsCount", 4);
  store.SetInt("PreviewHint", 40);
  // The wipe has to happen before the session is counted. From a stored 4 the start gives 1; the
  // other order would lose the count and give 0.
  Launch(kAllManagers, R"(ForceFirstLaunch="true")");
  EXPECT_TRUE(log.Contains("LUMO AppController : ForceFirstLaunch - userPrefs DeleteAll")) << log.Joined();
  EXPECT_EQ(app()->MaxPlayedLevel(), 1) << "the store was wiped";
  EXPECT_EQ(app()->SessionCount(), 1) << "the start is counted after the wipe";
  EXPECT_EQ(app()->lumoPlayer().FeaturePreviewHint(), 3) << "a wiped store is a new player";
  // -1 asks for the player's own stock, here the 3 hints of a new player and not the 40 stored
  // before the wipe.
  EXPECT_EQ(GUIHelper::GetScopeString(-1), "3") << "the scenes' counters show the current player's stock";

  EXPECT_EQ(app()->ScoreValue(), 0);
  EXPECT_EQ(app()->ScoreMultiplierValue(), 1);
  EXPECT_EQ(app()->FoundStandItem(), 0);
  EXPECT_EQ(app()->trickCounter, 0);
  EXPECT_EQ(app()->LevelToLoad(), 0);
  EXPECT_FALSE(app()->loadSceneInProgress);
  EXPECT_FALSE(app()->OpenAllLevels);
  EXPECT_EQ(app()->savedTragetFrameRate, -1);
  EXPECT_FLOAT_EQ(app()->savedFixedDeltaTime, 0.05f);
  EXPECT_EQ(AppController::HideHintList, std::vector<std::string>{"fake_scene"});
  EXPECT_FALSE(AppController::isDebugBuild);
  // Negative scores are cut off at 0 when they are set, so -20 reads back as 0.
  app()->SetScoreValue(-20);
  EXPECT_EQ(app()->ScoreValue(), 0) << "a negative score is kept at 0";
}

// ------------------------------------------------------------------ moves

TEST_F(AppControllerTest, ReplayingTheLastLocationLoadsItDirectlyAndAnotherGoesThroughTheStoryScreen) {
  Launch();
  // Entering index 3 makes it the location played last, which is what turns the move to 3 below
  // into a replay.
  Enter(3);
  loaded.clear();
  app()->MoveToLevel(3, false);
  ASSERT_TRUE(FinishMove());
  EXPECT_EQ(loaded, std::vector<std::string>{"southAmerica"}) << "a replay skips the story";

  loaded.clear();
  app()->MoveToLevel(6, false);
  ASSERT_TRUE(FinishMove());
  EXPECT_EQ(loaded, std::vector<std::string>{"LoadScreen"}) << "another location plays its story first";
  // The two stored values differ on purpose: LastPlayedLevel holds the location that was chosen,
  // 6, while LastPlayedGameLevel holds the last one that was really loaded, still 3.
  EXPECT_EQ(store.GetInt("LastPlayedLevel"), 6) << "the story screen needs the chosen location stored";
  EXPECT_EQ(app()->LevelToLoad(), 6);
  EXPECT_EQ(app()->LastPlayedGameLevel(), 3) << "the story screen is not a location";
  EXPECT_TRUE(log.Contains("LUMO AppController : SafeApplicationLoadLevel 6", eng::LogLevel::Warning)) << log.Joined();
}

TEST_F(AppControllerTest, MovingOnePastTheFinalStoryOpensTheMenu) {
  Launch();
  app()->subPlatform = AndroidSubPlatform::Amazon;  // no last dialog
  Enter(15);
  // 16 is one more than the last build index. It is accepted as "after the final story" and leads
  // to the map, whereas 17 is refused.
  app()->MoveToLevel(16, false);
  ASSERT_TRUE(FinishMove());
  EXPECT_EQ(Active(), "MainMenu");
  EXPECT_TRUE(log.Contains("This was last playable level")) << log.Joined();
  EXPECT_EQ(app()->LastPlayedLevel(), 2) << "index 16 is no location to remember";
}

TEST_F(AppControllerTest, ASecondMoveDuringAMoveIsIgnoredUntilTheSceneHasLoaded) {
  Launch();
  app()->subPlatform = AndroidSubPlatform::Amazon;  // the story screen offers no last dialog
  Enter(2);
  loaded.clear();
  app()->MoveToLevel(3, false);
  EXPECT_TRUE(app()->loadSceneInProgress);
  // Two more moves are tried, one in the same frame and one eight frames later through the variant
  // with ads. The flag loadSceneInProgress has to turn both away without changing the target or
  // the count.
  app()->MoveToLevel(5, false);  // a double tap on "Next"
  Frames(8);
  app()->MoveToLevelWithAds(7);
  ASSERT_TRUE(FinishMove());
  EXPECT_EQ(loaded, std::vector<std::string>{"LoadScreen"});
  EXPECT_EQ(app()->LastPlayedLevel(), 3) << "the first move's target";
  EXPECT_EQ(app()->LevelToLoad(), 3);
  EXPECT_EQ(app()->ScenesPlayedFromLastAD(), 1) << "ignored moves are not counted";
  // Entering the location may already have asked for ads, so the list need not be empty; what
  // matters is that its last call is no interstitial.
  EXPECT_TRUE(ads()->calls.empty() || ads()->calls.back() != "LumoShowInterstitial");

  app()->MoveToLevel(4, false);
  EXPECT_TRUE(app()->loadSceneInProgress) << "once loaded, the next move is taken";
}

TEST_F(AppControllerTest, AnInterstitialHoldsTheMoveUntilTheAdsManagerCallsBack) {
  Launch();
  Enter(2);
  loaded.clear();
  // Entering a location requests ads. Clearing the calls leaves the interstitial of the move as
  // the one entry to compare.
  ads()->calls.clear();
  app()->MoveToLevelWithAds(4);
  EXPECT_EQ(ads()->calls, std::vector<std::string>{"LumoShowInterstitial"});
  Frames(30);
  EXPECT_TRUE(loaded.empty()) << "nothing loads while the ad shows";
  app()->MoveToLevel(5, false);
  EXPECT_EQ(app()->LevelToLoad(), 4) << "a move during the ad is ignored";
  // Called twice in a row, as when an ad reports its closing twice; the second call must not start
  // another load.
  app()->helperCallbackLoadLevel();
  app()->helperCallbackLoadLevel();  // a second closed event from the ads service
  ASSERT_TRUE(FinishMove());
  Frames(10);
  EXPECT_EQ(loaded, std::vector<std::string>{"LoadScreen"}) << "one callback, one load";
  EXPECT_EQ(app()->LastPlayedLevel(), 4);

  // A callback that comes late, with no move under way, still counts as one.
  loaded.clear();
  // With no move under way the callback starts one itself and sets the flag, so the move to index
  // 2 right after it is ignored and a single scene is loaded.
  app()->helperCallbackLoadLevel();
  EXPECT_TRUE(app()->loadSceneInProgress);
  app()->MoveToLevel(2, false);
  ASSERT_TRUE(FinishMove());
  EXPECT_EQ(loaded.size(), 1u) << "a move during that load is ignored";
}

TEST_F(AppControllerTest, WithoutAnAdsManagerAMoveWithAdsStillLoads) {
  // The managers here hold no ads component. A move with ads must then load at once, since the
  // wait for a callback would have no end.
  Launch(R"(<component type="FakeMusic"/>)");
  Enter(2);
  app()->MoveToLevelWithAds(3);
  ASSERT_TRUE(FinishMove()) << "nobody would ever call back: the move must not hang";
  EXPECT_EQ(Active(), "LoadScreen");
}

TEST_F(AppControllerTest, AMoveOutsideTheSceneListIsRefused) {
  Launch();
  // 0 is the launch scene, -1 lies below the list and 17 lies beyond the one extra index that is
  // allowed. A refusal leaves no trace: no move, no count and nothing stored.
  for (int bad : {0, -1, 17}) {
    log.Clear();
    app()->MoveToLevel(bad, false);
    EXPECT_FALSE(app()->loadSceneInProgress) << bad;
    EXPECT_TRUE(log.Contains("outside the scene list", eng::LogLevel::Error)) << bad << ": " << log.Joined();
  }
  EXPECT_EQ(app()->ScenesPlayedFromLastAD(), 0);
  EXPECT_FALSE(store.HasKey("LastPlayedLevel"));
}

TEST_F(AppControllerTest, TheBusyIndicatorShowsAsSoonAsTheLoadBegins) {
  Launch();
  Enter(3);
  app()->MoveToLevel(4, false);
  // Find passes over inactive objects, so a result that is not null proves that the indicator was
  // switched on, here before a single frame has run.
  EXPECT_NE(world().Find("GuiPanel/Busy"), nullptr) << "the panel's activity indicator is active";
  ASSERT_TRUE(FinishMove());
}

// ---------------------------------------------------------- bonus dialogs

struct DialogCase {
  const char* name;
  AndroidSubPlatform flavour;
  // Together with the flavour and the target this decides which dialog is due.
  int leaving;         // build index of the scene the move leaves
  int target;
  const char* dialog;  // nullptr: the move goes on to the interstitial
  // The event recorded when the dialog opens; null in the rows without a dialog.
  const char* event;
  // The preference that is set to 1 when the dialog opens, so that it is not offered again.
  const char* key;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class BonusDialogTest : public AppControllerTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(BonusDialogTest, ShowsTheDialogDueForTheStoreFlavourInsteadOfMoving) {
  const DialogCase& c = GetParam();
  UseRemoteValues();
  Launch();
  // The flavour belongs to the controller, so it can be set only after the launch has created it.
  app()->subPlatform = c.flavour;
  Enter(c.leaving);
  ads()->calls.clear();
  analytics.Clear();
  app()->MoveToLevelWithAds(c.target);

  // With no dialog due, the move must go straight to the interstitial and leave none of the three
  // dialogs in the scene.
  if (!c.dialog) {
    for (const char* name : {"InstantHintBonusDialog", "PhotoHintBonusDialog", "LastDialog"})
      EXPECT_EQ(world().Find(name), nullptr) << name;
    EXPECT_EQ(ads()->calls, std::vector<std::string>{"LumoShowInterstitial"}) << "the move goes on";
    EXPECT_TRUE(app()->loadSceneInProgress);
    return;
  }
  eng::GameObject* dialog = world().Find(std::string("DialogCanvas/") + c.dialog);
  ASSERT_NE(dialog, nullptr) << log.Joined();
  // The template has offsets of 8 and a scale of 2, so zeros and ones here show that the
  // controller fitted the dialog to the canvas.
  EXPECT_EQ(dialog->rect().offsetMin(), eng::Vec2(0, 0)) << "the dialog fills the canvas";
  EXPECT_EQ(dialog->rect().offsetMax(), eng::Vec2(0, 0));
  EXPECT_EQ(dialog->rect().localScale(), eng::Vec3(1, 1, 1));
  EXPECT_FALSE(app()->loadSceneInProgress) << "the move is given up";
  EXPECT_TRUE(ads()->calls.empty()) << "no interstitial before a dialog";
  EXPECT_EQ(store.GetInt(c.key), 1);
  ASSERT_EQ(analytics.Count(c.event), 1u);
  // The dialog's event must be the last one recorded; its parameters describe the scene being
  // left, not the target.
  const auto& e = analytics.events().back();
  EXPECT_EQ(*Param(e, "level_name"), eng::AnalyticsValue(SceneName(c.leaving)));
  EXPECT_EQ(*Param(e, "level"), eng::AnalyticsValue(c.leaving));
  // Thirty frames are enough for a move to load, so remaining in the scene shows that the move was
  // really dropped and not just delayed.
  Frames(30);
  EXPECT_EQ(Active(), SceneName(c.leaving)) << "the player stays while the dialog shows";

  // The dialog's buttons start the next move, which now goes through.
  app()->MoveToLevelWithAds(c.target);
  EXPECT_EQ(ads()->calls, std::vector<std::string>{"LumoShowInterstitial"});
  EXPECT_EQ(analytics.Count(c.event), 1u) << "each dialog is offered once";
}

using F = AndroidSubPlatform;
// Leaving index 5 is leaving level 4, and index 8 is level 7, as the remote values name them;
// level 5 has no dialog and serves as the counterexample. Going from the final story to the map
// brings the last dialog. The two Amazon flavours get none of these.
INSTANTIATE_TEST_SUITE_P(
    StoreFlavours, BonusDialogTest,
    ::testing::Values(
        DialogCase{"GooglePlayLeavingLevel4", F::GooglePlay, 5, 6, "InstantHintBonusDialog",
                   "OpenInstantHintBonusDialog", "isInstantHintBonusShown"},
        DialogCase{"SamsungLeavingLevel4", F::SamsungGalaxyApps, 5, 6, "InstantHintBonusDialog",
                   "OpenInstantHintBonusDialog", "isInstantHintBonusShown"},
        DialogCase{"AmazonLeavingLevel4", F::Amazon, 5, 6, nullptr, nullptr, nullptr},
        DialogCase{"AmazonUndergroundLeavingLevel4", F::AmazonUnderground, 5, 6, nullptr, nullptr, nullptr},
        DialogCase{"GooglePlayLeavingLevel7", F::GooglePlay, 8, 9, "PhotoHintBonusDialog",
                   "OpenPhotoHintBonusDialog", "isPhotoHintBonusShown"},
        DialogCase{"SamsungLeavingLevel7", F::SamsungGalaxyApps, 8, 9, "PhotoHintBonusDialog",
                   "OpenPhotoHintBonusDialog", "isPhotoHintBonusShown"},
        DialogCase{"AmazonLeavingLevel7", F::Amazon, 8, 9, nullptr, nullptr, nullptr},
        DialogCase{"GooglePlayLeavingLevel5", F::GooglePlay, 6, 7, nullptr, nullptr, nullptr},
        DialogCase{"GooglePlayFinalStoryToMenu", F::GooglePlay, 15, 1, "LastDialog", "OpenLastDialog",
                   "isLastDialogShown"},
        DialogCase{"AmazonFinalStoryToMenu", F::Amazon, 15, 1, nullptr, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<DialogCase>& p) { return std::string(p.param.name); });

TEST_F(AppControllerTest, TheMenuFromLevels4And7OpensDirectlyWhileTheirDialogIsDue) {
  UseRemoteValues();
  Launch();
  // These are the scenes whose dialogs are due. With the map as the target, neither the dialog nor
  // an interstitial may appear, and both dialogs must remain due for a later move.
  for (int leaving : {5, 8}) {
    SCOPED_TRACE(SceneName(leaving));
    Enter(leaving);
    ads()->calls.clear();
    app()->MoveToLevelWithAds(1);
    EXPECT_EQ(world().Find("InstantHintBonusDialog"), nullptr);
    EXPECT_EQ(world().Find("PhotoHintBonusDialog"), nullptr);
    // The calls are searched instead of compared with an empty list, because other requests to the
    // ads manager are allowed here.
    EXPECT_TRUE(std::find(ads()->calls.begin(), ads()->calls.end(), "LumoShowInterstitial") == ads()->calls.end())
        << "no interstitial either";
    ASSERT_TRUE(FinishMove());
    EXPECT_EQ(Active(), "MainMenu");
  }
  EXPECT_FALSE(store.HasKey("isInstantHintBonusShown")) << "the dialog is still due";
  EXPECT_FALSE(store.HasKey("isPhotoHintBonusShown"));
}

TEST_F(AppControllerTest, AFastHintOwnerOrAnOpenDialogSkipsTheInstantHintOffer) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"the player owns the fast hint", [this] { app()->lumoPlayer().SetFeatureFastHint(true); }},
      {"the dialog is open already",
       [this] { world().CreateObject("InstantHintBonusDialog", world().Find("DialogCanvas")); }},
  };
  UseRemoteValues();
  Launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first row gives the player the fast hint; it is removed so that it cannot be the reason
    // why the second row is skipped.
    store.DeleteKey("FastHint");
    Enter(5);
    // Must follow Enter, because the second row puts its dialog into the canvas of the scene just
    // loaded.
    c.arrange();
    ads()->calls.clear();
    app()->MoveToLevelWithAds(6);
    // This differs from a scene where no dialog is due: there the move shows an interstitial,
    // while here it loads directly.
    EXPECT_EQ(ads()->calls, std::vector<std::string>{}) << "the location loads without an interstitial";
    ASSERT_TRUE(FinishMove());
    EXPECT_EQ(Active(), "LoadScreen");
    EXPECT_FALSE(store.HasKey("isInstantHintBonusShown"));
  }
}

TEST_F(AppControllerTest, WithoutRemoteValuesNoBonusDialogIsOffered) {
  // Without remote values no scene is named for a dialog, so leaving index 5 is an ordinary move
  // with an interstitial.
  Launch();  // no remote values component and no test answers
  Enter(5);
  ads()->calls.clear();
  app()->MoveToLevelWithAds(6);
  EXPECT_EQ(world().Find("InstantHintBonusDialog"), nullptr);
  EXPECT_EQ(ads()->calls, std::vector<std::string>{"LumoShowInterstitial"});
}

struct DialogFaultCase {
  const char* name;
  // Extra attributes for the controller's tag, used to spoil its template setting.
  const char* controllerFields;
  bool removeCanvas;
  // Part of the warning that is expected; the rest of the line is not compared.
  const char* line;
};

void PrintTo(const DialogFaultCase& c, std::ostream* os) { *os << c.name; }

class BonusDialogFaultTest : public AppControllerTest, public ::testing::WithParamInterface<DialogFaultCase> {};

TEST_P(BonusDialogFaultTest, ADialogThatCannotBeShownDoesNotLoseTheMove) {
  const DialogFaultCase& c = GetParam();
  UseRemoteValues();
  Launch(kAllManagers, c.controllerFields);
  Enter(5);
  // The canvas is removed after Enter, since the scene has to be loaded before there is one to
  // remove.
  if (c.removeCanvas) world().DestroyImmediate(world().Find("DialogCanvas"));
  ads()->calls.clear();
  log.Clear();
  app()->MoveToLevelWithAds(6);
  EXPECT_TRUE(log.Contains(c.line, eng::LogLevel::Warning)) << log.Joined();
  EXPECT_EQ(ads()->calls, std::vector<std::string>{"LumoShowInterstitial"}) << "the move goes on";
  EXPECT_TRUE(app()->loadSceneInProgress);
  // The flag and the event belong to a dialog that was really shown. Writing them before the
  // template and canvas were known to be there would use up an offer the player had not seen.
  EXPECT_FALSE(store.HasKey("isInstantHintBonusShown")) << "a dialog never shown stays due";
  EXPECT_EQ(analytics.Count("OpenInstantHintBonusDialog"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BonusDialogFaultTest,
    ::testing::Values(DialogFaultCase{"NoTemplateSet", R"(hintBonusPanelTemplate="")", false,
                                      "hintBonusPanelTemplate is not set"},
                      DialogFaultCase{"TheTemplateFileIsMissing", R"(hintBonusPanelTemplate="templates/nowhere")",
                                      false, "template 'templates/nowhere' is missing"},
                      DialogFaultCase{"TheSceneHasNoDialogCanvas", "", true, "the scene has no DialogCanvas"}),
    [](const ::testing::TestParamInfo<DialogFaultCase>& p) { return std::string(p.param.name); });

// ------------------------------------------------------------------ music

struct MusicCase {
  const char* name;
  int leaving;          // 0: straight from the launch scene
  const char* playing;  // the background clip before the move ("" none)
  int target;
  // The fades in the order they were asked for, in the wording FakeMusic records them.
  std::vector<std::string> fades;
  const char* backgroundAfter;
  // The clip name kept for later; it can name a file that is not there, as "Sounds/missing" does.
  const char* storedClip;  // "BackgroundSourceClip" afterwards ("" absent)
};

void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }

class MusicChoiceTest : public AppControllerTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicChoiceTest, PicksTheNextScenesMusicFromTheMap) {
  const MusicCase& c = GetParam();
  Launch();
  app()->subPlatform = AndroidSubPlatform::Amazon;  // no dialog in the way
  if (c.leaving) Enter(c.leaving);
  // The clip is set by hand so that the row does not depend on what an earlier move would have
  // played.
  background()->SetClip(*c.playing ? resources.LoadSound(c.playing) : nullptr);
  music()->fades.clear();
  app()->MoveToLevel(c.target, false);
  // Checked right after the call and before a frame runs: the music is chosen when the move
  // starts, not when the scene has loaded.
  EXPECT_EQ(music()->fades, c.fades);
  EXPECT_EQ(background()->clipName(), c.backgroundAfter);
  EXPECT_EQ(store.GetString("BackgroundSourceClip"), c.storedClip);
  EXPECT_TRUE(FinishMove()) << "the music never holds the move up";
}

// A location with a tune of its own fades the menu out and the background in. One with the menu's
// tune, index 4, changes the clip without a fade, and one without music, index 5, changes and
// stores nothing. A missing file still fades but leaves the background without a clip. On the way
// to the map fades happen only when a location's own tune is playing, so an empty background or
// the menu's tune gives none.
INSTANTIATE_TEST_SUITE_P(
    Moves, MusicChoiceTest,
    ::testing::Values(
        MusicCase{"FromTheLaunchSceneToALocation", 0, "", 2, {"out Menu 1 0", "in Background 2 0"}, "Sounds/loc2",
                  "Sounds/loc2"},
        MusicCase{"ToALocationWithTheMenusTune", 0, "", 4, {}, "Sounds/menu", "Sounds/menu"},
        MusicCase{"ToALocationTheMapGivesNoMusic", 2, "Sounds/loc2", 5, {}, "Sounds/loc2", ""},
        MusicCase{"ToALocationWhoseMusicIsMissing", 2, "Sounds/loc2", 6, {"out Menu 1 0", "in Background 2 0"}, "",
                  "Sounds/missing"},
        MusicCase{"EveryMp3InTheNameIsRemoved", 2, "", 7, {"out Menu 1 0", "in Background 2 0"}, "Sounds/loc7",
                  "Sounds/loc7"},
        MusicCase{"ToTheFinalStory", 14, "Sounds/loc14", 15, {"in Background 1 0"}, "Sounds/finalscript", ""},
        MusicCase{"OnePastTheFinalStory", 15, "Sounds/finalscript", 16, {"in Background 1 0"}, "Sounds/finalscript",
                  ""},
        MusicCase{"BackToTheMenu", 3, "Sounds/loc3", 1, {"out Background 1 0", "in Menu 2 0"}, "Sounds/loc3", ""},
        MusicCase{"BackToTheMenuOnTheMenusTune", 4, "Sounds/menu", 1, {}, "Sounds/menu", ""},
        MusicCase{"BackToTheMenuWithoutLocationMusic", 3, "", 1, {}, "", ""},
        MusicCase{"FromTheLaunchSceneToTheMenu", 0, "", 1, {}, "", ""}),
    [](const ::testing::TestParamInfo<MusicCase>& p) { return std::string(p.param.name); });

TEST_F(AppControllerTest, AMapFileThatCannotBeUsedLeavesTheMusicAsItIs) {
  struct Case {
    const char* what;
    std::optional<std::string> map;  // nullopt: no file
    const char* line;
  };
  const Case cases[] = {
      {"no map file", std::nullopt, "Images/Map/gamemap"},
      {"a map that does not parse", "<map><location sound='loc2.mp3'>", "the map file does not parse"},
      {"a map without locations", "<map/>", nullptr},
  };
  Launch();
  app()->subPlatform = AndroidSubPlatform::Amazon;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(disk / "Images/Map/gamemap.xml");
    if (c.map) WriteMap(*c.map);
    // Loaded files are kept by the resources, so without this the next row would still work with
    // the previous map.
    resources.Clear();
    background()->SetClip(resources.LoadSound("Sounds/loc9"));
    music()->fades.clear();
    log.Clear();
    app()->MoveToLevel(2, false);
    EXPECT_TRUE(music()->fades.empty());
    EXPECT_EQ(background()->clipName(), "Sounds/loc9");
    // A map without locations is a valid file, so that row expects no particular line.
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line)) << log.Joined();
    }
    ASSERT_TRUE(FinishMove()) << "the move goes on";
  }
}

TEST_F(AppControllerTest, WithoutAMusicManagerTheMoveGoesOnSilently) {
  Launch(R"(<component type="FakeAds"/>)");
  app()->MoveToLevel(2, false);
  ASSERT_TRUE(FinishMove());
  EXPECT_EQ(Active(), "LoadScreen");
  // With nobody to play the music the choice is not stored either, so no clip name is left behind
  // for a track that was never started.
  EXPECT_FALSE(store.HasKey("BackgroundSourceClip"));
}

// ------------------------------------------------------ after each load

TEST_F(AppControllerTest, ALoadedLocationRecordsProgressAndAsksForAds) {
  // The count of finished plays is kept per build index; this key belongs to index 4 and comes
  // back as PassCount in the event below.
  store.SetInt("FindGame4", 2);
  Launch();
  // The launch scene has recorded a level start of its own, which would otherwise be counted here.
  analytics.Clear();
  Enter(4);
  auto starts = LevelStarts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(*Param(*starts[0], "level"), eng::AnalyticsValue(4));
  EXPECT_EQ(*Param(*starts[0], "PassCount"), eng::AnalyticsValue(2)) << "times the location was finished";
  EXPECT_EQ(store.GetInt("LastPlayedLevel"), 4);
  EXPECT_EQ(store.GetInt("LastPlayedGameLevel"), 4);
  EXPECT_EQ(store.GetInt("MaxPlayedLevel"), 4);
  // The order is part of the check: the interstitial is requested first, then the rewarded video.
  EXPECT_EQ(ads()->calls, (std::vector<std::string>{"RequestInterstitialHighAd", "RequestRewardedVideo"}));
  EXPECT_GT(managers()->GetComponent<FakeMetrics>()->rechecks, 0) << "the screen is measured again";

  // The three values are set away from their defaults, so that the next load has something to
  // reset.
  app()->SetScoreValue(500);
  app()->SetScoreMultiplierValue(3);
  app()->SetFoundStandItem(1);
  Enter(3);
  EXPECT_EQ(app()->MaxPlayedLevel(), 4) << "an earlier location does not lower the unlocked one";
  EXPECT_EQ(app()->LastPlayedGameLevel(), 3);
  EXPECT_EQ(app()->FoundStandItem(), 0);
  EXPECT_EQ(app()->ScoreValue(), 0);
  EXPECT_EQ(app()->ScoreMultiplierValue(), 1);

  struct Case {
    int index;
    const char* what;
  };
  // Neither scene is a location, so no ads are requested and index 3, entered above, stays the one
  // played last.
  for (const Case& c : {Case{1, "the menu"}, Case{15, "the story screen"}}) {
    SCOPED_TRACE(c.what);
    ads()->calls.clear();
    log.Clear();
    Enter(c.index);
    EXPECT_TRUE(ads()->calls.empty());
    EXPECT_TRUE(log.Contains("LUMO AppController : no ADs need to load")) << log.Joined();
    EXPECT_EQ(app()->LastPlayedGameLevel(), 3) << "not a location";
  }
}

TEST_F(AppControllerTest, TheMenuGetsItsDragThresholdAndOpensScrolledToTheLocationPlayedLast) {
  Launch();
  struct Case {
    int lastPlayed;
    float value;
  };
  // (last played - 2) / ((16 - 1) - 3), kept within 0..1.
  for (const Case& c : {Case{8, 0.5f}, Case{2, 0}, Case{1, 0}, Case{14, 1}, Case{20, 1}, Case{5, 0.25f}}) {
    // Set before the map is entered, because the bar is placed while the map loads.
    app()->SetLastPlayedGameLevel(c.lastPlayed);
    Enter(1);
    auto* bar = world().Find("SelectLevelScrollView/Bar")->GetComponent<eng::Scrollbar>();
    EXPECT_FLOAT_EQ(bar->value(), c.value) << "last played " << c.lastPlayed;
  }
  EXPECT_FLOAT_EQ(world().Find("EventSystem")->GetComponent<eng::EventSystem>()->pixelDragThreshold, 20);
}

TEST_F(AppControllerTest, TheZoomTipShowsOnTheFirstVisitToTheFirstLocationOnly) {
  Launch();
  // The first visit stores ZoomInfoWasShown and leaves the panel visible. The second load finds
  // the key, hides the panel and lets taps count from the start.
  Enter(2);
  EXPECT_TRUE(world().Find("GameController")->GetComponent<FakeFindScene>()->ignoring)
      << "taps during the tip are not wrong taps";
  EXPECT_TRUE(store.HasKey("ZoomInfoWasShown"));
  EXPECT_NE(world().Find("ZoomInfoPanel"), nullptr);

  Enter(2);
  EXPECT_FALSE(world().Find("GameController")->GetComponent<FakeFindScene>()->ignoring);
  EXPECT_EQ(world().Find("ZoomInfoPanel"), nullptr) << "the tip is hidden on later visits";
  // The panel is inactive, not destroyed: the plain Find misses it and the search including
  // inactive objects still finds it.
  EXPECT_NE(world().FindIncludingInactive("ZoomInfoPanel"), nullptr);
}

TEST_F(AppControllerTest, IgnoreClickingReachesTheSceneControllerAndIsHarmlessWithoutOne) {
  Launch();
  {
    eng::LogCapture quiet;
    AppController::IgnoreClicking(true);  // the launch scene counts no taps
  }
  Enter(2);
  auto* find = world().Find("GameController")->GetComponent<FakeFindScene>();
  // This first visit showed the zoom tip and so already switched counting off. The flag is cleared
  // by hand, or the check below would pass without the call.
  find->ignoring = false;
  eng::LogCapture fresh;  // only what the call below writes
  AppController::IgnoreClicking(true);
  EXPECT_TRUE(find->ignoring) << "a dialog opening switches counting off";
  EXPECT_TRUE(fresh.Contains("Ignore Clicking Find: true")) << fresh.Joined();
  AppController::IgnoreClicking(false);
  EXPECT_FALSE(find->ignoring) << "and closing it switches counting back on";
}

// ------------------------------------------------------- open-all rule

TEST_F(AppControllerTest, FivePressesInOneMapVisitOpenEveryLocationUntilTheEnd) {
  Launch();
  Enter(1);
  // Three presses here and four on the next visit make seven, yet the levels stay closed, because
  // entering the map sets the counter back to 0. The fifth press within one visit opens them.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(eng::InvokeOperation(*app(), "CountTrickPress"), "");
  Enter(1);
  EXPECT_EQ(app()->trickCounter, 0) << "each visit counts afresh";
  for (int i = 0; i < 4; ++i) eng::InvokeOperation(*app(), "CountTrickPress");
  EXPECT_FALSE(app()->OpenAllLevels) << "four presses are not enough";
  eng::InvokeOperation(*app(), "CountTrickPress");
  EXPECT_TRUE(app()->OpenAllLevels);
  EXPECT_TRUE(log.Contains("All levels are opened now", eng::LogLevel::Warning)) << log.Joined();
  EXPECT_TRUE(app()->ShouldOpenAllLevels());
  // The loads that follow have no remote value saying yes, and they must not take back what the
  // presses opened.
  Enter(3);
  Enter(1);
  EXPECT_TRUE(app()->OpenAllLevels) << "later loads keep the flag";
  EXPECT_FALSE(store.HasKey("OpenAllLevels")) << "it is never stored";
}

// ------------------------------------------------------------- the rest

TEST_F(AppControllerTest, ButtonsReachTheMovesByTheirBindingNames) {
  Launch();
  app()->subPlatform = AndroidSubPlatform::Amazon;
  Enter(2);
  ads()->calls.clear();
  // Scene data calls these operations by name with the argument as text; an empty string as the
  // answer means that the call was accepted.
  EXPECT_EQ(eng::InvokeOperation(*app(), "MoveToLevel", "3"), "");
  EXPECT_TRUE(app()->loadSceneInProgress);
  EXPECT_TRUE(ads()->calls.empty()) << "\"MoveToLevel\" shows no interstitial";
  ASSERT_TRUE(FinishMove());
  EXPECT_EQ(eng::InvokeOperation(*app(), "MoveToLevelWithAds", "4"), "");
  EXPECT_EQ(ads()->calls, std::vector<std::string>{"LumoShowInterstitial"});
  // These names are how scenes reach the controller, so renaming a method must not change the name
  // it is bound under.
  for (const char* op : {"CountTrickPress", "helperCallbackLoadLevel", "cleanUps", "DebugChecks",
                         "TryRecolorTextMessage", "FixZooming", "TryToReZoom"})
    EXPECT_NE(eng::OperationRegistry::Get().Find("AppController", op), nullptr) << op;
}

TEST_F(AppControllerTest, LevelNumbersNameTheirLocations) {
  // Level n is the location at build index n + 1, so 1 is the first and 13 the last. Numbers
  // outside 1 to 13, such as 0, 14 and -5, give the first location.
  const std::pair<int, const char*> cases[] = {
      {1, "northAmerica"}, {2, "southAmerica"}, {3, "arctic"},      {4, "europeWest"}, {7, "africa"},
      {10, "newZeland"},   {13, "siberia"},     {0, "northAmerica"}, {14, "northAmerica"}, {-5, "northAmerica"},
  };
  for (const auto& [index, name] : cases) EXPECT_EQ(AppController::GetLevelNameByIndex(index), name) << index;
}


// ------------------------------------------------------ picture zoom fixes

// southAmerica (build index 3) carries the picture canvas: its zoom and a
// scroll view set up the other way round from what the fix makes of it.
constexpr const char* kPictureScene = R"(<scene>
    <object name="LevelCanvas">
      <component type="Canvas"/><component type="CanvasScaler"/><component type="ZoomCanvas"/>
      <object name="View" anchors="0 0 1 1">
        <component type="ScrollRect" content="LevelCanvas/View/Picture" movementType="elastic"
                   inertia="false" decelerationRate="0.5"/>
        <object name="Picture"/>
      </object>
    </object></scene>)";

TEST_F(AppControllerTest, ALoadedPictureGetsAClampedGlidingScrollView) {
  // The scene's text is replaced before it is loaded; its scroll settings are the opposite of what
  // the controller sets, so each one has to change.
  files["scenes/southAmerica"] = kPictureScene;
  Launch();
  Enter(3);
  auto* scroll = world().Find("LevelCanvas/View")->GetComponent<eng::ScrollRect>();
  EXPECT_EQ(scroll->movementType, eng::MovementType::Clamped);
  EXPECT_TRUE(scroll->inertia);
  EXPECT_FLOAT_EQ(scroll->decelerationRate, 0.02f);

  // A canvas without a scroll view or zoom, and no canvas at all: nothing to fix.
  files["scenes/arctic"] = R"(<scene><object name="LevelCanvas"><component type="Canvas"/></object></scene>)";
  Enter(4);
  Enter(5);
  EXPECT_EQ(Active(), "europeWest");
}

TEST_F(AppControllerTest, AFirstScreensMessageIsMadeReadableOnAnyPicture) {
  struct Case {
    const char* name;
    const char* firstScreen;
    bool fixed;
  };
  // The colours are compared exactly. A text that is not the message must keep its red, and the
  // message takes the light yellow.
  const eng::Color red{1, 0, 0, 1}, gameColour{1, 1, 224.0f / 255.0f, 1};
  const Case cases[] = {
      {"the message below Down",
       R"(<object name="Down"><object name="Box"><object name="Message"><component type="Text" color="1 0 0 1"/></object></object></object>)",
       true},
      {"a text beside Down is no message",
       R"(<object name="Down"/><object name="Message"><component type="Text" color="1 0 0 1"/></object>)", false},
  };
  Launch(R"(<component type="FakeAds"/><component type="FakeMusic"/><component type="GUIParameters" GuiNativeSize="1024 100"/>)");
  int index = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row writes its scene into another location, starting at index 3, so a row cannot meet
    // the objects of the one before. The index moves on when the scene is entered.
    files["scenes/" + SceneName(index)] =
        std::string(R"(<scene><object name="FirstScreen">)") + c.firstScreen + "</object></scene>";
    Enter(index++);
    eng::Text* text = world().Find("FirstScreen")->GetComponentInChildren<eng::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->color, c.fixed ? gameColour : red);
    EXPECT_EQ(text->bestFit, c.fixed);
    auto* outline = text->gameObject()->GetComponent<eng::Outline>();
    ASSERT_EQ(outline != nullptr, c.fixed) << "expected an outline only on the message";
    // Without an outline there is nothing more to compare; the ASSERT above has already made sure
    // that this row expects none.
    if (!outline) continue;
    EXPECT_EQ(outline->effectColor, (eng::Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(text->minSize, 10);
    EXPECT_EQ(text->maxSize, 40);
    EXPECT_EQ(text->verticalOverflow, eng::VerticalOverflow::Truncate);
  }
  // A first screen with no children at all; the load must find no message and still finish.
  files["scenes/" + SceneName(index)] = R"(<scene><object name="FirstScreen"/></scene>)";
  Enter(index);  // nothing to fix, and nothing breaks
  EXPECT_EQ(Active(), SceneName(index));
}

struct ReZoomCase {
  const char* name;
  const char* managers;  // on the launch scene's manager object
  eng::DeviceProfile screen;
  float expected;        // the picture's zoom once the scene runs
};
void PrintTo(const ReZoomCase& c, std::ostream* os) { *os << c.name; }

// Runs the picture scene on different screens. The device is a member, so each row can describe
// its screen before the controller is created.
class ReZoomTest : public AppControllerTest, public ::testing::WithParamInterface<ReZoomCase> {
 protected:
  void SetUp() override {
    AppControllerTest::SetUp();
    eng::Services::SetDevice(&device);
  }
  void TearDown() override {
    AppControllerTest::TearDown();
    // MaxZoom is static and would carry its value into later tests, so it is set back to 2 here.
    GUIParameters::MaxZoom = 2;
  }
  eng::FakeDevice device;
};

TEST_P(ReZoomTest, PhonesOpenThePictureAtTheirInitialZoom) {
  const ReZoomCase& c = GetParam();
  // The screen has to be known before the launch, because the managers measure it when they are
  // created.
  device.screen = c.screen;
  files["scenes/southAmerica"] = kPictureScene;
  Launch(c.managers);
  Enter(3);
  Frames(2);  // the zoom starts
  auto* scaler = world().Find("LevelCanvas")->GetComponent<eng::CanvasScaler>();
  EXPECT_FLOAT_EQ(scaler->scaleFactor, c.expected);
}

// The phone takes its zoom of 1.3 from the metrics component and the tablet stays at 1. With no
// metrics component even the tablet's screen is treated as a phone's and opens at 1.15.
INSTANTIATE_TEST_SUITE_P(
    Devices, ReZoomTest,
    ::testing::Values(
        ReZoomCase{"Phone", R"(<component type="GUIParameters" GuiNativeSize="1024 100" PhoneLevelInitScale="1.3"/>)",
                   {1280, 720, 320}, 1.3f},
        ReZoomCase{"Tablet", R"(<component type="GUIParameters" GuiNativeSize="1024 100" PhoneLevelInitScale="1.3"/>)",
                   {2048, 1536, 264}, 1},
        // Without the screen metrics the device counts as a phone, with
        // the metrics' default initial zoom.
        ReZoomCase{"NoMetrics", "", {2048, 1536, 264}, 1.15f}),
    [](const ::testing::TestParamInfo<ReZoomCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------- the message dialog

// The shipped message dialog template, a small text table and the language
// controller on the managers' object; the player is on the map. Frames
// are one fixed step each.
class DisplayDialogTest : public AppControllerTest {
 protected:
  void SetUp() override {
    AppControllerTest::SetUp();
    // Reads the template that ships with the game, so renaming a child or removing a component in
    // that file makes these tests fail.
    std::ifstream in(std::string(HA_SOURCE_DIR) + "/assets/templates/message_dialog.xml");
    files["templates/message_dialog"] = std::string(std::istreambuf_iterator<char>(in), {});
    eng::Services::SetLocalisation(&table);
    table.LoadTable("key,en\nalert_ok,OK\nError,Error\nno_net,No Internet connection!\n"
                    "level_locked,Location locked\nlocked_msg,Finish the location before.\n",
                    "texts.csv");
    // One fixed step for each 0.05-second frame makes the number of steps in a fade the same in
    // every run.
    eng::Time::s().fixedDeltaTime = 0.05f;
  }
  void Open(const std::string& controllerFields = R"(DialogTemplate="templates/message_dialog")") {
    Launch(std::string(kAllManagers) + R"(<component type="LanguageController"/>)", controllerFields);
    Enter(1);
  }
  eng::GameObject* Dialog() { return world().Find("DialogCanvas/Dialog"); }
  // Null when no dialog is open, so tests first make sure that there is one.
  DialogPanelManager* Manager() { return Dialog() ? Dialog()->GetComponent<DialogPanelManager>() : nullptr; }
  // Counts the children by name, since Find gives a single match and would not reveal a second
  // dialog. Without a canvas the count is 0.
  int DialogCount() {
    int n = 0;
    eng::GameObject* canvas = world().Find("DialogCanvas");
    for (size_t i = 0; canvas && i < canvas->childCount(); ++i) n += canvas->GetChild(i)->name() == "Dialog";
    return n;
  }
  float PanelScale() { return Dialog()->Find("Panel")->rect().localScale().x; }
  void PressOk() { Dialog()->Find("Panel/OK")->GetComponent<eng::Button>()->onClick.Invoke(); }

  eng::TableLocalisation table;
};

TEST_F(DisplayDialogTest, OpensUnderTheDialogCanvasWithItsTextsAndOkClosesItThroughTheFade) {
  Open();
  EXPECT_TRUE(app()->DisplayDialog("Error", "no_net"));
  ASSERT_NE(Dialog(), nullptr) << log.Joined();
  EXPECT_EQ(Dialog()->rect().offsetMin(), eng::Vec2(0, 0)) << "the dialog fills the canvas";
  EXPECT_EQ(Dialog()->rect().offsetMax(), eng::Vec2(0, 0));
  EXPECT_EQ(Dialog()->rect().localScale(), eng::Vec3(1, 1, 1));
  EXPECT_EQ(Manager()->title()->text(), "Error");
  EXPECT_EQ(Manager()->info()->text(), "No Internet connection!");
  EXPECT_EQ(Manager()->okLabel()->text(), "OK");
  // Eleven frames of 0.05 seconds make 0.55 seconds, enough for the panel to reach its full size.
  Frames(11, 0.05);
  EXPECT_FLOAT_EQ(PanelScale(), 1.0f) << "it grew in";

  // The reference turns false once the object is destroyed, so it can be tested after a raw
  // pointer would no longer be valid.
  eng::Ref<eng::GameObject> dialog(Dialog());
  PressOk();
  EXPECT_EQ(music()->menuButtons, 1) << "OK plays the menu button's sound";
  // After 0.35 seconds the text is fully transparent but the dialog still exists. Four more frames
  // make 0.55 seconds, past the half second at which it is removed.
  Frames(7, 0.05);
  ASSERT_TRUE(dialog) << "still fading";
  EXPECT_EQ(Manager()->info()->color.a, 0.0f);
  Frames(4, 0.05);
  EXPECT_FALSE(dialog) << "gone half a second after OK";
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(DisplayDialogTest, ASecondMessageReplacesTheOpenOneAndGrowsItAgain) {
  struct Case {
    const char* while_;
    bool okPressed;  // the first dialog is fading out after its OK
  };
  const Case cases[] = {{"open", false}, {"fading out", true}};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.while_);
    ASSERT_TRUE(app()->DisplayDialog("Error", "no_net"));
    Frames(11, 0.05);
    // In the second row the new message arrives 0.15 seconds after OK, in the middle of the fade
    // and with the removal already booked.
    if (c.okPressed) {
      PressOk();
      Frames(3, 0.05);
    }
    eng::Ref<eng::GameObject> first(Dialog());
    EXPECT_TRUE(app()->DisplayDialog("level_locked", "locked_msg"));
    EXPECT_EQ(DialogCount(), 1) << "one dialog, one OK";
    // The pointers must be equal: the open dialog is used again, so its canvas never holds two.
    EXPECT_EQ(Dialog(), first.get()) << "the open dialog takes the new message";
    EXPECT_EQ(Manager()->title()->text(), "Location locked");
    EXPECT_EQ(Manager()->info()->text(), "Finish the location before.");
    Frames(1, 0.05);
    EXPECT_FLOAT_EQ(Manager()->title()->color.a, 1.0f) << "its texts show again";
    // A full second is longer than the half second a close takes, so a dialog that still exists
    // proves that the earlier close was called off.
    Frames(20, 0.05);
    ASSERT_TRUE(first) << "no longer closing";
    EXPECT_FLOAT_EQ(PanelScale(), 1.0f);
    EXPECT_TRUE(Manager()->IsOpen());
    PressOk();
    Frames(12, 0.05);
    EXPECT_EQ(Dialog(), nullptr) << "one OK closes it";
  }
}

TEST_F(DisplayDialogTest, BadInputWritesOneLineAndNeverCrashes) {
  struct Case {
    const char* what;
    const char* templ;  // DialogTemplate
    bool removeCanvas;
    const char* title;
    const char* info;
    // Whether a dialog opens, which is also what DisplayDialog must return. One empty key still
    // shows the other line, while two empty keys show nothing.
    bool shows;
    const char* line;
  };
  const Case cases[] = {
      {"an empty title", "templates/message_dialog", false, "", "no_net", true,
       "a message with an empty title key ('', 'no_net'); that line stays empty"},
      {"an empty info", "templates/message_dialog", false, "Error", "", true,
       "a message with an empty info key ('Error', ''); that line stays empty"},
      {"both empty", "templates/message_dialog", false, "", "", false,
       "DisplayDialog('', '') shows nothing: both keys are empty"},
      {"no canvas yet", "templates/message_dialog", true, "Error", "no_net", false,
       "DisplayDialog('Error', 'no_net') shows nothing: the scene has no DialogCanvas"},
      {"no template set", "", false, "Error", "no_net", false,
       "DisplayDialog('Error', 'no_net') shows nothing: DialogTemplate is not set"},
      {"a template without the dialog", "templates/bonus", false, "Error", "no_net", false,
       "the template 'templates/bonus' has no message dialog component"},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loading the map again brings back the canvas that an earlier row may have destroyed.
    Enter(1);
    app()->DialogTemplate = eng::TemplateRef{c.templ};
    if (c.removeCanvas) world().DestroyImmediate(world().Find("DialogCanvas"));
    Frames(1);
    // Cleared after the load and its first frame, so the single warning counted below comes from
    // DisplayDialog.
    log.Clear();
    EXPECT_EQ(app()->DisplayDialog(c.title, c.info), c.shows);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u) << log.Joined();
    EXPECT_TRUE(log.Contains(c.line, eng::LogLevel::Warning)) << log.Joined();
    Frames(12, 0.05);
    if (!c.shows) {
      EXPECT_EQ(DialogCount(), 0);
      continue;
    }
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(Manager()->title()->text(), c.title[0] ? "Error" : "") << "an empty key shows nothing, not the key";
    EXPECT_EQ(Manager()->info()->text(), c.info[0] ? "No Internet connection!" : "");
    PressOk();
    Frames(12, 0.05);
    EXPECT_EQ(Dialog(), nullptr);
  }
}

// ---------------------------------------------------------- the rate prompt

// The shipped rate dialog with its three texts in a small table and a
// device that opens links; the player is in the first location, whose
// scene controller counts wrong taps. Frames are one fixed step each.
class RatePromptTest : public AppControllerTest {
 protected:
  void SetUp() override {
    AppControllerTest::SetUp();
    // This is the shipped rate dialog, so its button names "Rate" and "Later" are checked along
    // with the code.
    std::ifstream in(std::string(HA_SOURCE_DIR) + "/assets/templates/rate_dialog.xml");
    files["templates/rate_dialog"] = std::string(std::istreambuf_iterator<char>(in), {});
    eng::Services::SetLocalisation(&table);
    eng::Services::SetDevice(&device);
    table.LoadTable("key,en\nRateText,Enjoying the trip?\nYesRate,Rate now\nbtnLater,Later\n", "texts.csv");
    eng::Time::s().fixedDeltaTime = 0.05f;
    UseRemoteValues();
  }
  void Open() {
    // The launch comes first because it creates the controller and its template setting; the
    // location is entered afterwards and supplies the canvas.
    Launch(std::string(kAllManagers) + R"(<component type="LanguageController"/>)",
           R"(RateDialogTemplate="templates/rate_dialog")");
    Enter(NorthAmerica());
  }
  // The build index of the location whose scene controller counts taps.
  static int NorthAmerica() {
    // Finds the index by name instead of relying on the location's place in the list; the added 2
    // stands for the launch scene and the map in front of it.
    const auto& names = Locations();
    return 2 + static_cast<int>(std::find(names.begin(), names.end(), "northAmerica") - names.begin());
  }
  // A closed prompt is hidden and kept, so the search has to include inactive objects.
  eng::GameObject* Dialog() { return world().FindIncludingInactive("DialogCanvas/RateDialog"); }
  RatePanelManager* Prompt() { return Dialog() ? Dialog()->GetComponent<RatePanelManager>() : nullptr; }
  bool Shown() { return Prompt() && Prompt()->IsOpen(); }
  void Press(const std::string& button) {
    Dialog()->Find("Panel/" + button)->GetComponent<eng::Button>()->onClick.Invoke();
    // Twelve frames of 0.05 seconds make 0.6 seconds, long enough for the prompt to fade and hide.
    Frames(12, 0.05);  // the fade and the close
  }
  // Finishes `n` scenes as the end screens do; the numbers of the finished
  // scenes after which the prompt opened (each one closed with later).
  std::vector<int> Finish(int n) {
    std::vector<int> opened;
    // With a threshold of 2 and six scenes the result is {2, 4, 6}. Each prompt is closed at once,
    // because one left open would be noted again for the next scene.
    for (int i = 1; i <= n; ++i) {
      CountFinishedScene();
      Frames(1, 0.05);
      if (!Shown()) continue;
      opened.push_back(i);
      Press("Later");
    }
    return opened;
  }
  bool CountingIgnored() { return world().Find("GameController")->GetComponent<FakeFindScene>()->ignoring; }

  eng::TableLocalisation table;
  eng::FakeDevice device;
};

// The prompt comes once per threshold of finished scenes; a remote value
// that is not a whole number of at least 1 gives 3 and one debug line.
TEST_F(RatePromptTest, OpensEveryThresholdOfFinishedScenes) {
  struct Case {
    const char* what;
    std::optional<std::string> threshold;  // feature_ScenesBetweenRateDialog
    int finished;
    std::vector<int> opensAfter;
    bool fallback;
  };
  // Text must be a whole number from start to end, so "4 scenes" falls back to 3 and does not
  // count as 4. With 3 and seven scenes the prompt opens after 3 and 6. A threshold of 12 stays
  // quiet for eleven scenes.
  const Case cases[] = {
      {"the shipped 5", "5", 15, {5, 10, 15}, false},
      {"every scene", "1", 3, {1, 2, 3}, false},
      {"12", "12", 11, {}, false},
      {"not a number", "often", 7, {3, 6}, true},
      {"a number with more after it", "4 scenes", 7, {3, 6}, true},
      {"empty", "", 4, {3}, true},
      {"no remote value", std::nullopt, 4, {3}, true},
      {"zero, which would ask after every scene", "0", 4, {3}, true},
      {"negative", "-2", 4, {3}, true},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.threshold)
      remote["feature_ScenesBetweenRateDialog"] = *c.threshold;
    else
      remote.erase("feature_ScenesBetweenRateDialog");
    // The last row may have stopped between two prompts: seven scenes at a threshold of 3 leave a
    // count of 1, which would make the next row's first prompt come too early.
    app()->SetPlayedLevelsRateCount(0);
    log.Clear();
    EXPECT_EQ(Finish(c.finished), c.opensAfter);
    EXPECT_EQ(log.Contains("feature_ScenesBetweenRateDialog is empty"), c.fallback) << log.Joined();
    EXPECT_EQ(analytics.Count("RateLater"), c.opensAfter.size()) << "each prompt closed by later";
    analytics.Clear();
  }
}

TEST_F(RatePromptTest, TheCountStartsAtZeroWithEveryStartOfTheGame) {
  remote["feature_ScenesBetweenRateDialog"] = "5";
  // If the stored 4 were carried over, the first scene of this run would reach the threshold of 5.
  // The expected answer is the fifth.
  store.SetInt("PlayedLevelsRateCount", 4);  // four scenes in the last run
  Open();
  EXPECT_EQ(app()->PlayedLevelsRateCount(), 0);
  EXPECT_EQ(store.GetInt("PlayedLevelsRateCount", -1), 0) << "stored too";
  EXPECT_EQ(Finish(5), std::vector<int>{5}) << "the fifth scene of this run asks, not the first";
}

// Opened, the prompt shows its translated texts, grows in over a dimmed
// screen that covers the canvas and stops wrong taps counting; later, the
// back key and rate all close it through the fade and hide it, ready for
// the next time in the same scene.
TEST_F(RatePromptTest, OpensAsADialogAndEachWayOutClosesIt) {
  struct Case {
    const char* way;
    // Every way must also run the frames of the fade, because the checks that follow expect the
    // dialog to be hidden already.
    std::function<void()> close;
    const char* event;
  };
  const Case cases[] = {
      {"later", [this] { Press("Later"); }, "RateLater"},
      {"the back key",
       [this] {
         EXPECT_TRUE(app()->closeDialogsIfNeeded());
         Frames(12, 0.05);
       },
       "RateLater"},
      {"rate", [this] { Press("Rate"); }, "Rate"},
  };
  remote["feature_ScenesBetweenRateDialog"] = "2";
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    analytics.Clear();
    // A count of 1 and the scene finished next reach the threshold of 2, so one call opens the
    // prompt.
    app()->SetPlayedLevelsRateCount(1);
    CountFinishedScene();
    ASSERT_TRUE(Shown()) << log.Joined();
    EXPECT_EQ(app()->PlayedLevelsRateCount(), 0) << "opening resets the count";
    EXPECT_EQ(Dialog()->rect().anchorMin(), eng::Vec2(0, 0)) << "the dimmed screen covers the canvas";
    EXPECT_EQ(Dialog()->rect().anchorMax(), eng::Vec2(1, 1));
    EXPECT_EQ(Prompt()->question()->text(), "Enjoying the trip?");
    EXPECT_EQ(Prompt()->rateLabel()->text(), "Rate now");
    EXPECT_EQ(Prompt()->laterLabel()->text(), "Later");
    EXPECT_TRUE(CountingIgnored()) << "wrong taps are not counted under the prompt";
    Frames(11, 0.05);
    EXPECT_FLOAT_EQ(Dialog()->Find("Panel")->rect().localScale().x, 1.0f) << "it grew in";

    // The number of sounds is read before closing, because the recorded total goes on growing from
    // row to row.
    const int sounds = music()->menuButtons;
    c.close();
    EXPECT_EQ(music()->menuButtons, sounds + 1) << "the button plays the menu button's sound";
    EXPECT_EQ(analytics.Count(c.event), 1u);
    EXPECT_FALSE(Shown());
    ASSERT_NE(Dialog(), nullptr) << "kept for the next time in this scene";
    EXPECT_FALSE(Dialog()->activeSelf());
    EXPECT_FALSE(CountingIgnored()) << "taps count again";
    // The prompt's object still exists and its button can still be invoked. After "later" or the
    // back key the event count stays at 1, and after "rate" it stays at 0.
    Press("Later");  // a hidden prompt's buttons do nothing
    EXPECT_EQ(analytics.Count("RateLater"), c.event == std::string("RateLater") ? 1u : 0u);
  }
  int dialogs = 0;
  eng::GameObject* canvas = world().Find("DialogCanvas");
  // The prompt has opened three times by now in the same scene; a single child shows that the
  // hidden dialog was used again each time.
  for (size_t i = 0; i < canvas->childCount(); ++i) dialogs += canvas->GetChild(i)->name() == "RateDialog";
  EXPECT_EQ(dialogs, 1) << "one dialog, opened again each time";
}

// Rate opens the store page through the device's link opener; once a page
// has opened the prompt never comes again, in this run or the next. A page
// that could not open, or a build with no store, leaves the player unrated.
TEST_F(RatePromptTest, RateOpensTheStorePageAndOnlyAnOpenedPageEndsThePrompts) {
  struct Case {
    const char* what;
    std::optional<std::string> url;  // feature_RateURL
    AndroidSubPlatform flavour;
    // What the device answers when it is asked to open a link. In the last row it would say yes,
    // but that build has no link to give.
    bool opens;
    std::vector<std::string> opened;
    // 1 only when a page was really opened; a failed link and a build without a store both leave
    // it at 0.
    int rated;
  };
  const std::string pkg = "com.hiddenatlas.game";
  const Case cases[] = {
      {"the remote link", "https://www.hiddenatlas.example/rate", AndroidSubPlatform::GooglePlay, true,
       {"https://www.hiddenatlas.example/rate"}, 1},
      {"the flavour's store", std::nullopt, AndroidSubPlatform::GooglePlay, true, {"market://details?id=" + pkg}, 1},
      {"the device cannot open it", std::nullopt, AndroidSubPlatform::GooglePlay, false,
       {"market://details?id=" + pkg}, 0},
      {"a build for no known store", std::nullopt, static_cast<AndroidSubPlatform>(9), true, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Tearing down and setting up inside the test stands for closing and starting the game. The
    // store and the remote map are members of the fixture and keep their contents, so both are put
    // in order by hand below.
    TearDown();
    SetUp();
    store.DeleteAll();  // a new player
    device.openedLinks.clear();
    remote["feature_ScenesBetweenRateDialog"] = "2";
    remote.erase("feature_RateURL");
    if (c.url) remote["feature_RateURL"] = *c.url;
    device.openLinkResult = c.opens;
    Open();
    app()->subPlatform = c.flavour;
    // The first of two scenes; the one counted on the next line reaches the threshold and opens
    // the prompt, which Finish itself would have closed with "later".
    Finish(1);
    CountFinishedScene();
    ASSERT_TRUE(Shown());
    Press("Rate");
    EXPECT_FALSE(Shown());
    EXPECT_EQ(device.openedLinks, c.opened);
    EXPECT_EQ(store.GetInt("PlayerRatedGame", 0), c.rated) << "stored at once";
    // Six scenes at a threshold of 2 give three prompts to a player who has not rated, and none to
    // one who has.
    EXPECT_EQ(Finish(6).size(), c.rated ? 0u : 3u) << "a rated game is never asked again";

    // The next run of the game, on the same stored values.
    TearDown();
    SetUp();
    if (c.url) remote["feature_RateURL"] = *c.url;
    Open();
    app()->subPlatform = c.flavour;
    EXPECT_EQ(Finish(6).size(), c.rated ? 0u : 3u) << "nor after a restart";
  }
}

// A scene without the canvas, or a controller without the template, shows
// nothing and keeps the count, so the next finished scene asks instead.
TEST_F(RatePromptTest, WithoutACanvasOrTemplateThePromptWaitsForTheNextScene) {
  remote["feature_ScenesBetweenRateDialog"] = "2";
  Open();
  // With the canvas gone the second scene reaches the threshold of 2 but cannot show anything, and
  // the count must stay at 2 instead of going back to 0.
  world().DestroyImmediate(world().Find("DialogCanvas"));
  EXPECT_TRUE(Finish(2).empty());
  EXPECT_EQ(app()->PlayedLevelsRateCount(), 2) << "kept for the next scene";
  // Moves to another location, index 3 if the first one is at 2, to get a scene that still has its
  // canvas. From here on the missing template alone holds the prompt back.
  Enter(NorthAmerica() == 2 ? 3 : 2);
  app()->RateDialogTemplate = eng::TemplateRef{};
  EXPECT_TRUE(Finish(1).empty());
  EXPECT_EQ(app()->PlayedLevelsRateCount(), 3);
  app()->RateDialogTemplate = eng::TemplateRef{"templates/rate_dialog"};
  // The count goes from 3 to 4, well past the threshold of 2. The prompt must open for counts
  // above the threshold too, not just for the exact number, or it would have been missed for good.
  EXPECT_EQ(Finish(1), std::vector<int>{1});
  EXPECT_EQ(app()->PlayedLevelsRateCount(), 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(ShowHintForLevelTest, OnlyTheScenesOfTheHideListGoWithoutAHintButton) {
  // The list is static and shared with the other tests, so a copy is taken before "japan" is added
  // and is put back at the end.
  const std::vector<std::string> shipped = AppController::HideHintList;
  AppController::HideHintList.push_back("japan");
  // Names are compared exactly: a capital letter or a space at the end makes a different scene,
  // and an empty name is not on the list, so the hint button stays.
  const std::pair<const char*, bool> cases[] = {
      {"fake_scene", false}, {"japan", false}, {"northAmerica", true}, {"", true}, {"Fake_scene", true},
      {"fake_scene ", true},
  };
  for (const auto& [name, shows] : cases)
    EXPECT_EQ(AppController::ShowHintForLevel(name), shows) << "scene '" << name << "'";
  AppController::HideHintList = shipped;
  EXPECT_FALSE(AppController::ShowHintForLevel("fake_scene")) << "the shipped list hides the hint in fake_scene";
  EXPECT_TRUE(AppController::ShowHintForLevel("japan"));
}

}  // namespace
}  // namespace game
