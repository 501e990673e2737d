// The back key (Escape): one press closes what is open, topmost first, and
// only a press with nothing open leaves the scene for the map; on the score
// dialog it is the map button, on the map it closes the map's boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/core/app_controller.h"
#include "game/scenes/find/end_game.h"
#include "tests/support/headless_scene.h"
#include "tests/support/menu_scene.h"

namespace game {
namespace {

using testing_support::MenuSceneTest;

// Has no behaviour of its own: the interface on the ScoreDialog object is what tells the back key
// that the score dialog is showing.
class FakeScoreDialog : public eng::Component, public EndScreenPanelApi {
  HA_COMPONENT(FakeScoreDialog)
};

// Counts its closes; the back key must pass one that is closing by.
class FakeRateDialog : public eng::Component, public BackClosableDialogApi {
  HA_COMPONENT(FakeRateDialog)
 public:
  int closes = 0;
  void CloseDialog() override { ++closes; }
  // Open until the first close, so a second press in the same test finds it closing and `closes`
  // stays at 1.
  bool IsOpenForBack() const override { return closes == 0; }
};

class BackKeyTest : public MenuSceneTest {
 protected:
  void SetUp() override {
    MenuSceneTest::SetUp();
    eng::ComponentRegistry::Get().Register<FakeScoreDialog>();
    eng::ComponentRegistry::Get().Register<FakeRateDialog>();
  }
  // Runs frames until a move has ended (or two seconds have passed).
  void SettleMove() {
    for (int i = 0; i < 120 && app()->loadSceneInProgress; ++i) Frames(1);
  }
};

TEST_F(BackKeyTest, OnePressClosesWhatIsOpenBeforeAPressLeavesTheScene) {
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<bool()> closed;  // what the first press must have closed
    bool firstPressLeaves;
    const char* leaveEvent;  // the event of the press that leaves
    bool withAds;
  };
  // The lambdas run after Enter has built the scene for their row, so panel(), wiki() and
  // message() are looked up in that scene and not when the table is made.
  const Case cases[] = {
      {"a message dialog", [this] { app()->DisplayDialog("Error", "no_net"); },
       [this] { return message() == nullptr; }, false, "LoadMenuBeforeEndLevel", false},
      {"the article", [this] { panel()->OpenPanel(wiki()); },
       [this] { return !wiki()->activeSelf() && !counting()->ignoring; }, false,
       "LoadMenuBeforeEndLevel", false},
      {"the menu", [this] { OpenMenu(); },
       [this] { return !panel()->pressMission && !panel()->MenuStandsOpen(); }, false,
       "LoadMenuBeforeEndLevel", false},
      {"the article over the open menu",
       [this] {
         OpenMenu();
         panel()->OpenPanel(wiki());
       },
       [this] { return !wiki()->activeSelf() && !panel()->pressMission; }, false,
       "LoadMenuBeforeEndLevel", false},
      {"nothing", [] {}, [] { return true; }, true, "LoadMenuBeforeEndLevel", false},
      {"the score dialog",
       [this] { world().Find("ScoreDialog")->AddComponent<FakeScoreDialog>(); },
       [] { return true; }, true, "LoadMenuAfterEndLevel", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "open: " << c.name);
    // The empty ScoreDialog object is present in every row. Without the fake component on it, it
    // does not count as an open dialog, which the rows that leave with the before-end event rely
    // on.
    Enter(R"(scrollMenu="HUD/Holder/ScrollMenu" activityIndicator="HUD/Busy")", "",
          R"(<object name="ScoreDialog"/>)");
    c.open();
    Seconds(0.6);
    // Opening the dialog may have recorded something; the events and ad calls are cleared so that
    // the counts below concern the presses alone.
    analytics.Clear();
    ads()->calls.clear();

    PressBack();
    Seconds(0.6);  // fades and slides end
    // With something open it takes two presses. For the message dialog the first makes message()
    // null and keeps the location, and the second starts the move. For "nothing" and the score
    // dialog the first press is already the one that leaves.
    if (!c.firstPressLeaves) {
      EXPECT_TRUE(c.closed()) << "expected the first press to close " << c.name;
      EXPECT_FALSE(app()->loadSceneInProgress) << "expected the scene to stay while something was open";
      EXPECT_EQ(scene(), eng::testing::SceneListNames().at(kLocation));
      PressBack();
    }
    // The count covers both presses, so exactly one event also shows that the press which closed
    // something did not record a leave.
    EXPECT_EQ(analytics.Count(c.leaveEvent), 1u) << "expected one " << c.leaveEvent;
    EXPECT_EQ(app()->levelToLoad, 1) << "the press that leaves goes to the map";
    EXPECT_EQ(ads()->calls.size(), c.withAds ? 1u : 0u) << (c.withAds ? "the map button may show an ad"
                                                                      : "no interstitial on the back key");
    // A move with ads waits for this callback. The test gives it by hand; without it SettleMove
    // would run out of frames and the map would not open.
    if (c.withAds) app()->helperCallbackLoadLevel();
    SettleMove();
    EXPECT_EQ(scene(), "MainMenu");
    ASSERT_TRUE(world().scenes().LoadSceneNow(0));  // back to the start for the next case
    Frames(1);
  }
}

TEST_F(BackKeyTest, ARateDialogAndAMessageCloseOnOnePressAndTheMenuIsTidiedToo) {
  Enter(R"(scrollMenu="HUD/Holder/ScrollMenu")", "", "");
  OpenMenu();
  app()->DisplayDialog("Error", "no_net");
  // The rate dialog goes under DialogCanvas, beside the message, so one press meets two dialogs
  // and an open menu at once.
  eng::GameObject* rate = world().CreateObject("RateDialog", world().Find("DialogCanvas"));
  auto* fake = rate->AddComponent<FakeRateDialog>();
  Seconds(0.6);
  PressBack();
  EXPECT_EQ(fake->closes, 1);
  Seconds(0.6);
  EXPECT_EQ(message(), nullptr);
  EXPECT_FALSE(panel()->pressMission) << "the panel got the key too and closed its menu";
  EXPECT_FALSE(app()->loadSceneInProgress);
  PressBack();  // the rate dialog is closing: it is passed by, and nothing else is open
  EXPECT_EQ(fake->closes, 1);
  // The target is checked right after the press; the test does not wait for the map to load.
  EXPECT_EQ(app()->levelToLoad, 1);
}

TEST_F(BackKeyTest, ManyPressesInOneFrameCountAsOne) {
  Enter(R"(scrollMenu="HUD/Holder/ScrollMenu")", "", "");
  app()->DisplayDialog("Error", "no_net");
  Seconds(0.6);
  // Five down and up pairs are fed into one input frame before the game runs a frame, as fast taps
  // would arrive.
  eng::Input::BeginFrame();
  for (int i = 0; i < 5; ++i) {
    eng::Input::KeyEvent(eng::Key::Escape, true);
    eng::Input::KeyEvent(eng::Key::Escape, false);
  }
  log.Clear();
  Frames(1);
  // Closes the input frame that held the presses, so they are not seen again during the 0.6
  // seconds below.
  eng::Input::BeginFrame();
  // The number of handled presses is read from the controller's log line, so a change to that
  // wording must be made here too.
  const auto presses = std::count_if(log.lines().begin(), log.lines().end(), [](const eng::LogCapture::Line& l) {
    return l.text.find("checkAndroidButtonsPress - Android \"Back\" button pressed") != std::string::npos;
  });
  EXPECT_EQ(presses, 1) << log.Joined();
  Seconds(0.6);
  EXPECT_EQ(message(), nullptr) << "expected the message closed";
  EXPECT_FALSE(app()->loadSceneInProgress) << "expected the scene to stay: the presses were one";
}

TEST_F(BackKeyTest, WhileTheScenesEndIsBookedTheKeyDoesNothing) {
  Enter(R"(scrollMenu="HUD/Holder/ScrollMenu")", "", R"(<object name="End"><component type="EndGame"/></object>)");
  // A set `stop` flag marks the scene's end as being booked; the key must then be refused
  // outright, with a log line and no move.
  world().Find("End")->GetComponent<EndGame>()->stop = true;
  log.Clear();
  PressBack();
  EXPECT_TRUE(log.Contains("back key ignored, the scene's end is being booked")) << log.Joined();
  EXPECT_FALSE(app()->loadSceneInProgress) << "leaving now would lose this play's stars";
}

TEST_F(BackKeyTest, WithoutADialogCanvasOneLineAndTheKeyStillLeaves) {
  // The last argument leaves DialogCanvas out of the scene. There are then no dialogs to look
  // through, and the press goes on to leave for the map.
  Enter(R"(scrollMenu="HUD/Holder/ScrollMenu")", "", "", false);
  log.Clear();
  PressBack();
  EXPECT_TRUE(log.Contains("closeDialogsIfNeeded - the scene has no DialogCanvas")) << log.Joined();
  EXPECT_EQ(app()->levelToLoad, 1);
}

TEST_F(BackKeyTest, OnTheMapTheKeyClosesItsBoxesAndOtherwiseStays) {
  // The boxes sit at the root of the scene, not under DialogCanvas, and a single press has to
  // remove both. The second press then finds nothing open and must start no move.
  assets.files["scenes/MainMenu"] = R"(<scene><object name="DialogCanvas"/>
      <object name="OptionsBox"/><object name="StoryDialog"/></scene>)";
  ASSERT_TRUE(world().scenes().LoadSceneNow(1));
  Frames(1);
  PressBack();
  EXPECT_EQ(world().Find("OptionsBox"), nullptr);
  EXPECT_EQ(world().Find("StoryDialog"), nullptr);
  PressBack();
  EXPECT_FALSE(app()->loadSceneInProgress) << "the map has nowhere to go back to yet";
  EXPECT_EQ(scene(), "MainMenu");
}

// ------------------------------------------- every screen of the game

struct ScreenCase {
  const char* name;
  const char* scene;   // where the run starts
  // Each line needs its own newline at the end, because the first dump command is appended
  // directly behind this text.
  const char* setup;   // script lines that open what the key is to close
  const char* closed;  // an object the key must leave inactive or gone ("" for none)
  const char* after;   // the scene the player is on once the key was pressed
  // More than one press sends the key lines with no wait between them, so the later ones arrive
  // while the first is still being acted on.
  int presses = 1;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class BackKeyOnEveryScreen : public testing_support::HeadlessSceneTest,
                             public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(BackKeyOnEveryScreen, ClosesWhatIsOpenOrLeavesForTheMapAndNeverBreaksThePlay) {
  const ScreenCase& c = GetParam();
  // For the find_menu row the script reads: wait 1.5, tap 85 665, wait 1, dump, key Escape, wait
  // 3, dump. The first dump shows what was open and the second where the player ended up.
  std::string script = std::string("wait 1.5\n") + c.setup + "dump -\n";
  for (int i = 0; i < c.presses; ++i) script += "key Escape\n";
  script += "wait 3\ndump -\n";
  const auto run = Play(c.scene, "", script);
  EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
  const std::vector<nlohmann::json> dumps = eng::testing::AllDumps(run.output);
  // The code below indexes both dumps, so a run that ended early must stop the test here.
  ASSERT_EQ(dumps.size(), 2u) << run.output.substr(0, 2000);
  const nlohmann::json &before = dumps[0], &after = dumps[1];
  // The object has to be open in the first dump. Otherwise a tap that missed its button would let
  // the row pass with nothing for the key to close.
  if (*c.closed) {
    const nlohmann::json* open = eng::testing::FindObject(before, c.closed);
    ASSERT_TRUE(open && (*open)["active"].get<bool>()) << "expected " << c.closed << " open before the key";
    const nlohmann::json* left = eng::testing::FindObject(after, c.closed);
    // Gone and inactive both count as closed, since some dialogs are destroyed and others are
    // hidden.
    EXPECT_TRUE(!left || !(*left)["active"].get<bool>()) << "expected the key to close " << c.closed;
  }
  EXPECT_EQ(after["scene"]["name"], c.after);
  // A time scale other than 1 would mean that the key left the game paused.
  EXPECT_EQ(after["timeScale"], 1);
}

// The taps are fixed screen positions, so moving a button in a scene means changing its row. In
// the find scene the first tap on 1204 665 uses the hint and starts its recharge, and the second,
// during the recharge, brings the offer dialog. A row's name becomes part of the test's name and
// may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, BackKeyOnEveryScreen,
    ::testing::Values(
        ScreenCase{"map", "MainMenu", "", "", "MainMenu"},
        ScreenCase{"map_animal_shelf", "MainMenu", "tap 634 50\nwait 1\n", "Canvas/AnimalShelf", "MainMenu"},
        ScreenCase{"map_gallery", "MainMenu", "tap 732 50\nwait 1\n", "Canvas/GameGallery", "MainMenu"},
        ScreenCase{"map_locked_location_message", "MainMenu", "tap 750 600\nwait 1\n", "DialogCanvas/Dialog",
                   "MainMenu"},
        // The first location from a fresh start opens its story first.
        ScreenCase{"story_screen", "MainMenu", "tap 154 595\nwait 2\n", "", "LoadScreen"},
        ScreenCase{"launch_screen", "0", "", "", "Launch"},
        ScreenCase{"find", "northAmerica", "", "", "MainMenu"},
        ScreenCase{"find_suggest_dialog", "northAmerica", "tap 1204 665\nwait 1\ntap 1204 665\nwait 1\n",
                   "DialogCanvas/Dialog", "northAmerica"},
        // "Later" in the recharging hint's offer brings the bonus dialog.
        ScreenCase{"find_hint_bonus_dialog", "northAmerica",
                   "tap 1204 665\nwait 1\ntap 1204 665\nwait 1\ntap 825 528\nwait 1\n",
                   "DialogCanvas/InstantHintBonusDialog", "northAmerica"},
        ScreenCase{"find_menu", "northAmerica", "tap 85 665\nwait 1\n", "HUD/ScrollMenuHolder/ScrollMenu/Frame",
                   "northAmerica"},
        ScreenCase{"find_many_presses_while_leaving", "northAmerica", "", "", "MainMenu", 6},
        ScreenCase{"find_pair", "arctic", "", "", "MainMenu"},
        ScreenCase{"difference", "japan", "", "", "MainMenu"},
        ScreenCase{"puzzle", "china", "", "", "MainMenu"},
        ScreenCase{"placement", "siberia", "", "", "MainMenu"}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
