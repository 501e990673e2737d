// The menu half of the button panel: the menu's places, the guard while it
// moves, closing by where it stands, the panel's dialogs with their fades
// and the tap counting, the article's tutorial step, and the stop at quit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/progress.h"
#include "game/scenes/hud/game_buttons_panel.h"
#include "tests/support/menu_scene.h"

namespace game {
namespace {

using testing_support::MenuSceneTest;

// The first-play tips as the article's tutorial step reaches them.
class FakeTips : public eng::Component, public TutorialTipsApi {
  HA_COMPONENT(FakeTips)
 public:
  // Holds one entry per call, with tab and wait in one string, so a single comparison checks the
  // arguments and the number of calls together.
  std::vector<std::string> closed;
  void CloseTabHelper(const std::string& tab, float wait) override {
    // The cast drops the fraction of the wait: 0 and 0.9 are both recorded as "after 0".
    closed.push_back(tab + " after " + std::to_string(static_cast<int>(wait)));
  }
};

class PanelMenuTest : public MenuSceneTest {
 protected:
  void SetUp() override {
    MenuSceneTest::SetUp();
    // The tutorial test names FakeTips as a component type in its scene text, so the type has to
    // be registered before that test calls Enter.
    eng::ComponentRegistry::Get().Register<FakeTips>();
  }
  // Counts the recorded analytics events of one standard kind; each comparison adds 1 or 0 to the
  // sum.
  int Standard(eng::StandardEvent kind) {
    int n = 0;
    for (const auto& e : analytics.events()) n += e.standard == kind;
    return n;
  }
};

TEST_F(PanelMenuTest, TheMenuOpensWhereTheSetUpSaysItStandsOpen) {
  Enter();
  // The height is scaled by lossyScale because needPos is compared with world positions, not with
  // the rect's own units.
  const float panelHeight = panel()->rect().size().y * panel()->rect().lossyScale().y;
  ASSERT_TRUE(panel()->hasMenuPositions);
  EXPECT_EQ(panel()->startPos, menu()->rect().position()) << "startPos is where the menu starts";
  EXPECT_EQ(panel()->needPos, eng::Vec3(panel()->startPos.x, panelHeight * 0.5f, 0))
      << "open is half the panel's height up (no screen metrics here: the panel's own height)";
  EXPECT_FALSE(panel()->MenuStandsOpen());

  OpenMenu();
  // The open end is checked within kOpenTolerance, while the closed end below has to equal
  // startPos exactly.
  EXPECT_LT(eng::Vec3::Distance(menu()->rect().position(), panel()->needPos), GameButtonsPanel::kOpenTolerance)
      << "the open slide ends at needPos; it ends at " << menu()->rect().position().y << ", needPos.y "
      << panel()->needPos.y;
  EXPECT_TRUE(world().Find("HUD/Holder/ScrollMenu/Frame")) << "the entries show while it is open";
  panel()->Menu();
  Seconds(0.6);
  EXPECT_EQ(menu()->rect().position(), panel()->startPos) << "it slides back to where it started";
  EXPECT_FALSE(world().Find("HUD/Holder/ScrollMenu/Frame")) << "the entries are off while it is closed";
}

TEST_F(PanelMenuTest, TwoPressesWithinOneSlideOpenTheMenuOnce) {
  Enter();
  const int sounds = music()->menuButtons;
  panel()->Menu();
  // These six frames have to end before the half-second guard does; otherwise the second press
  // would close the menu instead of being ignored.
  Frames(6);
  // Cleared here so that the "ignored" line can only come from the second press.
  log.Clear();
  panel()->Menu();
  EXPECT_TRUE(log.Contains("MenuOpenOrClose ignored, the menu is still moving")) << log.Joined();
  EXPECT_EQ(music()->menuButtons, sounds + 2) << "each press is heard, the ignored one too";
  EXPECT_TRUE(panel()->pressMission) << "the second press did not close it";
  EXPECT_EQ(animator()->currentClip(), "menuOpen");
  Seconds(0.6);
  EXPECT_FALSE(panel()->moveScrollBar) << "the guard ends after half a second";
  EXPECT_TRUE(panel()->MenuStandsOpen());
  panel()->Menu();
  EXPECT_EQ(animator()->currentClip(), "menuClose") << "a press after the slide closes it";
}

// pressMission holds what was last asked for, and the menu's position says where it really is. The
// cases set the two against each other to show that the position decides.
TEST_F(PanelMenuTest, CloseMenuIfNeededGoesByWhereTheMenuStands) {
  struct Case {
    const char* name;
    bool open;        // opened and come to rest first
    bool movedAway;   // then moved away from the open place by something else
    bool stillMoving; // asked to open just now
    bool closes;
  };
  const Case cases[] = {
      {"open and at rest", true, false, false, true},
      {"asked open, moved elsewhere", true, true, false, false},
      {"still sliding open", false, false, true, false},
      {"closed", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a newly entered scene: the last one expects the clip "idle", which would
    // fail if the menu state of an earlier case were left over.
    Enter();
    if (c.open) OpenMenu();
    // Moves the rect directly, without a press, so pressMission stays true while the menu is no
    // longer near needPos.
    if (c.movedAway) menu()->rect().SetAnchoredPosition({0, -200});
    // No time passes after this press, so the menu has been asked to open but has not reached its
    // open place.
    if (c.stillMoving) panel()->Menu();
    // Read before the call, because a case that must not close expects this same value afterwards.
    // For "asked open, moved elsewhere" it is true and has to stay true.
    const bool askedOpen = panel()->pressMission;
    panel()->closeMenuIfNeeded();
    EXPECT_EQ(panel()->pressMission, c.closes ? false : askedOpen)
        << (c.closes ? "expected the menu to be closed" : "expected the menu to be left as it was");
    // For the "closed" case pressMission is false either way, so only the clip shows that nothing
    // happened: it must still be "idle", not "menuClose".
    EXPECT_EQ(animator()->currentClip(), c.closes ? "menuClose" : (c.open || c.stillMoving ? "menuOpen" : "idle"));
  }
}

TEST_F(PanelMenuTest, WithoutAMenuTheButtonStillAnswersAndTheMenuNeverCountsOpen) {
  // Cleared before Enter, since the line looked for is written while the scene is being entered.
  log.Clear();
  // These attributes leave out scrollMenu, which the tutorial test passes in the same argument.
  Enter(R"(activityIndicator="HUD/Busy")");
  EXPECT_TRUE(log.Contains("no scrollMenu on 'HUD/GuiPanel'; the menu never counts as open")) << log.Joined();
  const int sounds = music()->menuButtons;
  panel()->Menu();
  EXPECT_EQ(music()->menuButtons, sounds + 1);
  Seconds(0.6);
  EXPECT_FALSE(panel()->MenuStandsOpen());
  panel()->closeMenuIfNeeded();
  EXPECT_TRUE(panel()->pressMission) << "nothing to close";
}

TEST_F(PanelMenuTest, OpenPanelStopsTapCountingAndGrowsTheDialogThroughItsFade) {
  Enter();
  OpenMenu();
  const int sounds = music()->menuButtons;
  ASSERT_EQ(eng::InvokeOperation(*panel(), "OpenPanel", std::string("DialogCanvas/Wiki")), "");
  EXPECT_EQ(music()->menuButtons, sounds + 1);
  EXPECT_TRUE(counting()->ignoring) << "taps on the picture no longer count as wrong";
  EXPECT_TRUE(wiki()->activeSelf());
  EXPECT_TRUE(wikiFade()->resetPanel && wikiFade()->openPanel) << "reset and open are asked together";
  EXPECT_EQ(panel()->OpenPanelDialog(), wiki());
  EXPECT_EQ(animator()->currentClip(), "menuClose") << "the dialog covers the menu, which closes";
  Seconds(0.6);
  EXPECT_EQ(wikiFade()->content()->rect().localScale().x, 1) << "the panel has grown to full size";
}

TEST_F(PanelMenuTest, BackButtonCountsTapsAgainAndHidesTheDialogHalfASecondLater) {
  Enter();
  panel()->OpenPanel(wiki());
  Seconds(0.6);
  const int sounds = music()->menuButtons;
  ASSERT_EQ(eng::InvokeOperation(*panel(), "BackButton", std::string("DialogCanvas/Wiki")), "");
  EXPECT_FALSE(counting()->ignoring);
  EXPECT_EQ(music()->menuButtons, sounds + 1);
  EXPECT_TRUE(wikiFade()->hidePanel) << "the fade-out is asked";
  EXPECT_EQ(panel()->OpenPanelDialog(), nullptr);
  // The two waits bracket the half second: 0.45 s is just before the hide and 0.45 + 0.1 = 0.55 s
  // just after it.
  Seconds(0.45);
  EXPECT_TRUE(wiki()->activeSelf()) << "still fading at 0.45 s";
  Seconds(0.1);
  EXPECT_FALSE(wiki()->activeSelf()) << "hidden once half a second has passed";
}

TEST_F(PanelMenuTest, ADialogOpenedAgainWhileItFadesOutStaysOpen) {
  Enter();
  panel()->OpenPanel(wiki());
  Seconds(0.6);
  panel()->BackButton(wiki());
  // The first close would hide the dialog at 0.5 s, which is 0.3 s after it is opened again. The
  // 0.6 s wait below runs past that moment, so a leftover close would show up.
  Seconds(0.2);
  panel()->OpenPanel(wiki());
  Seconds(0.6);
  EXPECT_TRUE(wiki()->activeSelf()) << "the earlier close must not hide the dialog opened since";
  EXPECT_TRUE(counting()->ignoring);
  EXPECT_EQ(panel()->OpenPanelDialog(), wiki());
}

TEST_F(PanelMenuTest, BadDialogsWriteOneLineAndNeverCrash) {
  Enter();
  eng::GameObject* plain = world().FindIncludingInactive("DialogCanvas/Plain");
  log.Clear();
  panel()->OpenPanel(plain);
  EXPECT_TRUE(plain->activeSelf()) << "a dialog without a fade still shows";
  EXPECT_TRUE(log.Contains("OpenPanel 'DialogCanvas/Plain' has no PanelFadeAnimationScript")) << log.Joined();
  panel()->BackButton(plain);
  Seconds(0.6);
  EXPECT_FALSE(plain->activeSelf()) << "and hides";

  log.Clear();
  // The call still returns the empty string for a path that leads nowhere; the failure shows only
  // in the log.
  ASSERT_EQ(eng::InvokeOperation(*panel(), "OpenPanel", std::string("DialogCanvas/Nothing")), "");
  EXPECT_TRUE(log.Contains("OpenPanel finds no dialog 'DialogCanvas/Nothing'")) << log.Joined();
  panel()->BackButton(nullptr);
  EXPECT_FALSE(counting()->ignoring);
}

TEST_F(PanelMenuTest, TheArticleEndsTheTutorialStepThatWaitsForIt) {
  struct Case {
    const char* name;
    // With -1 the test writes nothing, so the panel meets a missing value rather than a stored
    // number.
    int stored;        // HintInfoPanelShown before (-1: never stored)
    bool tutorialUp;   // "HintInfoPanel" on screen
    const char* dialog;
    int storedAfter;
    int completeEvents;
  };
  const Case cases[] = {
      {"tutorial at step 1", 1, true, "Wiki", 2, 1},
      {"tutorial never started", -1, true, "Wiki", 2, 1},
      {"tutorial done", 2, true, "Wiki", 2, 0},
      {"no tutorial on screen", 1, false, "Wiki", 1, 0},
      {"another dialog", 1, true, "Plain", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored values would carry over between cases: the first leaves 2 behind, and the second
    // needs the value to be absent.
    store.DeleteAll();
    if (c.stored >= 0) pref::HintInfoPanelShown.Set(c.stored);
    Enter("scrollMenu=\"HUD/Holder/ScrollMenu\"", "",
          c.tutorialUp ? R"(<object name="HintInfoPanel"><component type="FakeTips"/></object>)" : "");
    // Drops whatever was recorded while entering, so that the counts below come from opening the
    // dialog.
    analytics.Clear();
    panel()->OpenPanel(world().FindIncludingInactive(std::string("DialogCanvas/") + c.dialog));
    EXPECT_EQ(pref::HintInfoPanelShown.Get(), c.storedAfter);
    EXPECT_EQ(Standard(eng::StandardEvent::TutorialComplete), c.completeEvents);
    if (c.tutorialUp) {
      auto* tips = world().Find("HintInfoPanel")->GetComponent<FakeTips>();
      // The whole list is compared, so a second CloseTabHelper call would fail here as well as a
      // wrong tab or wait.
      EXPECT_EQ(tips->closed, c.completeEvents ? std::vector<std::string>{"WikiInfoPanel after 0"}
                                               : std::vector<std::string>{});
    }
    // Opened a second time, it only opens.
    panel()->BackButton(world().FindIncludingInactive(std::string("DialogCanvas/") + c.dialog));
    // Lets the half-second close finish, so the next opening starts from a hidden dialog.
    Seconds(0.6);
    panel()->OpenPanel(world().FindIncludingInactive(std::string("DialogCanvas/") + c.dialog));
    // In "tutorial at step 1" the first opening stores 2, so the second one meets the same state
    // as "tutorial done" and the count stays at 1.
    EXPECT_EQ(Standard(eng::StandardEvent::TutorialComplete), c.completeEvents) << "one event, not one per opening";
  }
}

TEST_F(PanelMenuTest, QuittingStopsEveryRoutineOfThePanel) {
  Enter();
  panel()->OpenPanel(wiki());
  Seconds(0.6);
  panel()->BackButton(wiki());
  // Together with BackButton above, this leaves two routines pending at the quit: one due to hide
  // the dialog, the other to clear moveScrollBar.
  panel()->Menu();
  log.Clear();
  world().SendQuit();
  EXPECT_TRUE(log.Contains("***** GameButtonPanel:OnApplicationQuit")) << log.Joined();
  // Both routines need about half a second, so after a full second either one would have done its
  // work if it were still running.
  Seconds(1);
  EXPECT_TRUE(panel()->moveScrollBar) << "the menu's routine was stopped before it cleared the guard";
  EXPECT_TRUE(wiki()->activeSelf()) << "the closing routine was stopped before it hid the dialog";
}

}  // namespace
}  // namespace game
