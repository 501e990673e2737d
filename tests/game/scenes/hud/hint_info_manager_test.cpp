// The hint tutorial of the first location: it waits for a clear scene,
// then its three tabs in turn, each used through the real button panel
// (the free preview, the hint's short recharge, the article that ends it);
// steps the player already took are skipped; it runs once per install;
// tabs that close leave nothing behind. Then the whole first visit of a new
// phone player through the executable, and the visit after it.
#include "game/scenes/hud/hint_info_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/services/analytics.h"
#include "engine/ui/text.h"
#include "game/core/progress.h"
#include "game/scenes/hud/game_buttons_panel.h"
#include "tests/support/find_play.h"
#include "tests/support/find_scene.h"
#include "tests/support/game_driver.h"
#include "tests/support/scene_checks.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using testing::Item;

constexpr int kFirstLocation = 2;  // "northAmerica" in the fixture's scene list

// One tab of the tutorial: its root (closed by name), with a fade unless
// `fade` is false, and the content that is on screen while it shows.
std::string Tab(const std::string& name, const std::string& content, bool fade = true) {
  // The root starts inactive and its content active, so showing the root is enough to show the
  // tab. Tab("HintPanel", "HintInfoTab") gives a hidden HintPanel with a fade and, inside it, the
  // image HintInfoTab.
  return fmt::format(R"(<object name="{}" active="false">{}<object name="{}"><component type="Image"/></object></object>)",
                     name, fade ? R"(<component type="PanelFadeAnimationScript"/>)" : "", content);
}

// Tests fill this with designated initializers, which must follow the order of declaration:
// overlay, previewFade, firstVisit.
struct SceneOptions {
  std::string overlay;       // a story overlay or the zoom tip standing on screen
  bool previewFade = true;   // the preview tab has its fade
  bool firstVisit = false;   // the zoom tip was never shown (taps do not count from the start)
};

class HintTutorialTest : public testing::FindSceneTest {
 protected:
  void SetUp() override {
    FindSceneTest::SetUp();
    eng::Services::SetAnalytics(&analytics);
    files["templates/hint_lasso"] = R"(<template><object name="Ring" size="128 128">
        <component type="Image" raycastTarget="false"/></object></template>)";
  }

  // Enters the first location (after its zoom tip was shown on an earlier
  // visit, so taps count, unless `o.firstVisit`), with the stored tutorial state `stored` (-1:
  // never stored).
  void Enter(int stored = -1, const SceneOptions& o = {}) {
    // Empties the store first, so each Enter() within one test starts like a new install. The
    // preferences that follow must be in place before Open(), because the tutorial decides as the
    // scene starts.
    store.DeleteAll();
    if (!o.firstVisit) pref::ZoomInfoWasShown.Set(1);
    // Minus one leaves the key absent, which is not the same as storing 0: any stored value, 0
    // included, keeps the tutorial hidden.
    if (stored >= 0) pref::HintInfoPanelShown.Set(stored);
    // The component fields refer to objects by path, so a renamed object needs its path changed as
    // well. The three tabs go inside HintInfoPanel, while the overlay goes beside it, directly
    // under the HUD.
    const std::string hud = fmt::format(R"(
        <object name="GuiPanel">
          <component type="GameButtonsPanel" photoHintBG="Hud/photoHintBG" _btnHint="Hud/GuiPanel/Hint/Icon"
                     hintImage="Hud/GuiPanel/Hint/Blocked" hintTimer="Hud/GuiPanel/Hint/timer"/>
          <object name="Hint"><object name="Icon"><component type="Image"/></object>
            <object name="Blocked"><component type="Image"/></object>
            <object name="timer" active="false"><component type="Text"/></object></object>
          <object name="Preview"><object name="Count"><component type="Text"/></object></object>
        </object>
        <object name="photoHintBG" active="false"><object name="Frame"/><object name="Picture"><component type="Image"/></object></object>
        <object name="HintInfoPanel">
          <component type="HintInfoManager" PhotoHintInfo="Hud/HintInfoPanel/PhotoHintPanel"
                     HintInfo="Hud/HintInfoPanel/HintPanel" WikiInfo="Hud/HintInfoPanel/WikiInfoPanel"/>
          {}{}{}
        </object>
        <object name="Wiki" active="false"><component type="PanelFadeAnimationScript"/>
          <object name="Panel"><component type="Image"/></object></object>
        {})",
                                        Tab("PhotoHintPanel", "PhotoHintInfoTab", o.previewFade),
                                        Tab("HintPanel", "HintInfoTab"), Tab("WikiInfoPanel", "WikiInfoTab"), o.overlay);
    const std::string items = Item("fox", "fox", 300, 300) + Item("owl", "owl", 700, 300);
    const std::string controller = fmt::format(
        R"(<component type="GameLogicFind" TextPanel="Hud/TextPanel" black="Hud/Black" scope="Hud/GuiPanel/Preview/Count"
                      allActiveItems="{0}" firstElements="{0}"/>)",
        Paths({"fox", "owl"}));
    Open(kFirstLocation, SceneWith(items, hud, controller));
    ASSERT_NE(panel(), nullptr);
  }

  GameButtonsPanel* panel() { return GameButtonsPanel::Instance(); }
  HintInfoManager* tutorial() {
    eng::GameObject* o = world().FindIncludingInactive("Hud/HintInfoPanel");
    return o ? o->GetComponent<HintInfoManager>() : nullptr;
  }
  // The tabs on screen, by name.
  std::vector<std::string> TabsUp() {
    // Built in tutorial order, so tests can compare the whole list. That also catches a tab left
    // up beside the expected one. Find passes over inactive objects, so hidden tabs do not appear.
    std::vector<std::string> up;
    for (const char* tab : {"PhotoHintPanel", "HintPanel", "WikiInfoPanel"})
      if (world().Find(std::string("Hud/HintInfoPanel/") + tab)) up.push_back(tab);
    return up;
  }
  using Tabs = std::vector<std::string>;
  bool Ignoring() { return find()->IgnoresClickCounting(); }
  // The player's previews in store; tests compare it before and after a press to tell a free
  // preview from a paid one.
  int Stock() { return app()->lumoPlayer().FeaturePreviewHint(); }
  std::string Countdown() {
    eng::GameObject* timer = world().Find("Hud/GuiPanel/Hint/timer");
    // The timer object is inactive while the hint is not recharging, so "(hidden)" stands for no
    // countdown at all.
    return timer ? timer->GetComponent<eng::Text>()->text() : "(hidden)";
  }
  int Completions() {
    int n = 0;
    // Adds one for each event marked as the standard tutorial-complete event, whatever its name,
    // so a doubled event is noticed.
    for (const auto& e : analytics.events()) n += e.standard == eng::StandardEvent::TutorialComplete;
    return n;
  }
  // Goes through the button panel as a player's press does, since that is how the tutorial learns
  // that an article was opened.
  void OpenArticle() { panel()->OpenPanel(world().FindIncludingInactive("Hud/Wiki")); }

  eng::RecordingAnalytics analytics;
};

TEST_F(HintTutorialTest, OnceTheSceneIsClearTheThreeTabsComeInTurnEachUsedAsItAsks) {
  Enter(-1, {.overlay = R"(<object name="ZoomInfoPanel"/>)", .firstVisit = true});
  // Five seconds is well past the two-second delay, so only the overlay can be holding the first
  // tab back.
  Wait(5);
  EXPECT_EQ(TabsUp(), Tabs{}) << "nothing while the zoom tip stands";
  EXPECT_FALSE(pref::HintInfoPanelShown.Present());
  // The zoom tip closes: counting back on, then gone.
  AppController::IgnoreClicking(false);
  // The two seconds count from here. The waits of 1.9 and 0.2 bracket them: nothing at 1.9 s, the
  // tab at 2.1 s.
  world().Find("Hud/ZoomInfoPanel")->SetActive(false);
  Wait(1.9);
  EXPECT_EQ(TabsUp(), Tabs{});
  Wait(0.2);
  ASSERT_EQ(TabsUp(), Tabs{"PhotoHintPanel"}) << "two seconds after the scene is clear";
  EXPECT_EQ(pref::HintInfoPanelShown.Get(), 1) << "stored before the first tab, so it never starts again";
  EXPECT_TRUE(Ignoring()) << "taps on the picture are not wrong while a tab asks for attention";

  // The preview, free.
  const int stock = Stock();
  panel()->OnButtonClickScope();
  EXPECT_TRUE(world().Find("Hud/photoHintBG")) << "the preview shows";
  EXPECT_EQ(Stock(), stock) << "the tab's preview costs nothing";
  // Just over the one-second fade. Counting of wrong taps returns only when the tab is gone, not
  // at the press.
  Wait(1.05);
  EXPECT_EQ(TabsUp(), Tabs{}) << "its tab fades out in a second";
  EXPECT_FALSE(Ignoring());
  // The open preview has to be closed before the button can show a second one, which is then
  // charged.
  panel()->CloseLight();
  panel()->OnButtonClickScope();
  EXPECT_EQ(Stock(), stock - 1) << "a preview after the tab is paid for";
  panel()->CloseLight();

  // The hint, recharging three seconds only.
  Wait(5.8);
  // 1.05 + 5.8 = 6.85 s since the first preview, just short of the one-second fade plus six
  // seconds; the next wait brings it to 7.15 s, just past.
  EXPECT_EQ(TabsUp(), Tabs{});
  Wait(0.3);
  ASSERT_EQ(TabsUp(), Tabs{"HintPanel"}) << "six seconds after the preview's tab went";
  EXPECT_TRUE(Ignoring());
  panel()->Hits();
  EXPECT_EQ(Countdown(), "00:03") << "the tab's hint recharges for three seconds";
  // This wait and the next add up to 2.05 s from the hint, so the article's tab is timed from the
  // press and not from the end of the hint tab's fade.
  Wait(1.05);
  EXPECT_EQ(TabsUp(), Tabs{});

  // The article ends the tutorial.
  Wait(1);
  ASSERT_EQ(TabsUp(), Tabs{"WikiInfoPanel"}) << "two seconds after the hint";
  OpenArticle();
  // The finished state is stored at the press, while the tab is still fading, so leaving during
  // the fade does not lose it.
  EXPECT_EQ(pref::HintInfoPanelShown.Get(), 2);
  EXPECT_EQ(Completions(), 1) << "the tutorial-complete event";
  Wait(1.05);
  EXPECT_EQ(TabsUp(), Tabs{});
  // Longer than any delay between the steps, so a further tab would have had time to appear.
  Wait(20);
  EXPECT_EQ(TabsUp(), Tabs{}) << "nothing more comes";
}

TEST_F(HintTutorialTest, TheTutorialWaitsWhileAStoryOverlayIsOnScreen) {
  Enter(-1, {.overlay = R"(<object name="PresceneScriptCanvas"/>)"});
  // Time spent under the overlay does not count towards the delay: after these ten seconds the
  // tutorial still waits its full two.
  Wait(10);
  EXPECT_EQ(TabsUp(), Tabs{});
  world().Find("Hud/PresceneScriptCanvas")->SetActive(false);
  Wait(2.1);
  EXPECT_EQ(TabsUp(), Tabs{"PhotoHintPanel"});
}

TEST_F(HintTutorialTest, AStepThePlayerAlreadyTookIsSkipped) {
  {
    SCOPED_TRACE("a preview used before the scene was clear");
    Enter();
    // The preview is used at once, within the first two seconds. The tutorial takes that step as
    // done and shows the hint's tab at 2 s, without the six-second gap that follows a preview tab.
    panel()->OnButtonClickScope();
    panel()->CloseLight();
    Wait(2.1);
    EXPECT_EQ(TabsUp(), Tabs{"HintPanel"}) << "straight to the hint, two seconds after the scene is clear";
  }
  {
    SCOPED_TRACE("the hint used while the preview's tab showed");
    Enter();
    Wait(2.1);
    ASSERT_EQ(TabsUp(), Tabs{"PhotoHintPanel"});
    // The hint is used first and the preview second, so the hint step is already done when its
    // turn comes.
    panel()->Hits();
    panel()->OnButtonClickScope();
    panel()->CloseLight();
    // A skipped step keeps its place in time: the one-second fade and six-second gap pass by 7.15
    // s without a tab, and the article follows two seconds later, at about 9 s.
    Wait(1.05 + 6.1);
    EXPECT_EQ(TabsUp(), Tabs{}) << "no hint tab";
    Wait(2);
    EXPECT_EQ(TabsUp(), Tabs{"WikiInfoPanel"}) << "the article's tab two seconds after the hint step";
  }
}

TEST_F(HintTutorialTest, AStoredStateFromAnEarlierVisitHidesTheTutorialForGood) {
  // Zero is included because the presence of the key decides, not its value. State 1 is a tutorial
  // that was begun but not finished, and it does not resume either.
  for (const int stored : {0, 1, 2}) {
    SCOPED_TRACE(fmt::format("stored {}", stored));
    Enter(stored);
    EXPECT_EQ(world().Find("Hud/HintInfoPanel"), nullptr) << "hidden as the scene starts";
    const int stock = Stock();
    panel()->OnButtonClickScope();
    EXPECT_EQ(Stock(), stock - 1) << "no free preview";
    panel()->CloseLight();
    // Longer than the whole tutorial takes when each step is done at once, so a late tab would be
    // seen.
    Wait(30);
    EXPECT_EQ(TabsUp(), Tabs{});
    EXPECT_EQ(pref::HintInfoPanelShown.Get(), stored) << "nothing written";
    EXPECT_FALSE(Ignoring());
  }
}

TEST_F(HintTutorialTest, TheArticleOpenedEarlyEndsTheTutorialWithoutLeavingATabBehind) {
  struct Case {
    const char* what;
    bool previewTabUp;  // the article opens while the preview's tab fades out
  };
  for (const Case c : {Case{"before the first tab", false}, Case{"while the preview's tab fades out", true}}) {
    SCOPED_TRACE(c.what);
    Enter();
    if (c.previewTabUp) {
      Wait(2.1);
      panel()->OnButtonClickScope();
      panel()->CloseLight();
      // Halfway through the one-second fade. The article then ends the tutorial while a tab is
      // still on its way out, and that tab must finish hiding.
      Wait(0.5);
    }
    OpenArticle();
    panel()->BackButton(world().FindIncludingInactive("Hud/Wiki"));
    EXPECT_EQ(pref::HintInfoPanelShown.Get(), 2);
    // In the second case this is 1.6 s after the preview, so the fade is over. In the first case
    // the two-second delay is still running, and the longer wait below covers the moment its tab
    // would have come.
    Wait(1.1);
    EXPECT_EQ(TabsUp(), Tabs{}) << "a tab fading out goes on to hide";
    EXPECT_FALSE(Ignoring()) << "and counts taps again";
    Wait(20);
    EXPECT_EQ(TabsUp(), Tabs{}) << "the done tutorial shows no further tab";
    EXPECT_FALSE(Ignoring());
  }
}

TEST_F(HintTutorialTest, ATabWithoutAFadeIsHiddenAfterTheSameWait) {
  Enter(-1, {.previewFade = false});
  Wait(2.1);
  ASSERT_EQ(TabsUp(), Tabs{"PhotoHintPanel"});
  panel()->OnButtonClickScope();
  // The waits of 0.9 and 0.2 bracket one second, the time a fade takes, so a missing fade changes
  // the look of the step but not its timing.
  Wait(0.9);
  EXPECT_EQ(TabsUp(), Tabs{"PhotoHintPanel"});
  Wait(0.2);
  EXPECT_EQ(TabsUp(), Tabs{});
  EXPECT_FALSE(Ignoring());
}

// ---------------------------------------------------------------- played

// The events the analytics log of `dataDir` holds, one JSON line each.
std::string AnalyticsLog(const std::filesystem::path& dataDir) {
  // A file that cannot be opened reads as an empty string, so the caller's search for an event
  // then fails as it should.
  std::ifstream in(dataDir / "analytics.jsonl");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FirstPlayTips, ANewPhonePlayerMeetsBothTipsOnceAndStillPlaysToThreeStars) {
  testing_support::TempDir data;
  // Both runs share these arguments and the data directory. Only the first adds --fresh, so the
  // second finds what the first stored.
  const std::string args = "--fps 20 --scene northAmerica --device phone --data-dir '" + data.path().string() + "'";
  {
    // The driver lives in its own block, so the first game has ended before its analytics log is
    // read and the second game starts on the same data.
    eng::testing::GameDriver game("--fresh " + args);
    game.Send("wait 1");
    nlohmann::json dump = game.Dump();
    ASSERT_FALSE(dump.is_discarded());
    const nlohmann::json* gesture = eng::testing::FindObject(dump, "HUD/ZoomInfoPanel/Card/Pictures/Gesture");
    ASSERT_TRUE(gesture && (*gesture)["active"].get<bool>()) << "the zoom tip is up";
    EXPECT_EQ((*gesture)["picture"], "Images/UI/zoom_pinch") << "a phone is pinched";
    // Six taps in about 1.2 s. If taps were counted they would be wrong ones, and the black screen
    // checked below would come up.
    for (int i = 0; i < 6; ++i) {  // the sky, far from the tip and the first task
      game.Send("tap 1200 80");
      game.Send("wait 0.2");
    }
    EXPECT_FALSE((*eng::testing::FindObject(game.Dump(), "HUD/black"))["active"].get<bool>())
        << "no tap is wrong while the zoom tip shows";

    std::vector<std::string> readable;
    // The callback runs while a tip is up, with a dump of that moment. It records the tip's name
    // so that the later comparison proves the texts of each tip were measured, not just passed by.
    const std::vector<std::string> seen = eng::testing::PassFirstPlayTips(
        game, 60, [&readable](const std::string& tip, const nlohmann::json& shown) {
          const eng::testing::TextSizes sizes = eng::testing::SmallTexts(shown);
          EXPECT_TRUE(sizes.small.empty()) << tip << ":" << eng::testing::Joined(sizes.small);
          readable.push_back(tip);
        });
    EXPECT_EQ(seen, (std::vector<std::string>{"zoom", "PhotoHintPanel", "HintPanel", "WikiInfoPanel"}));
    EXPECT_EQ(readable, seen) << "each tip's texts were measured";
    dump = game.Dump();
    EXPECT_EQ(dump["prefs"].value("HintInfoPanelShown", 0), 2) << "the tutorial is done";
    // The default of 0 makes a missing entry fail, both here and for the tutorial state above.
    EXPECT_EQ(dump["prefs"].value("PreviewHint", 0), 3) << "the tutorial's preview was free";

    EXPECT_EQ(eng::testing::PlayFindScene(game), 7);
    eng::testing::ExpectWonWithThreeStarsAndMoveOn(game, game.last(), "northAmerica", kFirstLocation, true);
    EXPECT_EQ(game.Finish(), 0);
  }
  EXPECT_NE(AnalyticsLog(data.path()).find("tutorial_complete"), std::string::npos) << "the tutorial-complete event";

  eng::testing::GameDriver again(args);
  again.Send("wait 1");
  EXPECT_EQ(eng::testing::PassFirstPlayTips(again), std::vector<std::string>{}) << "no tip on the second visit";
  // Gives a tip that starts late the time to appear; the check before it only covers the start of
  // the visit.
  again.Send("wait 15");
  const nlohmann::json later = again.Dump();
  for (const char* tip : {"HUD/ZoomInfoPanel", "HUD/HintInfoPanel"}) {
    const nlohmann::json* o = eng::testing::FindObject(later, tip);
    // The tips must exist and be inactive: a mistyped path would otherwise pass as hidden.
    ASSERT_NE(o, nullptr) << tip;
    EXPECT_FALSE((*o)["active"].get<bool>()) << tip << " stays hidden";
  }
  EXPECT_EQ(again.Finish(), 0);
}

}  // namespace
}  // namespace game
