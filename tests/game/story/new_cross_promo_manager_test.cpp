/*
 * Tests the in-game gallery of other games at two levels. The first tests load a small made-up
 * location and press the component's methods, watching the canvases, the tap counting, the
 * analytics events and the hold on game time that opening takes and closing gives back. The later
 * ones run the whole game through a driver, tap the real corner button and read the state from
 * dumps. In both, the highest location reached must be in the store before the game starts, since
 * it decides whether the corner button is offered.
 */
#include "game/story/new_cross_promo_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/core/app_controller.h"
#include "game/core/interfaces.h"
#include <nlohmann/json.hpp>

#include "engine/services/prefs.h"
#include "tests/support/game_driver.h"
#include "tests/support/run_game.h"
#include "tests/support/screen_list.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

// Stands for a scene controller: remembers whether taps are counted.
class CountingStandIn : public eng::Component, public TapCountingApi {
  HA_COMPONENT(CountingStandIn)
 public:
  bool ignoring = false;
  void SetIgnoreClickCounting(bool ignore) override { ignoring = ignore; }
  const char* CountingName() const override { return "StandIn"; }
};

// A location with the game's four canvases, a score dialog, the gallery
// panel and the corner button that opens it.
class GalleryOpenerTest : public testing_support::ScreenListTest {
 protected:
  void SetUp() override {
    ScreenListTest::SetUp();
    eng::ComponentRegistry::Get().Register<CountingStandIn>();
    files["scenes/" + world().scenes().buildList()[2].name] = R"(<scene>
      <object name="GameController"><component type="CountingStandIn"/><component type="EndGame" dialog="DialogCanvas/Score"/></object>
      <object name="DialogCanvas"><object name="Score" active="false"/></object>
      <object name="GuiCanvas"/>
      <object name="BackCanvas"/>
      <object name="LevelCanvas"/>
      <object name="Gallery Panel" active="false"><component type="NewCrossPromoManager"/></object>
      <object name="Map Gallery" active="false"/>
      <object name="MapButton"><component type="NewCrossPromoManager" thisPanel="Map Gallery"/></object>
      <object name="CornerButton">
        <component type="NewCrossPromoManager" thisPanel="Gallery Panel" dialogCanvas="DialogCanvas"
                   guiCanvas="GuiCanvas" BackCanvas="BackCanvas" LevelCanvas="LevelCanvas"/>
      </object></scene>)";
  }
  // The ASSERT here ends this helper and not the calling test, which would run on after a failed
  // load.
  void OpenLocation(int maxPlayed) {
    store.SetInt("MaxPlayedLevel", maxPlayed);
    Launch();
    ASSERT_TRUE(world().scenes().LoadSceneNow(2));
    Frames(1);
  }
  // Asks for the object's own switch, not for its parents', so a canvas and the things under it
  // can be told apart.
  bool Shows(const std::string& name) { return world().FindIncludingInactive(name)->activeSelf(); }
  NewCrossPromoManager* Opener() {
    return world().FindIncludingInactive("CornerButton")->GetComponent<NewCrossPromoManager>();
  }
  bool Ignoring() { return world().Find("GameController")->GetComponent<CountingStandIn>()->ignoring; }
  // Takes the value as a string; a parameter holding another type would throw from std::get. A
  // missing key gives "(none)", so the comparison fails with a readable text.
  std::string Param(const eng::RecordingAnalytics::Event& e, const std::string& key) {
    for (const auto& [k, v] : e.params)
      if (k == key) return std::get<std::string>(v);
    return "(none)";
  }
  // The manager that sits on the panel itself, a different object from the opener on the corner
  // button. The panel starts inactive, hence the lookup that includes inactive objects.
  NewCrossPromoManager* GalleryOwn() {
    return world().FindIncludingInactive("Gallery Panel")->GetComponent<NewCrossPromoManager>();
  }
  // Press and release each get their own input frame, so Escape is up again when this returns and
  // a later call is a new press.
  void PressBack() {
    for (bool down : {true, false}) {
      eng::Input::BeginFrame();
      eng::Input::KeyEvent(eng::Key::Escape, down);
      Frames(1);
    }
  }
  const std::vector<std::string> canvases = {"DialogCanvas", "GuiCanvas", "BackCanvas", "LevelCanvas"};
};

TEST_F(GalleryOpenerTest, TheCornerButtonIsOfferedOnlyPastTheThirdLocation) {
  // 3 and 4 are the two sides of the limit; 1 and 9 stand well away from it.
  for (int maxPlayed : {1, 3, 4, 9}) {
    TearDown();
    SetUp();
    OpenLocation(maxPlayed);
    EXPECT_EQ(Shows("CornerButton"), maxPlayed > 3) << "reached " << maxPlayed;
  }
}

// Open hides the game and stops the counting of taps; close gives both
// back. The score dialog, once up, keeps the taps for itself.
TEST_F(GalleryOpenerTest, OpeningHidesTheCanvasesAndClosingRestoresThem) {
  OpenLocation(5);
  Opener()->PressOpenButton();
  EXPECT_TRUE(Shows("Gallery Panel"));
  for (const std::string& canvas : canvases) EXPECT_FALSE(Shows(canvas)) << canvas << " hidden while open";
  EXPECT_TRUE(Ignoring());
  ASSERT_EQ(analytics.Count("OpenGallery"), 1u);
  EXPECT_EQ(Param(analytics.events().back(), eng::kParameterLevelName), Active());

  // Without a check for an open gallery this press would be reported as another opening and the
  // count would be 2.
  Opener()->PressOpenButton();
  EXPECT_EQ(analytics.Count("OpenGallery"), 1u) << "a second open of an open gallery is not one more";

  Opener()->PressCloseButton();
  EXPECT_FALSE(Shows("Gallery Panel"));
  for (const std::string& canvas : canvases) EXPECT_TRUE(Shows(canvas)) << canvas << " back after closing";
  EXPECT_FALSE(Ignoring());

  // The dialog is up before the gallery opens. Closing must therefore not simply switch counting
  // back on: the ignoring flag stays true because the dialog still needs it.
  world().FindIncludingInactive("DialogCanvas/Score")->SetActive(true);
  Opener()->PressOpenButton();
  Opener()->PressCloseButton();
  EXPECT_TRUE(Ignoring()) << "with the score dialog up the scene's taps stay uncounted";
}

TEST_F(GalleryOpenerTest, APickOpensTheStorePageThroughTheLinkOpener) {
  OpenLocation(5);
  Opener()->PressOpenButton();
  Opener()->PressPromoButton("com.maker.alpha");
  EXPECT_EQ(device.openedLinks, std::vector<std::string>{"market://details?id=com.maker.alpha"});
  ASSERT_EQ(analytics.Count("OpenGalleryCrossPromo"), 1u);
  EXPECT_EQ(Param(analytics.events().back(), "GameID"), "com.maker.alpha");
  EXPECT_EQ(Param(analytics.events().back(), eng::kParameterLevelName), Active());

  // An empty id stops before the link is built; otherwise a store address with nothing after "id="
  // would be added to the list.
  Opener()->PressPromoButton("");
  EXPECT_EQ(device.openedLinks.size(), 1u) << "no id, no link";
}

// Every way the gallery closes gives the location its canvases, its taps
// and its game time back; the time stands still while it is open.
TEST_F(GalleryOpenerTest, EveryCloseGivesBackTheCanvasesTheTapsAndTheTime) {
  enum class Close { Opener, GalleryButton, BackKey, SwitchedOff };
  const std::pair<Close, const char*> cases[] = {
      {Close::Opener, "the opener's close"},
      {Close::GalleryButton, "the gallery's own close button"},
      {Close::BackKey, "the back key"},
      {Close::SwitchedOff, "the panel switched off by other means"},
  };
  // All four ways run in the same location without a reload, so each round also proves that the
  // close before it left a state the gallery can open from again.
  OpenLocation(5);
  for (const auto& [close, how] : cases) {
    const double before = eng::Time::time();
    Opener()->PressOpenButton();
    Seconds(2);
    // Two seconds of frames are run and the time must be exactly what it was before the press, so
    // not even the opening frame may move it.
    EXPECT_DOUBLE_EQ(eng::Time::time(), before) << how << ": game time stands still while the gallery is open";
    switch (close) {
      case Close::Opener: Opener()->PressCloseButton(); break;
      case Close::GalleryButton: GalleryOwn()->PressCloseButton(); break;
      case Close::BackKey: PressBack(); break;
      case Close::SwitchedOff:
        world().FindIncludingInactive("Gallery Panel")->SetActive(false);
        // Here nobody calls a close method. The frame gives the opener the chance to notice that
        // its panel is off and to put things back.
        Frames(1);
        break;
    }
    EXPECT_FALSE(Shows("Gallery Panel")) << how;
    for (const std::string& canvas : canvases) EXPECT_TRUE(Shows(canvas)) << how << ": " << canvas << " back";
    EXPECT_FALSE(Ignoring()) << how << ": taps count again";
    // Holds are counted, so one that was not given back would keep the clock stopped even though
    // the panel is gone.
    EXPECT_EQ(app()->GameTimeHolds(), 0) << how;
    Frames(2);
    EXPECT_GT(eng::Time::time(), before) << how << ": game time runs again";
    EXPECT_FALSE(Opener()->isOpen()) << how;
  }
}

// A focus loss and return while the gallery is open leaves the time held;
// a gallery over the map, which hides nothing of a game, holds none; and an
// opener that goes with its scene takes its hold with it.
TEST_F(GalleryOpenerTest, TheHoldOutlastsAFocusReturnAndEndsWithItsOpener) {
  OpenLocation(5);
  Opener()->PressOpenButton();
  // Coming back to the game normally sets time running, which must not override the hold the
  // gallery still has.
  world().SendFocus(false);
  world().SendFocus(true);
  EXPECT_EQ(eng::Time::timeScale(), 0) << "back in the game, the gallery is still open";
  Opener()->PressCloseButton();
  EXPECT_EQ(eng::Time::timeScale(), 1);

  auto* map = world().Find("MapButton")->GetComponent<NewCrossPromoManager>();
  map->PressOpenButton();
  EXPECT_TRUE(map->isOpen());
  EXPECT_EQ(eng::Time::timeScale(), 1) << "a gallery that hides nothing holds no time";
  map->PressCloseButton();

  Opener()->PressOpenButton();
  // Destroyed while its gallery is open, so no close call comes; the hold has to be released as
  // the object goes.
  world().Destroy(world().Find("CornerButton"));
  Frames(1);
  EXPECT_EQ(app()->GameTimeHolds(), 0) << "the opener's hold goes with it";
  EXPECT_EQ(eng::Time::timeScale(), 1);
}

// The corner button in the shipped locations of three kinds: it opens the
// gallery over a hidden scene whose clock stands still, taps on the
// gallery count as no wrong taps (six would black the screen out), and the
// back key gives the scene back with its clock where it stood.
class CornerButtonInPlay : public ::testing::TestWithParam<const char*> {
 protected:
  // Each run gets its own directory for the game's saved data, so the three locations do not share
  // progress.
  testing_support::TempDir dir;
};

TEST_P(CornerButtonInPlay, OpensTheGalleryWithTheClockHeldAndNoWrongTapCounted) {
  const std::string data = (dir.path() / "data").string();
  std::filesystem::create_directories(data);
  {
    // The block closes the store before the game is started on the same file, and Save has written
    // the value by then.
    eng::SqlitePreferenceStore store(data + "/prefs.sqlite");
    store.SetInt("MaxPlayedLevel", 9);
    store.Save();
  }
  eng::testing::GameDriver game(std::string("--device phone --fps 20 --scene ") + GetParam() + " --data-dir " + data);
  game.Send("wait 2");
  nlohmann::json d = game.Dump();
  // Captures d by reference, so after each new dump the same lambda answers for the new state. A
  // path that is not in the dump counts as inactive.
  const auto active = [&](const char* path) {
    const nlohmann::json* o = eng::testing::FindObject(d, path);
    return o && (*o)["active"].get<bool>();
  };
  ASSERT_TRUE(active("HUD/CornerButton")) << "past the third location the corner button is offered";
  // A reference into the current dump: it has to be used before d is assigned again below. The
  // values are left, top, width and height, so a rect of 100, 20, 60, 40 is tapped at its middle,
  // 130, 40.
  const nlohmann::json& rect = (*eng::testing::FindObject(d, "HUD/CornerButton"))["rect"];
  game.Send("tap " + std::to_string(rect[0].get<double>() + rect[2].get<double>() / 2) + " " +
            std::to_string(rect[1].get<double>() + rect[3].get<double>() / 2));
  game.Send("wait 0.5");
  d = game.Dump();
  ASSERT_TRUE(active("GalleryCanvas/GameGallery")) << "the corner button opens the gallery";
  EXPECT_FALSE(active("HUD")) << "the button panel is hidden under the gallery";
  EXPECT_FALSE(active("LevelCanvas")) << "and the picture too";
  const double heldAt = d["time"].get<double>();
  // Seven taps, one more than the six that would black the screen out, down the left side from y
  // 100 to 580.
  for (int i = 0; i < 7; ++i) game.Send("tap 40 " + std::to_string(100 + 80 * i));
  game.Send("wait 4");
  d = game.Dump();
  EXPECT_DOUBLE_EQ(d["time"].get<double>(), heldAt) << "game time stands still while the gallery is open";

  game.Send("key Escape");
  game.Send("wait 1");
  d = game.Dump();
  EXPECT_FALSE(active("GalleryCanvas/GameGallery")) << "the back key closes the gallery";
  EXPECT_TRUE(active("HUD")) << "and gives the button panel back";
  EXPECT_TRUE(active("LevelCanvas")) << "and the picture";
  EXPECT_FALSE(active("HUD/black")) << "the taps on the gallery counted as no wrong taps";
  // The four seconds waited with the gallery open must not appear here: only the second after
  // Escape does. The margin of 0.2 is four frames at 20 frames a second.
  EXPECT_NEAR(d["time"].get<double>(), heldAt + 1, 0.2) << "the clock runs on from where it stood";
  EXPECT_EQ(game.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Locations, CornerButtonInPlay, ::testing::Values("northAmerica", "africa", "japan"));

}  // namespace
}  // namespace game
