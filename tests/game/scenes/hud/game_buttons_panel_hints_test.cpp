// The hint half of the button panel: the recharge and its countdown, the
// lasso on a waited item and the scroll that brings it to the middle of the
// view, the preview and its stock, the suggest-dialog hook and the answer
// without one, the early end of a recharge, the scene kinds, and the faults
// of a scene that leave the buttons working.
#include "game/scenes/hud/game_buttons_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "tests/support/find_scene.h"
#include "tests/support/find_play.h"
#include "tests/support/game_driver.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using testing::Item;

// Records what the hint buttons ask of the suggest dialog.
class RecordingSuggestDialog : public eng::Component, public SuggestDialogApi {
  HA_COMPONENT(RecordingSuggestDialog)
 public:
  // In the order of the calls, so a test can check both which dialog was asked for and that it was
  // asked for once.
  std::vector<DialogType> opened;
  void OpenDialog(DialogType type) override { opened.push_back(type); }
};

// Stand-ins for the controllers of the scene kinds still to come.
class FakePuzzle : public eng::Component, public PuzzleHintApi {
  HA_COMPONENT(FakePuzzle)
 public:
  // Filled by the test after the scene is open, because the tiles are objects of that scene.
  ItemList tiles;
  std::vector<int> placed;
  const ItemList& PuzzleTiles() const override { return tiles; }
  void TilePlacedByHint(int index) override { placed.push_back(index); }
};
class FakePair : public eng::Component, public PairHintApi {
  HA_COMPONENT(FakePair)
 public:
  ItemList items;
  eng::GameObject* SelectedItem() const override { return nullptr; }
  const ItemList& PairHintItems() const override { return items; }
};
class FakeDifference : public eng::Component, public DifferenceHintApi {
  HA_COMPONENT(FakeDifference)
 public:
  int hints = 0;
  // More than 0, so the hint button finds something left to point at.
  int DifferencesLeft() const override { return 2; }
  void DifferenceHint() override { ++hints; }
  void SetMoving(bool) override {}
};

// Records what the hint buttons ask of the first-play tips.
class RecordingTips : public eng::Component, public HintTutorialApi {
  HA_COMPONENT(RecordingTips)
 public:
  std::vector<std::string> calls;
  // The wait is written in its shortest form, so a wait of 0 reads "close HintPanel 0" in the
  // expectations.
  void CloseTabHelper(const std::string& tab, float wait) override { calls.push_back(fmt::format("close {} {}", tab, wait)); }
  void ShowWikiInfo() override { calls.push_back("wiki"); }
};

// The first location's shape in small: a 2560 x 1440 picture in a scroll
// view over a 1280 x 720 screen, its items anchored at the picture's
// top-left corner as the authoring step places them, the word panel, and
// the button panel with the hint button, its countdown, the preview
// counter and the overlay.
struct SceneOptions {
  // False leaves the countdown object out of the scene altogether, which is one of the faults
  // tested further down.
  bool timer = true;
  std::string lasso = "templates/hint_lasso";
  // Pasted as it is into the GameController object, so a test picks the scene kind by passing
  // another component here, or none with an empty string.
  std::string controller = R"(<component type="GameLogicFind" initOnStart="false" TextPanel="Hud/TextPanel"
                   scope="Hud/GuiPanel/Preview/Count"/>)";
  bool dialog = false;
  std::string tipsTab;  // "HintInfoTab" or "PhotoHintInfoTab" on screen, with the tips
};

class HintsTest : public testing::FindSceneTest {
 protected:
  void SetUp() override {
    FindSceneTest::SetUp();
    for (auto* registry : {&eng::ComponentRegistry::Get()}) {
      registry->Register<RecordingSuggestDialog>();
      registry->Register<FakePuzzle>();
      registry->Register<FakePair>();
      registry->Register<FakeDifference>();
      registry->Register<RecordingTips>();
    }
    files["templates/hint_lasso"] = R"(<template><object name="Ring" size="128 128">
        <component type="Image" raycastTarget="false"/></object></template>)";
    // Answers for the one key the recharge asks and reports no value for others. It reads
    // `remoteTimeout` when it is called, so a test can change the member between two scenes.
    AppController::remoteValueForTests = [this](const std::string& key) -> std::optional<std::string> {
      if (key == "HintTimeout") return remoteTimeout;
      return std::nullopt;
    };
  }
  void TearDown() override {
    // The hook is static and holds a pointer to this fixture, so it has to be cleared before the
    // fixture goes away.
    AppController::remoteValueForTests = nullptr;
    FindSceneTest::TearDown();
  }

  // An item of the picture: 64 x 64 with its top-left corner at (x, -y) from
  // the picture's top-left corner.
  static std::string PictureItem(const std::string& name, float x, float y) {
    // The y offset is negated because the item hangs from the picture's top edge while the
    // layout's y axis points up. An item given at (300, 300) has its centre 332 units from the
    // left and from the top.
    return fmt::format(R"(<object name="{0}" anchors="0 1 0 1" pivot="0 1" pos="{1} {2}" size="64 64">
        <component type="Image" picture="Images/Items/{0}"/>
        <component type="Button" interactable="false" onClick="PickItem.Pick"/>
        <component type="CanvasGroup" blocksRaycasts="false"/>
        <component type="PickItem"/>
      </object>)",
                       name, x, -y);
  }

  // Fills the scene text from the options, loads it and hands the items to the find controller. It
  // can be called again within a test, which then continues in a freshly loaded scene while the
  // player's settings stay.
  void OpenScene(const std::string& items, const SceneOptions& o = {}) {
    // The countdown starts inactive, so TimerShown() gives "(hidden)" until a press starts the
    // recharge.
    const std::string timer = o.timer ? R"(<object name="timer" active="false"><component type="Text"/></object>)" : "";
    const std::string xml = fmt::format(R"(<scene>
      <object name="Main Camera" tag="MainCamera"><component type="Camera"/></object>
      <object name="LevelCanvas" anchors="0 0 0 0" pivot="0 0" size="1280 720">
        <component type="Canvas"/>
        <component type="CanvasScaler" uiScaleMode="constantPixelSize" scaleFactor="1"/>
        <object name="Scroll View" anchors="0 0 1 1" size="0 0">
          <component type="ScrollRect" content="LevelCanvas/Scroll View/Viewport/LevelPanel"
                     viewport="LevelCanvas/Scroll View/Viewport" movementType="clamped" inertia="false"/>
          <object name="Viewport" anchors="0 0 1 1" size="0 0">
            <object name="LevelPanel" size="2560 1440">
              <object name="Items" anchors="0 0 1 1" size="0 0">{0}</object>
            </object>
          </object>
        </object>
      </object>
      <object name="Hud" anchors="0 0 0 0" pivot="0 0" size="1280 720">
        <component type="Canvas" sortingOrder="1"/>
        <object name="TextPanel" anchors="0 0 0 0" pivot="0.5 0" pos="400 0" size="400 80">
          <component type="Text" enabled="false"/>
          <component type="TextPanelWorker" TextTemplate="templates/task"/>
        </object>
        <object name="GuiPanel" anchors="0 0 1 0" pivot="0.5 0" size="0 110">
          <component type="GameButtonsPanel" photoHintBG="Hud/photoHintBG" _btnHint="Hud/GuiPanel/Hint/Icon"
                     hintImage="Hud/GuiPanel/Hint/Blocked" lassoTemplate="{1}"/>
          <object name="Hint"><object name="Icon"><component type="Image"/></object>
            <object name="Blocked"><component type="Image"/></object>{2}</object>
          <object name="Preview"><component type="Image"/><object name="Count"><component type="Text"/></object></object>
        </object>
        <object name="photoHintBG" anchors="0 0 1 1" size="0 0" active="false">
          <object name="Frame"/>
          <object name="Picture"><component type="Image"/></object>
        </object>
        {3}{5}
      </object>
      <object name="GameController">{4}</object>
    </scene>)",
                                        items, o.lasso, timer,
                                        o.dialog ? R"(<object name="Dialog"><component type="RecordingSuggestDialog"/></object>)" : "",
                                        o.controller,
                                        o.tipsTab.empty() ? "" : fmt::format(R"(<object name="Tips"><component type="RecordingTips"/>
                                          <object name="{}"/></object>)", o.tipsTab));
    // The text goes into the fixture's file table under the name that loading scene 2 reads, so it
    // has to be stored before the load.
    files["scenes/2"] = xml;
    ASSERT_TRUE(world().scenes().LoadSceneNow(2));
    Step();
    // The default controller is told not to initialise itself on start, because its item lists are
    // filled here from the objects just loaded. The lists must be set before InitGameLogicFind.
    // With another kind of controller find() gives null and this step is left out.
    if (GameLogicFind* logic = find()) {
      logic->allActiveItems = PictureItems();
      logic->firstElements = logic->allActiveItems;
      logic->InitGameLogicFind();
    }
    ASSERT_NE(buttons(), nullptr);
  }
  // One item alone, at (x, y) from the picture's top-left corner.
  void OpenWithOneItem(float x = 1200, float y = 700, const SceneOptions& o = {}) {
    OpenScene(PictureItem("fox", x, y), o);
  }

  ItemList PictureItems() {
    ItemList out;
    eng::GameObject* items = world().FindIncludingInactive("LevelCanvas/Scroll View/Viewport/LevelPanel/Items");
    // The items come in the order in which they were written in the scene, which the puzzle test
    // relies on for its tile index. Without the Items object the list is empty.
    for (size_t i = 0; items && i < items->childCount(); ++i) out.push_back(items->GetChild(i));
    return out;
  }
  GameButtonsPanel* buttons() { return GameButtonsPanel::Instance(); }
  eng::GameObject* pictureItem(const std::string& name) {
    return world().FindIncludingInactive("LevelCanvas/Scroll View/Viewport/LevelPanel/Items/" + name);
  }
  // Find passes over inactive objects, so null means that no lasso is showing. The same holds for
  // the checks of the preview overlay, which exists from the start but inactive.
  eng::GameObject* lasso() { return world().Find("HintLasso"); }
  eng::Text* timer() {
    eng::GameObject* o = world().FindIncludingInactive("Hud/GuiPanel/Hint/timer");
    return o ? o->GetComponent<eng::Text>() : nullptr;
  }
  // A missing countdown and an inactive one both read "(hidden)", which cannot be mistaken for a
  // countdown standing at "00:00".
  std::string TimerShown() {
    eng::Text* t = timer();
    return t && t->gameObject()->activeInHierarchy() ? t->text() : "(hidden)";
  }
  std::string Counter() { return world().Find("Hud/GuiPanel/Preview/Count")->GetComponent<eng::Text>()->text(); }
  eng::ScrollRect* scroll() { return world().Find("LevelCanvas/Scroll View")->GetComponent<eng::ScrollRect>(); }
  RecordingSuggestDialog* dialog() {
    eng::GameObject* o = world().Find("Hud/Dialog");
    return o ? o->GetComponent<RecordingSuggestDialog>() : nullptr;
  }
  int Stock() { return app()->lumoPlayer().FeaturePreviewHint(); }
  // The ready and the blocked look are two images that swap by their alpha, 1 for the one that
  // shows and 0 for the other, so the tests compare alpha and not the active state.
  float Alpha(const char* path) { return world().Find(path)->GetComponent<eng::UiImage>()->color.a; }
  // The midpoint of two opposite corners, which does not depend on the pivot. The canvases are
  // overlays, so it is a point in screen pixels, and the lasso and its item can be compared
  // although their parents differ.
  static eng::Vec2 Centre(const eng::GameObject* o) {
    eng::Vec3 c[4];
    o->rect().GetWorldCorners(c);
    return ((c[0] + c[2]) * 0.5f).xy();
  }
  int Count(const char* sound) {
    return static_cast<int>(std::count(sounds()->played.begin(), sounds()->played.end(), sound));
  }

  // The usual wait in seconds, as the text a remote value arrives in. Tests change it before
  // opening a scene.
  std::string remoteTimeout = "30";
};

// ---------------------------------------------------------------- recharge

TEST(HintRecharge, TheFirstRuleThatAppliesGivesTheSeconds) {
  struct Case {
    const char* why;
    RechargeRules rules;
    int seconds;
  };
  // The tips' tab gives 3 s, then a fast hint 4 s; both come before the debug build's 5 s and the
  // bonus day's 15 s. Otherwise the remote text counts if it is a plain number of at most four
  // digits, 0 included, and 30 s applies if it is not. Cases that leave `dayEnded` out have no
  // bonus day.
  const Case cases[] = {
      {"fast hint", {.fastHint = true, .remoteTimeout = "30"}, 4},
      {"fast hint wins over the debug build and the bonus day",
       {.fastHint = true, .debugBuild = true, .dayEnded = false, .remoteTimeout = "30"}, 4},
      {"debug build", {.debugBuild = true, .remoteTimeout = "30"}, 5},
      {"the remote value", {.remoteTimeout = "30"}, 30},
      {"a longer remote value", {.remoteTimeout = "120"}, 120},
      {"not a number", {.remoteTimeout = "abc"}, 30},
      {"empty", {.remoteTimeout = ""}, 30},
      {"a number with trailing text", {.remoteTimeout = "12s"}, 30},
      {"negative", {.remoteTimeout = "-5"}, 30},
      {"more than four digits show", {.remoteTimeout = "100000"}, 30},
      {"zero", {.remoteTimeout = "0"}, 0},
      {"the bonus day halves the wait", {.dayEnded = false, .remoteTimeout = "30"}, 15},
      {"the bonus day ignores the remote value", {.dayEnded = false, .remoteTimeout = "abc"}, 15},
      {"the tips' hint tab beats everything",
       {.fastHint = true, .debugBuild = true, .dayEnded = false, .remoteTimeout = "120", .tutorialTab = true}, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HintRechargeSeconds(c.rules), c.seconds) << c.why << ": remote '" << c.rules.remoteTimeout << "'";
}

TEST(HintRecharge, TheCountdownShowsSecondsAsFourDigits) {
  // The number of seconds is padded to four digits and split in the middle. So 120 s reads
  // "01:20", not two minutes, and 9999 is the largest value that fits. A negative value is shown
  // as zero.
  const std::pair<int, const char*> cases[] = {{0, "00:00"},   {4, "00:04"},   {15, "00:15"},
                                               {120, "01:20"}, {9999, "99:99"}, {-1, "00:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(CountdownText(seconds), text) << seconds << " s";
}

TEST_F(HintsTest, ThePressStartsTheRechargeTheRemoteValueAsks) {
  const std::pair<const char*, const char*> cases[] = {{"120", "01:20"}, {"abc", "00:30"}, {"7", "00:07"}};
  for (const auto& [remote, shown] : cases) {
    SCOPED_TRACE(remote);
    // Set before the scene is opened. Each round loads the scene anew, so the recharge of the
    // round before does not block the press.
    remoteTimeout = remote;
    OpenWithOneItem();
    buttons()->Hits();
    EXPECT_TRUE(buttons()->useHints);
    EXPECT_EQ(TimerShown(), shown);
  }
}

TEST_F(HintsTest, TheCountdownRunsDownAndReleasesTheButtonOneSecondAfterZero) {
  // The fast hint shortens the recharge to 4 s, so the whole countdown can be watched. The button
  // is freed one second after "00:00" appears, 5 s after the press.
  app()->lumoPlayer().SetFeatureFastHint(true);
  OpenWithOneItem();
  buttons()->Hits();
  EXPECT_EQ(TimerShown(), "00:04");
  EXPECT_EQ(Alpha("Hud/GuiPanel/Hint/Blocked"), 1) << "the blocked look";
  EXPECT_EQ(Alpha("Hud/GuiPanel/Hint/Icon"), 0);
  EXPECT_EQ(buttons()->countHint, 1);
  // The extra 0.02 s puts this and the later checks just past a full second, so they do not depend
  // on which frame the countdown changes in.
  Wait(1.02);
  EXPECT_EQ(TimerShown(), "00:03");
  Wait(3);
  EXPECT_EQ(TimerShown(), "00:00") << "4 s after the press";
  EXPECT_TRUE(buttons()->useHints) << "still blocked at zero";
  Wait(1);
  EXPECT_EQ(TimerShown(), "(hidden)") << "5 s after the press";
  EXPECT_FALSE(buttons()->useHints);
  EXPECT_EQ(Alpha("Hud/GuiPanel/Hint/Blocked"), 0);
  EXPECT_EQ(Alpha("Hud/GuiPanel/Hint/Icon"), 1);
  buttons()->Hits();
  EXPECT_EQ(buttons()->countHint, 2) << "ready again";
}

TEST_F(HintsTest, APressWhileRechargingOffersTheVideoAndStartsNoSecondCountdown) {
  SceneOptions o;
  o.dialog = true;
  OpenWithOneItem(1200, 700, o);
  buttons()->Hits();
  // Two full seconds have passed, so 30 has become 28. After one more second it must read 27: a
  // restarted countdown would show a higher value, and a second one running beside it could take
  // off more than one.
  Wait(2.02);
  ASSERT_EQ(TimerShown(), "00:28");
  buttons()->Hits();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->opened, std::vector{SuggestDialogApi::DialogType::FastHint});
  EXPECT_EQ(buttons()->countHint, 1);
  EXPECT_EQ(Count("hint"), 1) << "no second hint";
  Wait(1);
  EXPECT_EQ(TimerShown(), "00:27") << "one countdown, one second further";
}

TEST_F(HintsTest, DuringTheBonusDayAPressWhileRechargingOnlyPulsesTheCountdown) {
  // After this call the bonus counts as running, as the countdown from 15 instead of 30 shows.
  app()->SetIsDayEndedForHintBonus();
  SceneOptions o;
  o.dialog = true;
  OpenWithOneItem(1200, 700, o);
  buttons()->Hits();
  EXPECT_EQ(TimerShown(), "00:15");
  buttons()->Hits();
  EXPECT_TRUE(dialog()->opened.empty()) << "the bonus is running already";
  // The pulse is caught while the text is enlarged. Half a second later the scale has to be
  // exactly 1 again, so that repeated presses do not leave the text larger and larger.
  Wait(0.2);
  EXPECT_GT(timer()->rect().localScale().x, 1.05f) << "the countdown pulses";
  EXPECT_EQ(Count("click"), 1);
  Wait(0.5);
  EXPECT_FLOAT_EQ(timer()->rect().localScale().x, 1) << "and settles";
}

TEST_F(HintsTest, WithoutASuggestDialogAPressWhileRechargingStillAnswers) {
  OpenWithOneItem();
  buttons()->Hits();
  // The second press falls into the recharge. With no dialog to open it is still answered, but it
  // counts no hint, so `countHint` stays at 1.
  buttons()->Hits();
  EXPECT_EQ(Count("click"), 1) << "a sound";
  Wait(0.2);
  EXPECT_GT(timer()->rect().localScale().x, 1.05f) << "and the countdown pulses";
  EXPECT_EQ(buttons()->countHint, 1);
}

TEST_F(HintsTest, TheEarlyEndHidesTheCountdownAndReadiesTheButton) {
  OpenWithOneItem();
  buttons()->Hits();
  Wait(0.5);
  buttons()->EndRechargeNow();
  EXPECT_EQ(TimerShown(), "(hidden)");
  EXPECT_FALSE(buttons()->useHints);
  EXPECT_EQ(Alpha("Hud/GuiPanel/Hint/Blocked"), 0);
  EXPECT_EQ(Alpha("Hud/GuiPanel/Hint/Icon"), 1);
  // Longer than one tick of the countdown, so a routine that was still running would have had time
  // to show the text again.
  Wait(1.5);
  EXPECT_EQ(TimerShown(), "(hidden)") << "the countdown's routine is stopped, not only hidden";
  EXPECT_FALSE(buttons()->useHints);
  // Now 3.2 s after the press. Ending the recharge early does not cut short the lasso, which has
  // its own 3 s.
  Wait(1.2);
  EXPECT_EQ(lasso(), nullptr) << "the lasso still goes after its 3 s";
  buttons()->Hits();
  EXPECT_EQ(buttons()->countHint, 2);
  EXPECT_EQ(TimerShown(), "00:30");
}

TEST_F(HintsTest, TheTipsHintTabRechargesInThreeSecondsAndMovesTheTipsOn) {
  // The fast hint alone would give 4 s, so a reading of 3 shows that the tips' tab goes first.
  app()->lumoPlayer().SetFeatureFastHint(true);
  SceneOptions o;
  o.tipsTab = "HintInfoTab";
  OpenWithOneItem(1200, 700, o);
  buttons()->Hits();
  EXPECT_EQ(TimerShown(), "00:03") << "3 s whatever else the rules say";
  // The order matters: the hint tab is closed before the next tip is shown, both in the course of
  // the press.
  EXPECT_EQ(world().Find("Hud/Tips")->GetComponent<RecordingTips>()->calls,
            (std::vector<std::string>{"close HintPanel 0", "wiki"}));
}

TEST_F(HintsTest, TheTipsPhotoTabGivesAFreePreview) {
  // With nothing in stock an ordinary press would offer the video instead. The preview is shown
  // all the same, is counted in `countScope`, and leaves the stock at 0 and not below it.
  app()->lumoPlayer().SetFeaturePreviewHint(0);
  SceneOptions o;
  o.tipsTab = "PhotoHintInfoTab";
  OpenWithOneItem(1200, 700, o);
  buttons()->OnButtonClickScope();
  EXPECT_NE(world().Find("Hud/photoHintBG"), nullptr) << "shown with no stock";
  EXPECT_EQ(buttons()->countScope, 1);
  EXPECT_EQ(Stock(), 0);
  EXPECT_EQ(world().Find("Hud/Tips")->GetComponent<RecordingTips>()->calls,
            std::vector<std::string>{"close PhotoHintPanel 0"});
}

// ---------------------------------------------------------------- lasso

TEST_F(HintsTest, TheLassoLandsOnAWaitedItemAndFollowsThePicture) {
  OpenScene(PictureItem("fox", 300, 300) + PictureItem("owl", 1800, 1000) + PictureItem("cup", 900, 200));
  // Of the three items the task asks for one. Which one is left open, so the test takes it from
  // the controller instead of naming it.
  ASSERT_EQ(find()->WaitedItems().size(), 1u);
  eng::GameObject* waited = find()->WaitedItems()[0].get();
  buttons()->Hits();
  ASSERT_NE(lasso(), nullptr);
  // The item's parent is Items, and the parent of that is LevelPanel, the scroll view's content.
  // As the last child there, the lasso is drawn over its siblings.
  EXPECT_EQ(lasso()->parent(), waited->parent()->parent()) << "in the picture's content, so it scrolls and zooms with it";
  EXPECT_EQ(lasso()->GetSiblingIndex(), lasso()->parent()->childCount() - 1) << "over the foreground shapes";
  EXPECT_EQ(buttons()->hintObj.get(), waited);
  EXPECT_EQ(waited->GetComponent<PickItem>()->lassoGO.get(), lasso());
  EXPECT_GE(lasso()->rect().size().x, 64 * 1.5f) << "around the item, not on it";
  // The waits add up, so the checks come 1, 31 and 92 frames after the press: at the start of the
  // scroll, in its course and after it. At about 1.5 s the lasso is still within its 3 s.
  for (int frames : {1, 30, 61}) {
    Wait(frames / 60.0);
    const eng::Vec2 at = Centre(lasso()), want = Centre(waited);
    EXPECT_NEAR(at.x, want.x, 0.5f) << "while the picture scrolls, frame " << frames;
    EXPECT_NEAR(at.y, want.y, 0.5f) << "while the picture scrolls, frame " << frames;
  }
  scroll()->SetNormalizedPosition({0, 0});
  Step();
  EXPECT_NEAR(Centre(lasso()).x, Centre(waited).x, 0.5f) << "after the player scrolls";
  EXPECT_NEAR(Centre(lasso()).y, Centre(waited).y, 0.5f);
  eng::Screen::Set(1600, 900, 96);
  // Two frames let the canvas and then the layout take up the new screen size before the centres
  // are compared.
  Step();
  Step();
  EXPECT_NEAR(Centre(lasso()).x, Centre(waited).x, 0.5f) << "after the screen changed size";
  EXPECT_NEAR(Centre(lasso()).y, Centre(waited).y, 0.5f);
}

TEST_F(HintsTest, TheLassoGoesAfterThreeSecondsOrWhenItsItemIsFound) {
  OpenWithOneItem();
  buttons()->Hits();
  Wait(2.9);
  ASSERT_NE(lasso(), nullptr);
  Wait(0.2);
  EXPECT_EQ(lasso(), nullptr) << "3 s after the press";
  EXPECT_EQ(pictureItem("fox")->GetComponent<PickItem>()->lassoGO.get(), nullptr);

  // A fresh scene for the second way a lasso ends. The item is picked after 0.5 s, long before the
  // 3 s are over, so it must be the pick that removes the lasso.
  OpenWithOneItem();
  buttons()->Hits();
  Wait(0.5);
  pictureItem("fox")->GetComponent<PickItem>()->Pick();
  Step();
  Step();
  EXPECT_EQ(lasso(), nullptr) << "the found item takes its lasso with it";
}

// ---------------------------------------------------------------- scrolling

TEST_F(HintsTest, TheHintBringsTheItemToTheMiddleOfTheViewAtEveryZoom) {
  struct Case {
    float zoom, x, y;
  };
  // The items are far enough from the edges to be centred. At zoom 1 the view's centre can reach
  // 640 to 1920 across and 360 to 1080 down the picture, and the item at (1800, 1000) has its
  // centre at (1832, 1032). At zoom 2 the range is wider.
  const Case cases[] = {{1, 1800, 1000}, {1, 700, 400}, {2, 1500, 900}, {2, 600, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << ", item at " << c.x << " " << c.y);
    OpenWithOneItem(c.x, c.y);
    // The zoom is written straight to the scaler, as this scene has no zoom component, and a frame
    // passes so that the layout follows before the hint works out its target.
    world().Find("LevelCanvas")->GetComponent<eng::CanvasScaler>()->scaleFactor = c.zoom;
    Step();
    buttons()->Hits();
    // Long enough for the scroll to finish. The item then has to sit at the middle of the 1280 x
    // 720 screen, whatever the zoom.
    Wait(1.1);
    const eng::Vec2 at = Centre(pictureItem("fox"));
    EXPECT_NEAR(at.x, 640, 1) << "screen x of the item";
    EXPECT_NEAR(at.y, 360, 1) << "screen y of the item";
  }
}

TEST(HintScroll, TheTargetCentresTheItemAndStopsAtThePicturesEdges) {
  const eng::Rect view{0, 0, 1280, 720}, content{0, -720, 2560, 1440};
  struct Case {
    eng::Vec2 target, want;
  };
  // The scrollable range is 2560 - 1280 = 1280 across and 1440 - 720 = 720 up. The target (1280,
  // 0) gives (1280 - 640) / 1280 = 0.5 and (0 - 360 + 720) / 720 = 0.5. For (10, 700) the results
  // are about -0.49 and 1.47, which are held to 0 and 1.
  const Case cases[] = {
      {{1280, 0}, {0.5f, 0.5f}},      // the picture's middle
      {{640, 360}, {0, 1}},           // the top-left view as it is
      {{10, 700}, {0, 1}},            // at the corner: as far as it goes
      {{2500, -700}, {1, 0}},         // the far corner
      {{1920, -360}, {1, 0}},         // the bottom-right view
  };
  for (const Case& c : cases) {
    const eng::Vec2 got = CentringScrollPosition(view, content, c.target);
    EXPECT_NEAR(got.x, c.want.x, 1e-4f) << "target " << c.target.x << " " << c.target.y;
    EXPECT_NEAR(got.y, c.want.y, 1e-4f) << "target " << c.target.x << " " << c.target.y;
  }
  // With content as large as the view the range is 0 in both directions. The result is then 0
  // instead of a division by that range.
  EXPECT_EQ(CentringScrollPosition(view, view, {100, 100}), (eng::Vec2{0, 0})) << "nothing to scroll";
}

TEST(HintScroll, APanoramaPanelMovesOppositeTheObjectWithinItsOffsetTheShortWayRound) {
  struct Case {
    eng::Vec2 object;  // from the view's centre
    float offset, period;
    eng::Vec2 panel, want;
    const char* what;
  };
  // The target is the panel's place minus the object's, with y held within plus or minus `offset`:
  // from (500, -100) the object (-120, 150) gives x 620 and y -250, cut to -200. A distance of
  // more than half a period goes the other way: 2000 - 3840 = -1840, so the panel moves by 1840. A
  // period of 0 means no seam.
  const Case cases[] = {
      {{300, -500}, 200, 0, {}, {-300, 200}, "below the limit"},
      {{300, 500}, 200, 0, {}, {-300, -200}, "above the limit"},
      {{-120, 150}, 200, 0, {}, {120, -150}, "within the limit"},
      {{-120, 150}, 200, 0, {500, -100}, {620, -200}, "from where the panel stands"},
      {{2000, 0}, 200, 3840, {}, {1840, 0}, "past half a period: round the seam"},
      {{-3000, 0}, 200, 3840, {100, 0}, {-740, 0}, "the other way round"},
      {{1000, 0}, 200, 3840, {}, {-1000, 0}, "near: straight on"},
  };
  for (const Case& c : cases) {
    const eng::Vec2 got = PanoramaPanelTarget(c.object, c.offset, c.period, c.panel);
    EXPECT_EQ(got, c.want) << c.what << ": expected " << c.want.x << " " << c.want.y << ", got " << got.x << " "
                           << got.y;
  }
}

// ---------------------------------------------------------------- preview

TEST(HintPreview, PicturesFillTheOverlaysBoxKeepingTheirShape) {
  EXPECT_EQ(PreviewPictureSize({64, 64}, 340), (eng::Vec2{340, 340}));
  // The longer side is scaled to the box and the shorter one follows: 340 / 200 = 1.7, and 50 *
  // 1.7 = 85.
  EXPECT_EQ(PreviewPictureSize({50, 200}, 340), (eng::Vec2{85, 340}));
  EXPECT_EQ(PreviewPictureSize({0, 0}, 340), (eng::Vec2{340, 340})) << "no picture size: the box";
}

TEST_F(HintsTest, APreviewShowsTheTasksItemAndTakesOneFromTheStock) {
  OpenWithOneItem();
  // The stock of a player with nothing saved yet. The figures below count down from it.
  ASSERT_EQ(Stock(), 3);
  buttons()->OnButtonClickScope();
  EXPECT_EQ(Stock(), 2) << "the store keeps the stock";
  // Read from the preference store itself, not through the player object, so the new stock is
  // known to have been written and not just kept in memory.
  EXPECT_EQ(store.GetInt("PreviewHint", -1), 2);
  EXPECT_EQ(Counter(), "2");
  EXPECT_EQ(buttons()->countScope, 1);
  eng::GameObject* overlay = world().Find("Hud/photoHintBG");
  ASSERT_NE(overlay, nullptr) << "the overlay shows";
  EXPECT_EQ(overlay->Find("Picture")->GetComponent<eng::UiImage>()->pictureName(), "Images/Items/fox");
  buttons()->CloseLight();
  EXPECT_EQ(world().Find("Hud/photoHintBG"), nullptr) << "a tap closes it";
}

TEST_F(HintsTest, AnEmptyStockOffersTheVideo) {
  // Set before the scene opens, so the counter and the button start with an empty stock.
  app()->lumoPlayer().SetFeaturePreviewHint(0);
  SceneOptions o;
  o.dialog = true;
  OpenWithOneItem(1200, 700, o);
  buttons()->OnButtonClickScope();
  EXPECT_EQ(dialog()->opened, std::vector{SuggestDialogApi::DialogType::PreviewHint});
  EXPECT_EQ(world().Find("Hud/photoHintBG"), nullptr);
  EXPECT_EQ(buttons()->countScope, 0);
  EXPECT_EQ(Stock(), 0);
}

TEST_F(HintsTest, WithoutASuggestDialogAnEmptyStockAnswersWithTheEmptyCounterAndASound) {
  app()->lumoPlayer().SetFeaturePreviewHint(0);
  OpenWithOneItem();
  buttons()->OnButtonClickScope();
  EXPECT_EQ(Counter(), GUIHelper::GetScopeString(0));
  EXPECT_EQ(Count("click"), 1);
  EXPECT_EQ(world().Find("Hud/photoHintBG"), nullptr);
  EXPECT_TRUE(log.Contains("FeaturePreviewHint == 0")) << log.Joined();
  EXPECT_LT(world().Find("Hud/GuiPanel/Preview")->GetComponent<eng::UiImage>()->color.r, 0.6f) << "the badge is greyed";
  // A highlighted word pressed with nothing left is no free preview either.
  buttons()->LightItem();
  buttons()->textItemClick("fox");
  EXPECT_EQ(world().Find("Hud/photoHintBG"), nullptr);
  EXPECT_EQ(buttons()->countScope, 0);
  EXPECT_EQ(Stock(), 0);
}

TEST_F(HintsTest, HighlightedWordsPreviewTheirItemAndAPickDarkensThem) {
  OpenWithOneItem();
  buttons()->LightItem();
  TaskObjectScript* task = panel()->GetElementWithName("fox", false);
  ASSERT_NE(task, nullptr);
  EXPECT_TRUE(task->IsHighlighted());
  // Pressing the highlighted word reaches the same preview as the button and costs one from the
  // stock, 3 to 2.
  task->TaskTextPressed();
  EXPECT_NE(world().Find("Hud/photoHintBG"), nullptr);
  EXPECT_EQ(Stock(), 2);
  // Ends both parts of the state together: the word loses its highlight and the open overlay is
  // closed.
  buttons()->removeWordsHighlightingIfNeeded();
  EXPECT_FALSE(task->IsHighlighted());
  EXPECT_EQ(world().Find("Hud/photoHintBG"), nullptr);
  buttons()->LightItem();
  pictureItem("fox")->GetComponent<PickItem>()->Pick();
  EXPECT_FALSE(buttons()->lightItem) << "a found item ends the highlighting";
}

TEST_F(HintsTest, APreviewOfAnItemNotAskedForCostsNothing) {
  OpenWithOneItem();
  // There is no owl in this scene, so the name matches no task. The press has to end before
  // anything is taken from the stock or counted.
  buttons()->textItemClick("owl");
  EXPECT_EQ(Stock(), 3);
  EXPECT_EQ(buttons()->countScope, 0);
  EXPECT_EQ(world().Find("Hud/photoHintBG"), nullptr);
}

// ---------------------------------------------------------------- kinds

TEST_F(HintsTest, TheSceneKindComesFromTheControllerOnGameController) {
  struct Case {
    const char* controller;
    HintsType kind;
  };
  const Case cases[] = {
      {R"(<component type="GameLogicFind" initOnStart="false"/>)", HintsType::find},
      {R"(<component type="FakePuzzle"/>)", HintsType::puzzle},
      {R"(<component type="FakePair"/>)", HintsType::findpair},
      {R"(<component type="FakeDifference"/>)", HintsType::difference},
      {"", HintsType::other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controller);
    SceneOptions o;
    o.controller = c.controller;
    OpenWithOneItem(1200, 700, o);
    EXPECT_EQ(buttons()->hintsType, c.kind);
  }
  // A second scene file that holds the panel and nothing else, for the case that the
  // GameController object itself is absent.
  files["scenes/3"] = R"(<scene><object name="GuiPanel"><component type="GameButtonsPanel"/></object></scene>)";
  ASSERT_TRUE(world().scenes().LoadSceneNow(3));
  Step();
  EXPECT_EQ(buttons()->hintsType, HintsType::other) << "no GameController";
  buttons()->Hits();
  EXPECT_FALSE(buttons()->useHints) << "nothing to hint; the button stays ready";
  EXPECT_TRUE(log.Contains("Hint for Transiton scene")) << log.Joined();
}

TEST_F(HintsTest, TheDifferenceSceneDrawsItsOwnHint) {
  SceneOptions o;
  o.controller = R"(<component type="FakeDifference"/>)";
  OpenWithOneItem(1200, 700, o);
  buttons()->Hits();
  // The scene's own controller is asked once and the recharge starts as usual, but no lasso is
  // made, because the difference scene does its own drawing.
  EXPECT_EQ(world().Find("GameController")->GetComponent<FakeDifference>()->hints, 1);
  EXPECT_TRUE(buttons()->useHints);
  EXPECT_EQ(lasso(), nullptr);
}

TEST_F(HintsTest, ThePuzzleHintTurnsATurnedTileForwardIntoPlace) {
  SceneOptions o;
  o.controller = R"(<component type="FakePuzzle"/>)";
  OpenScene(PictureItem("1", 100, 100) + PictureItem("2", 300, 100), o);
  auto* puzzle = world().Find("GameController")->GetComponent<FakePuzzle>();
  puzzle->tiles = PictureItems();
  // One tile is turned and the other stands straight, so there is a single tile the hint can
  // choose.
  puzzle->tiles[1]->rect().SetLocalRotation(270);
  buttons()->Hits();
  Wait(2);
  // Turning forward from 270 leads through 360, which has to end as exactly 0 and not as 360 or
  // something close to it. The controller is told which tile was placed once it is in position.
  EXPECT_EQ(puzzle->tiles[1]->rect().localRotation(), 0);
  EXPECT_EQ(puzzle->placed, std::vector<int>{1}) << "tile \"2\" is index 1";
  EXPECT_TRUE(buttons()->useHints);
}

// ---------------------------------------------------------------- faults

TEST_F(HintsTest, FaultsOfTheSceneLeaveTheButtonsWorking) {
  {
    SCOPED_TRACE("a scene without the countdown text");
    SceneOptions o;
    o.timer = false;
    // The fast hint makes the recharge end 5 s after the press, so the wait of 5.1 s covers it.
    // Without the text nothing is shown, but the button must not stay blocked.
    app()->lumoPlayer().SetFeatureFastHint(true);
    OpenWithOneItem(1200, 700, o);
    EXPECT_TRUE(log.Contains("no countdown text")) << log.Joined();
    buttons()->Hits();
    EXPECT_TRUE(buttons()->useHints);
    Wait(5.1);
    EXPECT_FALSE(buttons()->useHints) << "the recharge still ends";
    // The setting belongs to the player and outlives the scene, so it is taken back before the
    // next part opens another one.
    app()->lumoPlayer().SetFeatureFastHint(false);
  }
  {
    SCOPED_TRACE("a missing lasso template");
    SceneOptions o;
    o.lasso = "templates/none";
    OpenWithOneItem(1800, 1000, o);
    // Drops what was logged while the scene opened, so the message looked for below has to come
    // from the press.
    log.Clear();
    buttons()->Hits();
    EXPECT_TRUE(log.Contains("no lasso from 'templates/none'")) << log.Joined();
    EXPECT_TRUE(buttons()->useHints) << "the hint still counts";
    Wait(1.1);
    EXPECT_NEAR(Centre(pictureItem("fox")).x, 640, 1) << "and still scrolls to the item";
  }
  {
    SCOPED_TRACE("no item left");
    OpenWithOneItem();
    // Picks the only item, then gives the find controller a moment to take it off the list before
    // the hint is asked for.
    pictureItem("fox")->GetComponent<PickItem>()->Pick();
    Wait(0.1);
    log.Clear();
    buttons()->Hits();
    EXPECT_FALSE(buttons()->useHints) << "nothing hinted, nothing blocked";
    EXPECT_EQ(buttons()->countHint, 0);
    EXPECT_TRUE(log.Contains("no item left to hint")) << log.Joined();
  }
}

// ---------------------------------------------------------------- played

const nlohmann::json* Shown(const nlohmann::json& dump, const std::string& path) {
  // Returns null both for an object that is not in the dump and for one that is inactive, so a
  // test can treat either as not on screen.
  const nlohmann::json* o = eng::testing::FindObject(dump, path);
  return o && (*o)["active"].get<bool>() ? o : nullptr;
}

// Whether the text at `path` was drawn at least 2.5 mm tall at the dpi the
// screen metrics measured ("" when it was), else what was wrong.
std::string TooSmall(const nlohmann::json& dump, const std::string& path) {
  float dpi = 0;
  for (const auto& o : dump["objects"])
    if (o.contains("dpi")) dpi = o["dpi"].get<float>();
  const nlohmann::json* text = Shown(dump, path);
  if (!text || !text->contains("textPx")) return path + " is not drawn";
  // Converts 2.5 mm to pixels at 25.4 mm to the inch: at 96 dpi the text has to be at least 2.5 /
  // 25.4 * 96 = 9.4 px tall. The 0.01 px allows for rounding.
  const float px = (*text)["textPx"].get<float>(), wanted = 2.5f / 25.4f * dpi;
  return px + 0.01f >= wanted ? "" : fmt::format("{}: {} px, wanted {}", path, px, wanted);
}

// The first location played through the real game, as a script sees it:
// the hint circles an available item and brings it into view above the
// panel, zoomed in or not; the countdown and the stock read in the dump.
class HintsPlayed : public ::testing::TestWithParam<const char*> {};

TEST_P(HintsPlayed, TheHintCirclesAnAvailableItemInViewAndThePreviewsUseTheStock) {
  // Declared before the driver, so the directory is removed after the game that writes into it is
  // gone. An own, empty directory also means that the stock starts at its full 3.
  testing_support::TempDir data;
  eng::testing::GameDriver game(std::string("--fresh --fps 20 --scene northAmerica --device ") + GetParam() +
                                " --data-dir '" + data.path().string() + "'");
  game.Send("wait 1");
  nlohmann::json dump = game.Dump();
  ASSERT_FALSE(dump.is_discarded());
  const float width = dump["screen"]["width"], height = dump["screen"]["height"];
  game.Send(fmt::format("pinch {} {} 100 300 0.5", width / 2, height / 2));  // zoomed in
  game.Send("wait 0.5");
  dump = game.Dump();
  ASSERT_TRUE(game.TapObject("HUD/GuiPanel/Hint"));
  // Long enough for the hint's scroll to end and for one second of the countdown to pass, which is
  // why the text below has to read "00:29".
  game.Send("wait 1.2");
  dump = game.Dump();

  const nlohmann::json* lasso = Shown(dump, "LevelCanvas/Scroll View/Viewport/LevelPanel/HintLasso");
  ASSERT_NE(lasso, nullptr) << "the hint draws its lasso";
  const auto& l = (*lasso)["rect"];
  // A rect in the dump is x, y, width, height, so half the size is added to get the centre. Its y
  // counts downwards from the top, so a point above the panel has a smaller y than the panel's top
  // edge.
  const float lx = l[0].get<float>() + l[2].get<float>() / 2, ly = l[1].get<float>() + l[3].get<float>() / 2;
  bool circled = false;
  // Which of the waited items the hint chooses is not fixed, so a match with one of them, to
  // within 2 px, is enough.
  for (const std::string& path : eng::testing::WaitedItems(dump)) {
    const auto& r = (*eng::testing::FindObject(dump, path))["rect"];
    const float x = r[0].get<float>() + r[2].get<float>() / 2, y = r[1].get<float>() + r[3].get<float>() / 2;
    circled = circled || (std::abs(x - lx) < 2 && std::abs(y - ly) < 2);
  }
  EXPECT_TRUE(circled) << "around an available item, at " << lx << " " << ly;
  const float panelTop = (*Shown(dump, "HUD/GuiPanel"))["rect"][1];
  EXPECT_TRUE(lx > 0 && lx < width && ly > 0 && ly < panelTop) << "in view above the panel: " << lx << " " << ly;
  const nlohmann::json* timer = Shown(dump, "HUD/GuiPanel/Hint/timer");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ((*timer)["text"], "00:29");
  EXPECT_EQ(TooSmall(dump, "HUD/GuiPanel/Hint/timer"), "");
  EXPECT_EQ(TooSmall(dump, "HUD/GuiPanel/Preview/Badge/Count"), "");

  // The stock of 3 is used up one preview at a time, `left` being what has to remain after each.
  // The overlay is tapped away before the next round, so that the button can be pressed again.
  for (int left : {2, 1, 0}) {
    ASSERT_TRUE(game.TapObject("HUD/GuiPanel/Preview"));
    game.Send("wait 0.3");
    dump = game.Dump();
    EXPECT_EQ(dump["prefs"].value("PreviewHint", -1), left);
    EXPECT_EQ((*Shown(dump, "HUD/GuiPanel/Preview/Badge/Count"))["text"], GUIHelper::GetScopeString(left == 0 ? 0 : left));
    const nlohmann::json* overlay = Shown(dump, "HUD/photoHintBG");
    ASSERT_NE(overlay, nullptr) << "the preview shows";
    EXPECT_FALSE((*Shown(dump, "HUD/photoHintBG/Picture"))["picture"].get<std::string>().empty());
    EXPECT_EQ(TooSmall(dump, "HUD/photoHintBG/Close"), "");
    ASSERT_TRUE(game.TapObject("HUD/photoHintBG"));
    game.Send("wait 0.3");
    dump = game.Dump();
    EXPECT_EQ(Shown(dump, "HUD/photoHintBG"), nullptr) << "a tap closes it";
  }
  // The fourth press finds the stock empty. It must open nothing and must not take the saved value
  // below 0.
  ASSERT_TRUE(game.TapObject("HUD/GuiPanel/Preview"));
  game.Send("wait 0.3");
  dump = game.Dump();
  EXPECT_EQ(Shown(dump, "HUD/photoHintBG"), nullptr) << "the stock is used up";
  EXPECT_EQ(dump["prefs"].value("PreviewHint", -1), 0);
  EXPECT_EQ(game.Finish(), 0);
}

// The same play runs once for each device profile, so the lasso's place and the text sizes are
// checked on different screens.
INSTANTIATE_TEST_SUITE_P(Screens, HintsPlayed, ::testing::Values("desktop", "phone", "tablet"));

}  // namespace
}  // namespace game
