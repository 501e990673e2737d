// The end of a scene: the dialog opens three seconds after the scene is
// complete and not before, the achievements are booked only when earned,
// a scene with placement slots never ends by itself, the stand path, and
// the end of a pair scene.
#include "game/scenes/find/end_game.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/operations.h"
#include "engine/input/input.h"
#include "game/core/app_controller.h"
#include "game/core/progress.h"
#include "tests/support/end_scene.h"

namespace game {
namespace {

using eng::Input;

// The placement repository's catcher with `slots` slots.
class FakeRepository : public eng::Component, public RepositorySlotsApi {
  HA_COMPONENT(FakeRepository)
 public:
  int slots = 0;
  // Makes `slots` settable from the scene text, as in slots="2".
  static void DeclareFields(eng::FieldList<FakeRepository>& f) { f.Add("slots", &FakeRepository::slots); }
  int SlotCount() const override { return slots; }
};

// A pair scene controller, complete when `complete` is set.
class FakePairScene : public eng::Component, public PairSceneEndApi {
  HA_COMPONENT(FakePairScene)
 public:
  // The tests set these fields directly, and the overrides below hand them on to the code that
  // ends the scene.
  bool complete = false;
  int penalties = 0;
  float points = 0;
  int saves = 0;
  bool IsNullItems() const override { return complete; }
  int CountBlackScreen() const override { return penalties; }
  float EndScoreValue() const override { return points; }
  void SavePlayedItemsToPrefs() override { ++saves; }
};

// Each test enters a location built from scene text, lets a frame start the components, marks the
// scene complete and then lets time pass. What follows is read from the dialog, from the end
// component's flags and from the stored preferences.
class EndGameTest : public testing_support::EndSceneTest {
 protected:
  void SetUp() override {
    EndSceneTest::SetUp();
    // The scene text names components by type, so the fakes have to be registered before a test
    // enters a location.
    eng::ComponentRegistry::Get().Register<FakeRepository>();
    eng::ComponentRegistry::Get().Register<FakePairScene>();
  }
  // Enters the location with a find controller whose clock shows `seconds`
  // and has stopped, and runs the first frame (every component starts).
  void EnterFind(float seconds, const std::string& extra = "") {
    Enter(2, testing_support::kFindController, extra);
    // Stops the clock, so that the seconds a test waits for the dialog do not change the score.
    find()->isEndGame = true;
    // Splits the time as the clock keeps it: 80 seconds become min = 1 and sec = 20.
    find()->min = static_cast<int>(seconds) / 60;
    find()->sec = seconds - 60.0f * static_cast<float>(find()->min);
    Frames(1);
  }
  // Asks for the hierarchy, so a dialog that is active itself under an inactive parent does not
  // count as shown.
  bool DialogShown() { return Dialog()->activeInHierarchy(); }
  // One press and release of the primary button, a frame each.
  void Tap() {
    for (bool down : {true, false}) {
      Input::BeginFrame();
      Input::MouseButton(eng::kMouseLeft, down, {100, 100});
      world().Tick(1.0 / 60);
    }
    // Starts a fresh input frame, so that the release is not seen again by the frames that follow.
    Input::BeginFrame();
  }
};

TEST_F(EndGameTest, TheDialogOpensThreeSecondsAfterTheSceneIsComplete) {
  pref::ZoomInfoWasShown.Set(1);  // no zoom tip holding the wrong taps back
  // The rate decision checked further down belongs to the AppController, so this scene needs one.
  EnterFind(80, R"(<object name="Managers"><component type="AppController"/></object>)");
  ASSERT_NE(AppController::Instance(), nullptr);
  // Longer than the three seconds, which shows that the delay does not run from the start of the
  // scene.
  Seconds(5);
  EXPECT_FALSE(DialogShown()) << "nothing happens while items are left";
  EXPECT_FALSE(endGame()->stop);

  find()->isNullItems = true;
  // Together with the 0.2 s below this makes 3.1 s, so the two checks enclose the three second
  // mark. `stop` is already set here: the end is noticed at once and only the dialog waits.
  Seconds(2.9);
  EXPECT_TRUE(endGame()->stop);
  EXPECT_FALSE(DialogShown()) << "2.9 s after completion the dialog is still shut";
  EXPECT_FALSE(find()->IgnoresClickCounting());

  Seconds(0.2);
  ASSERT_TRUE(DialogShown()) << "3 s after completion the dialog is open";
  EXPECT_TRUE(find()->IgnoresClickCounting()) << "wrong taps are no longer counted";
  ASSERT_NE(EndScreenController::Instance(), nullptr);
  // 200 / 80 x 10000 = 25000.
  EXPECT_EQ(EndScreenController::Instance()->score, 25000) << "scored by the clock: 1:20";
  EXPECT_EQ(ScoreText(), "25000");
  EXPECT_EQ(pref::PlayedLevelsRateCount.Get(), 1);
  EXPECT_TRUE(log.Contains("CheckRateDialog")) << "the controller's rate decision is asked for";

  // The scene stays complete all this time, so an end noticed again in a later frame would raise
  // the counts.
  Seconds(5);
  EXPECT_EQ(pref::PlayedLevelsRateCount.Get(), 1) << "the end is noticed once";
  EXPECT_EQ(pref::FindGame(2).Get(), 1);
}

TEST_F(EndGameTest, AchievementsAreBookedOnlyWhenEarned) {
  struct Case {
    const char* what;
    int penalties, hints;
    bool withPanel;
    // What each counter should gain, not its final value.
    int withoutBlackScreen, withoutHint;
  };
  // Penalties and hints are judged separately, so one does not spoil the other. Without the button
  // panel there is no hint count to read, and the hint achievement is not booked although no hint
  // was used.
  const Case cases[] = {
      {"a clean scene", 0, 0, true, 1, 1},
      {"a penalty", 1, 0, true, 0, 1},
      {"a hint", 0, 2, true, 1, 0},
      {"both", 3, 1, true, 0, 0},
      {"no button panel", 0, 0, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.DeleteAll();
    // Starting from 4 and 7 tells a counter that was raised by one from one that was merely set to
    // 1.
    pref::AchivLevelsWithoutBlackScreen.Set(4);
    pref::AchivLevelsWithoutHint.Set(7);
    EnterFind(80);
    find()->countBlackScreen = c.penalties;
    panel()->countHint = c.hints;
    // The panel has to go before the scene completes, as the counts are judged after that.
    if (!c.withPanel) world().DestroyImmediate(world().Find("GuiPanel"));
    find()->isNullItems = true;
    Seconds(3.1);
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(pref::AchivLevelsWithoutBlackScreen.Get(), 4 + c.withoutBlackScreen);
    EXPECT_EQ(pref::AchivLevelsWithoutHint.Get(), 7 + c.withoutHint);
  }
}

TEST_F(EndGameTest, PlacementSlotsKeepTheSceneFromEndingByItself) {
  struct Case {
    const char* repository;
    bool ends;
  };
  // A repository counts when it sits on RepositoryPanel or below it and has at least one slot. The
  // same component under another object changes nothing.
  const Case cases[] = {
      {"", true},
      {R"(<object name="RepositoryPanel"><object name="Catcher"><component type="FakeRepository" slots="2"/></object></object>)",
       false},
      {R"(<object name="RepositoryPanel"><component type="FakeRepository" slots="0"/></object>)", true},
      {R"(<object name="Elsewhere"><component type="FakeRepository" slots="2"/></object>)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repository);
    store.DeleteAll();
    EnterFind(80, c.repository);
    // The flag is true when the scene may end by itself, so it is the opposite of having slots.
    EXPECT_EQ(endGame()->sloted, c.ends);
    find()->isNullItems = true;
    Seconds(5);
    EXPECT_EQ(DialogShown(), c.ends);
    // With slots the end is not even noticed: `stop` stays false, so no delayed dialog is pending
    // either.
    EXPECT_EQ(endGame()->stop, c.ends);
  }

  // The scene itself may open it.
  auto* end = endGame();
  ASSERT_EQ(eng::InvokeOperation(*end, "DialogTrue"), "");
  EXPECT_TRUE(DialogShown());
}

TEST_F(EndGameTest, TheStandClosesOnAPressTwoSecondsAfterItWasEnabled) {
  EnterFind(80);
  // The stand starts out inactive, and an ordinary search would pass it over.
  eng::GameObject* stand = world().FindIncludingInactive("Stand");
  stand->SetActive(true);
  ASSERT_EQ(eng::InvokeOperation(*endGame(), "EnableSkipStand"), "");
  EXPECT_TRUE(log.Contains("Start EnableSkipStand()"));

  // The press comes about 1.5 s after enabling and is ignored. The 0.6 s below bring the total
  // past 2 s, so the next press counts.
  Seconds(1.5);
  Tap();
  EXPECT_TRUE(stand->activeSelf()) << "a press within 2 s does nothing";
  EXPECT_FALSE(DialogShown());

  Seconds(0.6);
  EXPECT_TRUE(endGame()->atStand);
  EXPECT_TRUE(log.Contains("End EnableSkipStand()"));
  Tap();
  EXPECT_FALSE(stand->activeSelf());
  EXPECT_TRUE(DialogShown());
  // Cleared by the press that closed the stand, which is why the last press of this test finds
  // nothing to close.
  EXPECT_FALSE(endGame()->atStand);
  EXPECT_TRUE(log.Contains("Start OpenScorescreen()"));
  EXPECT_EQ(ScoreText(), "25000");

  Tap();
  EXPECT_EQ(pref::PlayedLevelsRateCount.Get(), 1) << "a later press opens nothing again";
}

TEST_F(EndGameTest, APairSceneEndsWithoutTheSlotConditionAndIsScoredByItsValue) {
  // Two slots would keep a find scene open. Here `sloted` is false as well, yet the dialog opens,
  // because a pair scene's end does not depend on it.
  Enter(2, R"(<component type="FakePairScene"/>)",
        R"(<object name="RepositoryPanel"><component type="FakeRepository" slots="2"/></object>)");
  Frames(1);
  auto* pair = world().Find("GameController")->GetComponent<FakePairScene>();
  ASSERT_NE(pair, nullptr);
  EXPECT_FALSE(endGame()->sloted);
  // The value is scored like a time: 200 / 60 x 10000 = 33333.3, cut to 33333.
  pair->points = 60;
  pair->complete = true;
  Seconds(3.1);
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(ScoreText(), "33333");
  // The fake reports no penalties, so the counter goes from absent to 1.
  EXPECT_EQ(pref::AchivLevelsWithoutBlackScreen.Get(), 1) << "its own penalty count decides";
}

}  // namespace
}  // namespace game
