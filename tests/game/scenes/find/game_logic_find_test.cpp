// The find scene controller: which items a play asks for, offering one task
// at a time, the clock, the wrong-tap penalty and the tap catcher.
#include "game/scenes/find/game_logic_find.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/scenes/find/back_catcher.h"
#include "game/scenes/kinds/trans_need_el.h"
#include "tests/support/find_scene.h"

namespace game {
namespace {

using eng::LogLevel;
using testing::Item;

// `n` items "i0".."i<n-1>" with pictures "p0".., in a row of 40-pixel
// boxes along the top of the picture (clear of the wrong-tap spot).
std::string Row(int n, int from = 0) {
  // Names and pictures share the number i, so a check on either one identifies the item. The
  // column wraps after 24: i0 stands at x 20, i23 at 20 + 50 * 23 = 1170, and i24 would land on i0
  // again. With `from` both the numbers and the places shift: Row(2, 5) makes i5 at 270 and i6 at
  // 320.
  std::string out;
  for (int i = from; i < from + n; ++i)
    out += Item("i" + std::to_string(i), "p" + std::to_string(i), 20.0f + 50 * (i % 24), 640);
  return out;
}

// The argument is a copy, so the caller's list keeps its order. The order is that of strings, not
// numbers: "p19" comes between "p1" and "p2", and hand-written expectations have to follow it.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The range is half open: Pictures(0, 7) gives p0 to p6, and Pictures(7, 14) goes on from there
// without overlap.
std::vector<std::string> Pictures(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back("p" + std::to_string(i));
  return out;
}

// Adds scene building to the shared find-scene fixture. A test writes its items and the
// controller's fields as scene text, opens the scene, and then inspects the controller through
// find() and the task panel through panel().
class GameLogicFindTest : public testing::FindSceneTest {
 protected:
  // europeWest (build index 5) asks for 7 items.
  void OpenFind(const std::string& items, const std::string& fields = "", int buildIndex = 5) {
    // `fields` goes in as raw attribute text, so a test decides which lists the controller has.
    // The build index must match the one used with pref::FindGame and Progress, or the stored
    // progress would belong to another level.
    Open(buildIndex, FindScene(items, fields));
  }
  // Every child of "Items" as the picture's items.
  std::string AllItems(int n) {
    // Names the same i0, i1, ... that Row makes, so `n` should be the count given to Row. This
    // works only while names are unique; the tests with several "shell" items fill the lists from
    // Children() instead.
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("i" + std::to_string(i));
    return "allActiveItems=\"" + Paths(names) + "\"";
  }
};

// ---------------------------------------------------------------- the choice

TEST_F(GameLogicFindTest, ThePassCountChoosesTheFixedListsThenTheRandomChoice) {
  // `first` differs from row to row, while the second, third and needed lists stay the same for
  // all rows.
  struct Case {
    const char* what;
    int passes;  // -1: the level was never completed
    std::string first;
    std::vector<std::string> pictures;  // expected, sorted
  };
  // i19 lies far outside the first six items of the picture, so p19 in a result can only have come
  // from the needed list and not from the walk through the scene.
  const std::string need = "needItems=\"" + Paths({"i19"}) + "\"";
  // The second and third lists share no item with each other or with the first lists used below,
  // so the pictures found tell which list was taken.
  const std::string lists = "secondElements=\"" + Paths({"i3", "i4"}) + "\" thirdElements=\"" + Paths({"i5"}) + "\"";
  const Case cases[] = {
      {"first play", -1, Paths({"i0", "i1", "i2"}), {"p0", "p1", "p19", "p2"}},
      {"second play", 1, Paths({"i0"}), {"p19", "p3", "p4"}},
      {"third play", 2, Paths({"i0"}), {"p19", "p5"}},
      // 7 to find, one of them the needed item: the first 6 of the picture.
      {"fourth play", 3, Paths({"i0"}), Sorted({"p0", "p1", "p2", "p3", "p4", "p5", "p19"})},
      {"an empty fixed list", -1, "", Sorted({"p0", "p1", "p2", "p3", "p4", "p5", "p19"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Progress outlives a scene, so it is wiped before each row. The pass count must then be
    // stored before the scene opens, because the set-up that reads it runs during opening.
    store.DeleteAll();
    // For -1 the key stays absent, which is how a level that was never completed looks; a stored 0
    // would be a different case.
    if (c.passes >= 0) pref::FindGame(5).Set(c.passes);
    OpenFind(Row(20), AllItems(20) + " " + need + " " + lists + " firstElements=\"" + c.first + "\"");
    EXPECT_EQ(Sorted(find()->playedItemsNames), c.pictures);
    // Needed items are counted too: the first play has three listed items and p19, so 4 are left
    // to find.
    EXPECT_EQ(find()->ItemsLeft(), static_cast<int>(c.pictures.size()));
    EXPECT_EQ(Progress::GetMaxPlayedItemsCountForLevel(5), 20) << "the picture's item count is stored";
  }
}

TEST_F(GameLogicFindTest, TheRandomChoiceWalksThroughThePictureInSceneOrderOverPlays) {
  // Three completed plays use up the fixed lists, so the random choice runs. There are no needed
  // items here, so all 7 places go to it.
  pref::FindGame(5).Set(3);
  OpenFind(Row(20), AllItems(20));
  EXPECT_EQ(Sorted(find()->playedItemsNames), Sorted(Pictures(0, 7)));
  EXPECT_TRUE(log.Contains("Add random items to active list")) << log.Joined();
  // Recording the play is a separate step. Without it the second opening would see nothing as
  // played and would choose p0 to p6 again.
  find()->SavePlayedItemsToPrefs();

  OpenFind(Row(20), AllItems(20));
  // Both sides are sorted because p10 to p13 come before p7 in string order.
  EXPECT_EQ(Sorted(find()->playedItemsNames), Sorted(Pictures(7, 14))) << "the next play takes the following 7";
}

// Calls the random choice directly, with a played list and candidates set by the test, so a result
// depends on nothing but those, the limit and the seed.
class RandomChoiceTest : public GameLogicFindTest {
 protected:
  // The scene without a set-up at start; the lists are filled in code.
  void OpenUninitialised(const std::string& items) {
    // With the set-up at start left on, the controller would already have chosen items before the
    // test's own call.
    OpenFind(items, "initOnStart=\"false\"");
    // References rather than name paths, so that items sharing a name remain separate entries.
    find()->allActiveItems = Children();
  }
};

TEST_F(RandomChoiceTest, WithFewNotPlayedItemsLeftTheRestComesFromEarlierPlays) {
  // Seven of the ten items count as played, which leaves i7, i8 and i9 as new. A request for 7
  // therefore needs 3 new items and 4 old ones.
  Progress::SetPlayedItemsForLevel(5, Pictures(0, 7));
  OpenUninitialised(Row(10));
  find()->AddRandomItemsToSelectedItems(7);
  const std::vector<std::string> chosen = Names(find()->SelectedItems());
  ASSERT_EQ(chosen.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(chosen.begin(), chosen.begin() + 3), (std::vector<std::string>{"i7", "i8", "i9"}))
      << "the items not played yet come first, in scene order";
  // The set drops repeats, so a size of 4 shows that no earlier item was chosen twice.
  const std::set<std::string> rest(chosen.begin() + 3, chosen.end());
  EXPECT_EQ(rest.size(), 4u);
  // Which four old items come back is left to chance, so only their range is checked: the number
  // after the "i" must be below 7.
  for (const auto& name : rest) EXPECT_LT(std::stoi(name.substr(1)), 7) << name << " should be an earlier played item";
}

TEST_F(RandomChoiceTest, AGroupOfLikeItemsAmongTheCandidatesComesBeforeTheSingles) {
  // Not played: x0, shell (a), x1..x4; played earlier: shell (b), y0, y1.
  Progress::SetPlayedItemsForLevel(5, {"shell_b", "y0", "y1"});
  // Played items are recorded by picture, so one "shell" can be played while the other is not. Six
  // items are new and 7 are wanted. The expected result is both shells and then x0 to x4, 2 + 5 =
  // 7, which leaves no place for y0 or y1.
  OpenUninitialised(Item("x0", "x0", 20, 640) + Item("shell", "shell_a", 70, 640) + Item("x1", "x1", 120, 640) +
                    Item("x2", "x2", 170, 640) + Item("x3", "x3", 220, 640) + Item("x4", "x4", 270, 640) +
                    Item("shell", "shell_b", 320, 640) + Item("y0", "y0", 370, 640) + Item("y1", "y1", 420, 640));
  // The outcome has to be the same for every seed tried. Each call must also start the chosen list
  // afresh, or the second round would hold fourteen entries instead of seven.
  for (int seed = 1; seed <= 4; ++seed) {
    eng::Random::Seed(seed);
    find()->AddRandomItemsToSelectedItems(7);
    EXPECT_EQ(Names(find()->SelectedItems()),
              (std::vector<std::string>{"shell", "shell", "x0", "x1", "x2", "x3", "x4"}))
        << "seed " << seed;
    // Both entries are named "shell", so only the picture shows which of them came first.
    EXPECT_EQ(GUIHelper::GetSpriteName(find()->SelectedItems()[0].get()), "shell_a") << "the group in candidate order";
  }
}

TEST_F(RandomChoiceTest, OnlyTheLimitCutsAGroupShort) {
  // Everything has been played before, so all candidates are earlier items. y0 stands first in the
  // scene, yet with a limit of 2 both places must go to shells, even though the third shell then
  // stays out.
  Progress::SetPlayedItemsForLevel(5, {"s1", "s2", "s3", "y0"});
  OpenUninitialised(Item("y0", "y0", 20, 640) + Item("shell", "s1", 70, 640) + Item("shell", "s2", 120, 640) +
                    Item("shell", "s3", 170, 640));
  for (int seed = 1; seed <= 4; ++seed) {
    eng::Random::Seed(seed);
    find()->AddRandomItemsToSelectedItems(2);
    EXPECT_EQ(Names(find()->SelectedItems()), (std::vector<std::string>{"shell", "shell"})) << "seed " << seed;
  }
}

TEST_F(GameLogicFindTest, NeededItemsJoinEveryPlayAndCountAsItemsToFind) {
  // Two listed and two needed items give 4 to find; i2 is on neither list and is not counted.
  OpenFind(Row(5), AllItems(5) + " firstElements=\"" + Paths({"i0", "i1"}) + "\" needItems=\"" +
                       Paths({"i3", "i4"}) + "\"");
  EXPECT_EQ(find()->ItemsLeft(), 4);
  EXPECT_EQ(world().Find("Hud/ItemsLeft")->GetComponent<eng::Text>()->text(), "4");
}

// ---------------------------------------------------------------- offering tasks

TEST_F(GameLogicFindTest, OneTaskAtATimeAndOnlyItsItemIsAvailable) {
  // Three different names cannot share a task, so the panel has to offer them one after another.
  OpenFind(Row(3), AllItems(3) + " firstElements=\"" + Paths({"i0", "i1", "i2"}) + "\"");
  ASSERT_EQ(panel()->WordsCount(), 1);
  ASSERT_EQ(find()->WaitedItems().size(), 1u);
  // The test takes whichever item was offered and does not assume that it is the first on the
  // list.
  eng::GameObject* offered = find()->WaitedItems()[0].get();
  EXPECT_EQ(panel()->GetElementWithName(offered->name(), true)->Count, 1);
  // The button, the raycast blocking and IsWaitedItem must agree for each item: on for the offered
  // one and off for the other two.
  for (const auto& r : Children()) {
    const bool available = r->GetComponent<eng::Button>()->interactable;
    EXPECT_EQ(available, r.get() == offered) << r->name();
    EXPECT_EQ(r->GetComponent<eng::CanvasGroup>()->blocksRaycasts, r.get() == offered) << r->name();
    EXPECT_EQ(find()->IsWaitedItem(r.get()), r.get() == offered) << r->name();
  }
  // Calling it again while a task is still open must neither add a word nor move another chosen
  // item to the waited ones.
  find()->AddSelectedItemsToTextPanel();
  EXPECT_EQ(panel()->WordsCount(), 1) << "a full panel takes nothing more";
  EXPECT_EQ(find()->WaitedItems().size(), 1u);
}

TEST_F(GameLogicFindTest, AGroupTaskMakesItsItemsAvailableAndHidesTheItemsNotChosen) {
  const std::string items = Item("shell", "s1", 20, 640) + Item("shell", "s2", 70, 640) +
                            Item("shell", "s3", 120, 640) + Item("cup", "cup", 170, 640) + Item("unused", "u", 220, 640);
  // The set-up is postponed because the three shells share a name and the lists have to be filled
  // by reference first.
  OpenFind(items, "initOnStart=\"false\"");
  find()->allActiveItems = Children();
  // Kept by position for the checks below: the shells are 0 to 2, the cup is 3 and the unused item
  // is 4.
  ItemList all = Children();
  find()->firstElements = {all[0], all[1], all[2]};
  // Runs by hand what the scene would do at its start. The lists must be complete by now, since
  // the choice and the hiding are both made from them.
  find()->InitGameLogicFind();
  ASSERT_EQ(panel()->WordsCount(), 1);
  const TaskObjectScript* task = panel()->GetElementWithName("shell", true);
  ASSERT_NE(task, nullptr);
  // Three entries with one name become a single task of count 3, and all three items wait to be
  // found at once.
  EXPECT_EQ(task->Count, 3);
  EXPECT_EQ(task->TextScript->text(), "shell x 3");
  EXPECT_EQ(find()->WaitedItems().size(), 3u);
  EXPECT_TRUE(find()->SelectedItems().empty()) << "the group's entries leave the chosen list";
  EXPECT_FALSE(all[3]->activeSelf()) << "not chosen: hidden";
  EXPECT_FALSE(all[4]->activeSelf()) << "not chosen: hidden";
  EXPECT_TRUE(log.Contains("LUMO GameLogicFind : ActivateSelectedItems - shell")) << log.Joined();
}

TEST_F(GameLogicFindTest, ASecondSetUpOnlyLaysThePanelOutAgain) {
  OpenFind(Row(3), AllItems(3) + " firstElements=\"" + Paths({"i0", "i1", "i2"}) + "\"");
  const std::vector<std::string> before = Names(find()->SelectedItems());
  eng::GameObject* task = panel()->gameObject()->GetChild(0);
  // Puts the word in a wrong place on purpose, so that the second set-up has something visible to
  // correct.
  task->rect().SetLocalPosition({99, 99, 0});
  find()->InitGameLogicFind();
  // A second choice would replace the tasks in the middle of a play, so the chosen list has to
  // stay as it was.
  EXPECT_EQ(Names(find()->SelectedItems()), before);
  EXPECT_EQ(task->rect().localPosition(), (eng::Vec3{0, 40, 0})) << "half the panel's height";
}

TEST_F(GameLogicFindTest, TaskWordsAreLocalisedWithoutUnderscoresElseTheNameStays) {
  OpenFind(Row(1), AllItems(1));
  // The fallback returns the word exactly as given, with its underscore still in place.
  EXPECT_EQ(find()->TranslateWord("golden_eagle"), "golden_eagle") << "no localisation of it: the name itself";
}

// ---------------------------------------------------------------- the clock

TEST(GameLogicFindClock, ShowsMinutesAndRoundedSeconds) {
  struct Case {
    int min;
    float sec;
    const char* text;
  };
  // Seconds are rounded before the minutes are written: 59.6 becomes 60, which carries over and
  // turns 1 minute into 2. Minutes are not split into hours, so 120 is simply written with three
  // digits.
  const Case cases[] = {
      {0, 0, "00:00"}, {0, 5.4f, "00:05"}, {0, 5.5f, "00:06"}, {3, 42, "03:42"},
      {1, 59.6f, "02:00"},  // rounds up into the next minute, never "01:60"
      {120, 1, "120:01"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameLogicFind::ClockText(c.min, c.sec), c.text) << c.min << " " << c.sec;
}

TEST_F(GameLogicFindTest, TheClockRollsOverEachMinuteAndStopsOnceEverythingIsFound) {
  OpenFind(Row(2), AllItems(2) + " firstElements=\"" + Paths({"i0", "i1"}) + "\"");
  // 61 seconds must show as min 1 and sec about 1. The tolerance allows for the time being summed
  // up frame by frame.
  Wait(61);
  EXPECT_EQ(find()->min, 1);
  EXPECT_NEAR(find()->sec, 1, 0.05);
  EXPECT_EQ(world().Find("Hud/Score")->GetComponent<eng::Text>()->text(), "01:01");
  EXPECT_FALSE(find()->isEndGame);
  for (int task = 0; task < 2; ++task) {  // each task's item found; the next is offered half a second later
    ASSERT_EQ(find()->WaitedItems().size(), 1u);
    // Picks through the component and not by a tap, so the test does not depend on where the item
    // lies. The 0.6 s wait then outlasts the half-second pause before the next task.
    find()->WaitedItems()[0]->GetComponent<PickItem>()->Pick();
    Wait(0.6);
  }
  EXPECT_EQ(find()->ItemsLeft(), 0);
  EXPECT_TRUE(find()->isEndGame);
  // Compared for exact equality after two more seconds: a stopped clock adds nothing at all.
  const float stopped = find()->ElapsedSeconds();
  Wait(2);
  EXPECT_EQ(find()->ElapsedSeconds(), stopped);
}

// ---------------------------------------------------------------- wrong taps

class WrongTapTest : public GameLogicFindTest {
 protected:
  // Two items leave one task open throughout, so the play does not end while the taps are being
  // counted.
  void SetUp() override {
    GameLogicFindTest::SetUp();
    OpenFind(Row(2), AllItems(2) + " firstElements=\"" + Paths({"i0", "i1"}) + "\"");
  }
  // The black screen is inactive until a penalty, and the tests read its state then as well, so
  // the lookup has to include inactive objects.
  eng::GameObject* black() { return world().FindIncludingInactive("Hud/Black"); }
};

TEST_F(WrongTapTest, SixWithinFifteenSecondsBlackTheScreenOutAndCostThirtySeconds) {
  // Five taps two seconds apart take about 10 s, so the sixth still falls within the fifteen.
  for (int i = 0; i < 5; ++i) {
    WrongTap();
    Wait(2);
  }
  EXPECT_EQ(find()->WrongTaps(), 5);
  EXPECT_FALSE(black()->activeSelf());
  const float before = find()->ElapsedSeconds();
  WrongTap();
  EXPECT_TRUE(black()->activeSelf());
  // The tap itself lasts two frames of 1/60 s, which is the small part added to the 30.
  EXPECT_NEAR(find()->ElapsedSeconds() - before, 30 + 2.0 / 60, 0.01) << "30 s added at once";
  EXPECT_EQ(find()->countBlackScreen, 1);
  EXPECT_EQ(sounds()->played, std::vector<std::string>{"penalty"});
  EXPECT_TRUE(log.Contains("LUMO GameLogicFind : Update - PlayPenalty")) << log.Joined();

  WrongTap();  // during the black screen
  WrongTap();
  // The two taps above already used 4/60 s of the black screen, so this wait ends just at its 3 s
  // limit.
  Wait(3.0 - 4.0 / 60);
  EXPECT_TRUE(black()->activeSelf()) << "3 s have not passed yet";
  Wait(0.1);
  EXPECT_FALSE(black()->activeSelf()) << "a little over 3 s";
  EXPECT_EQ(find()->WrongTaps(), 0) << "taps during the black screen are not counted";
  EXPECT_EQ(find()->WrongTapSeconds(), 0);
  WrongTap();
  EXPECT_EQ(find()->WrongTaps(), 1);
}

TEST_F(WrongTapTest, FiveTapsThenSixteenSecondsStartTheCountAfresh) {
  // One tap short of the penalty. The 16 s wait then passes the end of the 15 s window.
  for (int i = 0; i < 5; ++i) WrongTap();
  Wait(16);
  EXPECT_EQ(find()->WrongTaps(), 0);
  EXPECT_TRUE(log.Contains("LUMO GameLogicFind : Update - timer ends && not enought clicks")) << log.Joined();
  WrongTap();
  EXPECT_EQ(find()->WrongTaps(), 1) << "the sixth tap counts as the first";
  EXPECT_FALSE(black()->activeSelf());
}

TEST_F(WrongTapTest, WhatIsNotAWrongTap) {
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"a drag of more than 10 pixels",
       [this] {
         // 611 - 600 = 11, one pixel more than a tap may move.
         Press({600, 400});
         Release({611, 400});
         EXPECT_FLOAT_EQ(app()->summaryTouchMoving, 11) << "still kept on a mouse profile, for its readers";
       }},
      {"a tap outside the play area (the button strip)", [this] { WrongTap({640, 50}); }},
      {"a tap while counting is switched off",
       [this] {
         // Counting is switched on again at once, because the last check of the test needs a tap
         // to count.
         find()->SetIgnoreClickCounting(true);
         WrongTap();
         find()->SetIgnoreClickCounting(false);
       }},
      {"a button pressed but not released", [this] { Press({640, 400}); }},
  };
  // Nothing is reset between the cases, so the count has to stay 0 all the way through. The
  // unreleased press must come last, because the release after the loop completes it.
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(find()->WrongTaps(), 0) << c.what;
  }
  EXPECT_TRUE(log.Contains("LUMO GameLogicFind : summaryTouchMoving = 11")) << log.Joined();
  Release({640, 400});
  EXPECT_EQ(find()->WrongTaps(), 1) << "a release within 10 pixels counts";
}

TEST_F(WrongTapTest, ATapOnTheAvailableItemPicksItAndIsNotCounted) {
  eng::GameObject* offered = find()->WaitedItems()[0].get();
  const eng::Vec3 corner = offered->rect().position();
  // 20 pixels each way from the item's position is the middle of its 40-pixel box.
  WrongTap({corner.x + 20, corner.y + 20});
  EXPECT_EQ(find()->WrongTaps(), 0);
  EXPECT_TRUE(offered->GetComponent<PickItem>()->isPick) << "the item's button runs its pick";
}

// The end-of-scene panel, as the end screen carries it.
class ScorePanel : public eng::Component, public EndScreenPanelApi {
  // The class has no behaviour of its own; being an EndScreenPanelApi on an active object is all
  // the controller needs to notice it.
  HA_COMPONENT(ScorePanel)
};

TEST_F(WrongTapTest, NoPenaltyWhileTheScorePanelIsOpen) {
  eng::GameObject* dialog = world().CreateObject("ScoreDialog");
  dialog->AddComponent<ScorePanel>();
  // Six quick taps would normally bring the penalty. With the panel open they are dropped instead,
  // and the count goes back to 0.
  for (int i = 0; i < 6; ++i) WrongTap();
  EXPECT_FALSE(black()->activeSelf());
  EXPECT_EQ(find()->WrongTaps(), 0);
  EXPECT_EQ(find()->countBlackScreen, 0);
  EXPECT_TRUE(log.Contains("Skip bonus - score dialog is opened")) << log.Joined();

  dialog->SetActive(false);  // closed: only active panels count
  // The earlier six left no trace, so a full new six are needed to reach the penalty.
  for (int i = 0; i < 6; ++i) WrongTap();
  EXPECT_TRUE(black()->activeSelf());
}

TEST_F(WrongTapTest, WithoutABlackScreenAPenaltyIsGivenOnce) {
  find()->black = nullptr;
  for (int i = 0; i < 6; ++i) WrongTap();
  // A second of further frames shows that the penalty does not repeat. With no black screen to
  // wait for, the count has to be cleared by the penalty itself.
  Wait(1);
  EXPECT_EQ(find()->countBlackScreen, 1);
  EXPECT_EQ(find()->WrongTaps(), 0);
  EXPECT_TRUE(log.Contains("no black screen", LogLevel::Warning)) << log.Joined();
}

// ---------------------------------------------------------------- keys and the tap catcher

TEST_F(GameLogicFindTest, KeysAreReleasedOnceThePanelRunsEmpty) {
  // The component starts disabled, and being released means that it becomes enabled.
  const std::string carried = R"(<component type="TransNeedEl" enabled="false"/>)";
  std::string items = Row(1);
  // Both objects carry the same component and are both needed items, so the tag is the only thing
  // that sets the key apart from the bag.
  items += fmt::format(R"(<object name="key" tag="key">{}</object><object name="bag">{}</object>)", carried, carried);
  OpenFind(items, AllItems(1) + " needItems=\"" + Paths({"key", "bag"}) + "\"");
  auto released = [this](const char* name) { return item(name)->GetComponent<TransNeedEl>()->enabled(); };
  Step();
  EXPECT_FALSE(released("key"));
  // Sets the panel's empty state by hand, without playing the scene through; the next frame has to
  // react to it.
  find()->isNullItems = true;
  Step();
  EXPECT_TRUE(released("key"));
  EXPECT_FALSE(released("bag")) << "only items tagged \"key\"";
  // Disabled again by hand: if the release ran on every frame, the next step would enable it once
  // more.
  item("key")->GetComponent<TransNeedEl>()->SetEnabled(false);
  Step();
  EXPECT_FALSE(released("key")) << "released once, not every frame";
}

TEST_F(GameLogicFindTest, TheTapCatcherGoesOnThePicturesBackground) {
  OpenFind(Row(1), AllItems(1));
  eng::GameObject* background = world().Find("Level/Picture");
  auto* button = background->GetComponent<eng::Button>();
  ASSERT_NE(button, nullptr);
  auto* catcher = background->GetComponent<BackCatcher>();
  ASSERT_NE(catcher, nullptr);
  ASSERT_EQ(button->onClick.bindings().size(), 1u) << "the click reaches OnBackgroundTap";
}

TEST_F(GameLogicFindTest, ButtonsReachTheFindSceneOperationsByName) {
  // Operations are looked up by their exact text, case included: initTextPanelWorker begins with a
  // small letter, the others with a capital. Renaming one has to be matched wherever a button
  // refers to it.
  const std::pair<const char*, const char*> bindings[] = {
      {"GameLogicFind", "InitGameLogicFind"}, {"GameLogicFind", "AddSelectedItemsToTextPanel"},
      {"GameLogicFind", "SavePlayedItemsToPrefs"}, {"PickItem", "Pick"},
      {"PickItem", "VerificationItem"},       {"PickItem", "ActivateFragment"},
      {"TaskObjectScript", "TaskTextPressed"}, {"TextPanelWorker", "initTextPanelWorker"},
  };
  for (const auto& [type, op] : bindings)
    EXPECT_NE(eng::OperationRegistry::Get().Find(type, op), nullptr) << type << "." << op;
}

}  // namespace
}  // namespace game
