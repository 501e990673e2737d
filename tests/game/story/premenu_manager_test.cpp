/*
 * Plays the launch screen in simulated time and checks when it starts a move and which location it
 * asks for. Open() puts a small scene text in place and launches it; Seconds() and Tap() then act
 * out the visit, and the spinner, Moves(), LevelToLoad() and the list of loaded scenes show the
 * result. Stored values are written before Open(), so a test that plays several visits calls
 * TearDown and SetUp itself between them.
 */
#include "game/story/premenu_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/ui/panel_fade_animation_script.h"
#include "tests/support/screen_list.h"

namespace game {
namespace {

// The launch screen reduced to its parts: the manager, its spinner, and
// (when asked for) a cross-promotion panel, hidden, with its fade.
std::string PremenuScene(bool crossPromo) {
  // The Promo object is in the scene either way; the flag only adds the crossPromoPanel attribute
  // that ties the manager to it, spliced in before the component tag closes.
  return testing_support::LaunchSceneWith(std::string(R"(
    <object name="Screen">
      <component type="PremenuManager" activityIndicator="Screen/Busy")") +
                                          (crossPromo ? R"( crossPromoPanel="Promo")" : "") + R"(/>
      <object name="Busy" active="false"/>
    </object>
    <object name="Promo" active="false">
      <component type="PanelFadeAnimationScript"/>
      <object name="Content"/>
    </object>)");
}

class PremenuTest : public testing_support::ScreenListTest {
 protected:
  // Opens the launch screen as the first scene.
  void Open(bool crossPromo = false) {
    files["scenes/Launch"] = PremenuScene(crossPromo);
    Launch();
    // Forgets what the launch itself loaded, so that later checks see only the scenes the moves
    // bring.
    loaded.clear();
  }
  // Finds the manager by the object name PremenuScene() gives it; the shipped scene keeps its
  // manager on Canvas instead.
  PremenuManager* premenu() { return world().Find("Screen")->GetComponent<PremenuManager>(); }
  bool Spinning() { return premenu()->activityIndicator->activeSelf(); }
};

TEST_F(PremenuTest, ATapBeforeTwoSecondsDoesNothingAndOneAfterOpensTheLocationOnceAfterTheSpinner) {
  Open();
  Seconds(1.9);
  Tap();
  EXPECT_FALSE(premenu()->press) << "a tap in the first two seconds is ignored";
  EXPECT_FALSE(Spinning());
  Seconds(0.2);
  Tap();
  EXPECT_TRUE(Spinning()) << "the tap shows the spinner at once";
  EXPECT_EQ(Moves(), 0) << "and moves a second later";
  Seconds(0.5);
  // If a tap restarted the spinner's second, the move would not have come by the check half a
  // second later.
  Tap();  // more taps while the spinner turns
  Tap();
  Seconds(0.5);
  EXPECT_EQ(Moves(), 1) << "one move, however often the player tapped";
  EXPECT_EQ(app()->LevelToLoad(), 2) << "a first start opens the first location";
  EXPECT_EQ(app()->LastPlayedLevel(), 2);
  Tap();  // and while the next scene loads
  FinishMove();
  EXPECT_EQ(loaded, (std::vector<std::string>{"LoadScreen"})) << "its story screen, once";
  EXPECT_EQ(Moves(), 1);
}

TEST_F(PremenuTest, WithoutATapTheLocationOpensAfterTenSecondsAndTheSpinnersSecond) {
  Open();
  Seconds(9.9);
  EXPECT_FALSE(Spinning());
  Seconds(0.2);
  EXPECT_TRUE(Spinning()) << "the timer ran out at 10 s";
  // The spinner started at about 10 s, so 10.9 s is still inside its second and 11.1 s is past it.
  Seconds(0.8);
  EXPECT_EQ(Moves(), 0) << "the spinner turns for a second first";
  Seconds(0.2);
  EXPECT_EQ(Moves(), 1);
  Tap();
  FinishMove();
  EXPECT_EQ(loaded, (std::vector<std::string>{"LoadScreen"}));
  EXPECT_EQ(Moves(), 1) << "a tap after the timer's move adds none";
}

TEST_F(PremenuTest, TheLocationPlayedLastOpensAndOneTheListNoLongerHoldsGivesTheFirst) {
  struct Case {
    const char* what;
    int stored;
    int opens;
  };
  const Case cases[] = {
      {"a location played before", 7, 7},
      {"the final story after the last location", 15, 15},
      {"the map is never stored as played", 1, 2},
      {"an index past the end of the list", 40, 2},
  };
  for (const Case& c : cases) {
    // The framework has already set the fixture up once, so each case tears that down first and
    // the last one is left for the framework to end.
    TearDown();
    SetUp();
    store.SetInt("LastPlayedLevel", c.stored);
    Open();
    log.Clear();
    Seconds(2.1);
    Tap();
    Seconds(1.1);
    EXPECT_EQ(Moves(), 1) << c.what;
    EXPECT_EQ(app()->LevelToLoad(), c.opens) << c.what;
    // Index 15 is the highest that counts as held by the list, so of these cases only 40 brings
    // the warning; the stored 1 is replaced by 2 silently.
    EXPECT_EQ(log.Contains("not in the scene list", eng::LogLevel::Warning), c.stored >= 16) << c.what;
  }
}

TEST_F(PremenuTest, BehindTheCrossPromotionPanelNothingMovesUntilThePanelLetsGo) {
  Open(/*crossPromo=*/true);
  eng::GameObject* promo = world().Find("Promo");
  EXPECT_TRUE(promo->activeSelf()) << "the panel is shown";
  EXPECT_TRUE(promo->GetComponent<PanelFadeAnimationScript>()->opening()) << "and grows in";
  Seconds(2.1);
  Tap();
  Seconds(30);
  EXPECT_FALSE(Spinning()) << "neither a tap nor a timer moves while the panel is up";
  EXPECT_EQ(Moves(), 0);

  premenu()->SetReadyToSkip(true);
  Seconds(5);
  premenu()->SetReadyToSkip(true);  // a second call starts the timer afresh
  // This is 14.9 s after the first call, so a timer left running from that call would have fired
  // already.
  Seconds(9.9);
  EXPECT_FALSE(Spinning()) << "ten seconds from the last call, not from the first";
  Seconds(0.2);
  EXPECT_TRUE(Spinning());
  Seconds(1);
  EXPECT_EQ(Moves(), 1);

  TearDown();
  SetUp();
  Open(/*crossPromo=*/true);
  // No time passes before the tap, which shows that the two-second limit no longer holds after
  // this call.
  premenu()->SetReadyToSkip(true);
  Tap();
  EXPECT_TRUE(Spinning()) << "once the panel let go, a tap counts at once";
}

TEST_F(PremenuTest, QuittingStopsTheRoutinesWithItsLine) {
  Open();
  Seconds(2.1);
  Tap();
  log.Clear();
  world().SendQuit();
  EXPECT_TRUE(log.Contains(PremenuManager::kQuitLine)) << log.Joined();
  // Long enough for the ten-second timer as well as the spinner's second, so either routine would
  // show a move if it had survived the quit.
  Seconds(15);
  EXPECT_EQ(Moves(), 0) << "the spinner's routine was stopped before it moved";
}

// The shipped scene file in the place of the launch scene: its title and
// cue in the player's language, and a tap that opens the first location.
TEST_F(PremenuTest, TheShippedLaunchScreenWorksAsTheFirstScene) {
  files["scenes/Launch"] = testing_support::ShippedAsset("scenes/premenu.xml");
  files["templates/app_managers"] = testing_support::ShippedAsset("templates/app_managers.xml");
  Launch();
  ASSERT_NE(world().Find("Canvas")->GetComponent<PremenuManager>(), nullptr);
  Seconds(2.1);
  Tap();
  EXPECT_TRUE(world().Find("Canvas")->GetComponent<PremenuManager>()->activityIndicator->activeSelf());
  Seconds(1.1);
  FinishMove();
  EXPECT_EQ(Active(), "LoadScreen");
  EXPECT_EQ(app()->LevelToLoad(), 2);
}

}  // namespace
}  // namespace game
