// The find-pair scene controller: pairs chosen whole, the others leaving the
// picture, pairing by picture, the multiplier's bar and its points, and the
// penalty in points.
#include "game/scenes/find/game_logic_find_pair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/text.h"
#include "game/scenes/find/task_object_script.h"
#include "tests/support/find_scene.h"

namespace game {
namespace {

using testing::Item;

// One hidden item of a pair scene: its object name and picture.
struct Hidden {
  // The two fields do different work: items with the same name belong to one task, while items
  // with the same picture make a pair. One task can therefore hold several pairs.
  std::string name, picture;
};

// `pairs` tasks "t0".. of one pair each (pictures "p0"..).
std::vector<Hidden> Pairs(int pairs) {
  // Both items of a pair get the same name and picture, next to each other: Pairs(2) gives t0, t0,
  // t1, t1.
  std::vector<Hidden> out;
  for (int k = 0; k < pairs; ++k)
    for (int twice = 0; twice < 2; ++twice) out.push_back({"t" + std::to_string(k), "p" + std::to_string(k)});
  return out;
}

class GameLogicFindPairTest : public testing::FindSceneTest {
 protected:
  // A pair scene at `buildIndex` (4, arctic, asks for 6 pairs) holding
  // `items`; allActiveItems is every child of "Items".
  void OpenPairs(const std::vector<Hidden>& hidden, const std::string& fields = "", int buildIndex = 4) {
    // Each with an outline; like names are told apart by their place, "t0[1]".
    std::string items;
    // Three items named t0 get the paths t0, t0[1] and t0[2]: the first keeps its bare name, and
    // later ones add their place among the items of that name. The fixed lists in the tests use
    // the same form.
    std::vector<std::string> paths;
    std::map<std::string, int> seen;
    for (size_t i = 0; i < hidden.size(); ++i) {
      // Lays the items out in rows of 24, 50 apart: the first is at (20, 640), and the 25th starts
      // a new row at (20, 590).
      items += Item(hidden[i].name, hidden[i].picture, 20.0f + 50 * (i % 24), 640.0f - 50 * (i / 24), "",
                    R"(<component type="Outline" effectColor="#ffe066" effectDistance="3" enabled="false"/>)");
      const int n = seen[hidden[i].name]++;
      paths.push_back(n == 0 ? hidden[i].name : hidden[i].name + "[" + std::to_string(n) + "]");
    }
    // The scene is written as text under its build index and then loaded like any other, so the
    // controller gets its references from the paths given here. The extra fields are pasted into
    // its component unchanged.
    files["scenes/" + std::to_string(buildIndex)] = SceneWith(
        items,
        R"(<object name="Points"><component type="Text" raycastTarget="false"/></object>
        <object name="Multi"><component type="Text" raycastTarget="false"/></object>
        <object name="Bar"><component type="Image" type="filled" fillAmount="0" raycastTarget="false"/></object>)",
        fmt::format(R"(<component type="GameLogicFindPair" TextPanel="Hud/TextPanel" score="Hud/Points" multi="Hud/Multi"
                   timerBar="Hud/Bar" black="Hud/Black" allActiveItems="{}" {}/>)",
                    Paths(paths), fields));
    ASSERT_TRUE(world().scenes().LoadSceneNow(buildIndex));
    Step();
    ASSERT_NE(pair(), nullptr);
  }

  // Looked up afresh on each call, so that after a second OpenPairs it gives the controller of the
  // new scene. A pointer kept across a reload would dangle.
  GameLogicFindPair* pair() { return GameLogicFindPair::Instance(); }
  // The pictures shown by the items still in the picture, with their counts.
  std::map<std::string, int> ShownPictures() {
    // Counts only what is still there and active, because items leave the picture either by being
    // destroyed or by being switched off.
    std::map<std::string, int> out;
    for (const auto& o : Children())
      if (o && o->activeSelf()) ++out[o->GetComponent<eng::UiImage>()->pictureName()];
    return out;
  }
  // Picks both items of the task on the panel now (its first two of one picture).
  void PickCurrentPair() {
    // Works on a copy, since picking changes what the controller waits for while the loop still
    // runs.
    const ItemList waited = pair()->WaitedItems();
    ASSERT_GE(waited.size(), 2u);
    const std::string picture = waited[0]->GetComponent<eng::UiImage>()->pictureName();
    waited[0]->GetComponent<PickItem>()->Pick();
    // The twin is sought by picture and not taken as the second entry, because a task may hold
    // pairs of several pictures.
    for (size_t i = 1; i < waited.size(); ++i)
      if (waited[i]->GetComponent<eng::UiImage>()->pictureName() == picture) {
        waited[i]->GetComponent<PickItem>()->Pick();
        return;
      }
    // FAIL, like the ASSERT above, leaves only this helper. The calling test goes on with its next
    // line.
    FAIL() << "the task has no twin of " << picture;
  }
  std::string MultiText() { return world().Find("Hud/Multi")->GetComponent<eng::Text>()->text(); }
  float BarFill() { return world().Find("Hud/Bar")->GetComponent<eng::UiImage>()->fillAmount; }
  eng::Outline* OutlineOf(const std::string& path) { return item(path)->GetComponent<eng::Outline>(); }
};

// ---------------------------------------------------------------- the choice

TEST_F(GameLogicFindPairTest, PairsAreChosenWholeAndTheOthersLeaveThePicture) {
  // The number of completions selects the source: a level never completed uses firstElements, one
  // completion secondElements, two thirdElements, and three the random choice.
  struct Case {
    const char* what;
    int passes;  // -1: never completed
    std::string fields;
    int pictures;     // pictures left in the picture, each shown twice
    bool warns;       // a fault left an item out
  };
  // In the third row t3 comes without its twin, so it is dropped with a warning and one picture
  // remains. In the last row the pair t9 is added to the chosen pair t0, which makes two pictures.
  const Case cases[] = {
      {"the random choice takes the level's 6 pairs", 3, "", 6, false},
      {"a fixed list of two pairs", -1, "firstElements=\"" + Paths({"t0", "t0[1]", "t3", "t3[1]"}) + "\"", 2, false},
      {"a fixed list with half a pair leaves it out", 1,
       "secondElements=\"" + Paths({"t0", "t0[1]", "t3"}) + "\"", 1, true},
      {"an empty fixed list falls back to the random choice", 2, "thirdElements=\"\"", 6, false},
      {"the items every play asks for stay", -1,
       "firstElements=\"" + Paths({"t0", "t0[1]"}) + "\" needItems=\"" + Paths({"t9", "t9[1]"}) + "\"", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the completions of the previous row, or a row with -1 would not count as never
    // completed.
    store.DeleteAll();
    log.Clear();
    if (c.passes >= 0) pref::FindGame(4).Set(c.passes);
    OpenPairs(Pairs(10), c.fields);
    const std::map<std::string, int> shown = ShownPictures();
    EXPECT_EQ(static_cast<int>(shown.size()), c.pictures);
    for (const auto& [picture, count] : shown) EXPECT_EQ(count, 2) << picture << " should show as one whole pair";
    EXPECT_EQ(pair()->allActiveItems.size(), 2 * shown.size()) << "the items not chosen leave the list too";
    EXPECT_EQ(log.Contains("an odd number"), c.warns) << log.Joined();
    // It is 10 in each row however few pairs are shown: the maximum comes from the whole picture
    // of 20 items, not from this play's choice.
    EXPECT_EQ(Progress::GetMaxPlayedItemsCountForLevel(4), 10) << "the store counts pictures, one per pair";
  }
}

TEST_F(GameLogicFindPairTest, APictureShownThreeTimesKeepsTwoSoTheTaskCanEnd) {
  // Three completions, so that the random choice runs and meets the odd number of items.
  pref::FindGame(4).Set(3);
  OpenPairs({{"t0", "p0"}, {"t0", "p0"}, {"t0", "p0"}});
  EXPECT_EQ(ShownPictures(), (std::map<std::string, int>{{"Images/Items/p0", 2}}));
  EXPECT_TRUE(log.Contains("an odd number")) << log.Joined();
  PickCurrentPair();
  // The last found pair needs time to leave before the scene counts as complete.
  Wait(1);
  EXPECT_TRUE(pair()->isNullItems) << "the one pair left completes the scene";
}

TEST_F(GameLogicFindPairTest, ALevelAskingForNoPairsAsksForEveryPair) {
  // MainMenu's build index names no level: no parameters, -1 pairs to find.
  pref::FindGame(1).Set(3);
  OpenPairs(Pairs(3), "", 1);
  EXPECT_EQ(ShownPictures().size(), 3u);
  EXPECT_TRUE(log.Contains("every pair of the picture is asked for", eng::LogLevel::Warning)) << log.Joined();
}

TEST_F(GameLogicFindPairTest, PicturesFoundInEarlierPlaysAreChosenAgain) {
  std::vector<std::string> all;
  for (int k = 0; k < 6; ++k) all.push_back("p" + std::to_string(k));
  // All six pictures are recorded as found, and the level asks for 6. Leaving out the ones already
  // found would leave nothing to choose.
  Progress::SetPlayedItemsForLevel(4, all);
  pref::FindGame(4).Set(5);
  OpenPairs(Pairs(6));
  EXPECT_EQ(ShownPictures().size(), 6u);
}

// ---------------------------------------------------------------- picking

TEST_F(GameLogicFindPairTest, AWrongSecondPickBecomesTheRememberedItem) {
  // One task "fish" of two pairs: two items of each hue.
  OpenPairs({{"fish", "fish"}, {"fish", "fish"}, {"fish", "fish_2"}, {"fish", "fish_2"}},
            "firstElements=\"" + Paths({"fish", "fish[1]", "fish[2]", "fish[3]"}) + "\"");
  // The names a, a2 and b, b2 are the two pairs; all four share the task fish, so only the picture
  // decides what matches.
  const std::string a = "fish", a2 = "fish[1]", b = "fish[2]", b2 = "fish[3]";
  TaskObjectScript* task = panel()->GetElementWithName("fish", true);
  ASSERT_NE(task, nullptr);
  // Count is in items, not pairs: it starts at 4 and drops by 2 with each pair found.
  ASSERT_EQ(task->Count, 4);

  pick(a)->Pick();
  EXPECT_EQ(pair()->RememberedItem(), item(a));
  EXPECT_TRUE(OutlineOf(a)->enabled()) << "the first of a pair pulses";
  pick(a)->Pick();
  EXPECT_EQ(sounds()->played, (std::vector<std::string>{"click"})) << "tapping the remembered item again does nothing";

  pick(b)->Pick();
  EXPECT_EQ(pair()->RememberedItem(), item(b)) << "another picture starts a new pair";
  EXPECT_FALSE(OutlineOf(a)->enabled());
  EXPECT_TRUE(OutlineOf(b)->enabled());
  EXPECT_EQ(sounds()->played, (std::vector<std::string>{"click", "click"}));
  EXPECT_EQ(pair()->Points(), 0);

  // b2 matches the remembered b, not the a picked first. The pair is worth 200 points at the
  // multiplier 1.
  pick(b2)->Pick();
  EXPECT_EQ(sounds()->played.back(), "found");
  EXPECT_FALSE(OutlineOf(b)->enabled());
  EXPECT_EQ(task->Count, 2) << "one pair of the two found";
  EXPECT_EQ(pair()->Points(), 200);
  // The remembered item is checked one frame after the match, when the pair has been cleared away.
  Step();
  EXPECT_EQ(pair()->RememberedItem(), nullptr);
  EXPECT_EQ(Names(pair()->WaitedItems()), (std::vector<std::string>{"fish", "fish"})) << "both found items leave the task";
  pick(b)->Pick();
  EXPECT_EQ(pair()->RememberedItem(), nullptr) << "a found item glowing out is not picked again";

  pick(a)->Pick();
  pick(a2)->Pick();
  Wait(1);
  EXPECT_TRUE(pair()->isNullItems);
  // The second pair is found while the first one's bar still runs, so it counts double: 2 x 200 =
  // 400.
  EXPECT_EQ(pair()->Points(), 200 + 400);
}

TEST_F(GameLogicFindPairTest, FindingTheLocationsGalleryAnimalRecordsIt) {
  // The map has to be there before the scene opens and stay until the pick is recorded, so it is
  // held for the whole test.
  testing::MapOfTheFindScenes map;
  OpenPairs({{"walrus", "walrus"}, {"walrus", "walrus"}});
  EXPECT_FALSE(store.HasKey("walrus_item"));
  PickCurrentPair();
  EXPECT_EQ((IntPref{"walrus_item", 0}.Get()), 1);
}

// ---------------------------------------------------------------- points

TEST_F(GameLogicFindPairTest, TheStreakRaisesTheMultiplierUntilItsBarRunsOut) {
  // Pairs 10 s apart: the second and third come within the bar (25 s,
  // then 12.5 s) at x2 and x3; the bar after the third lasts 8.3 s, so the
  // fourth scores x1 again and starts a new 25 s bar.
  pref::FindGame(4).Set(3);
  OpenPairs(Pairs(4));
  struct Expected {
    int points, multiplier;
    float bar;
  };
  // Each pair adds 200 times the multiplier in force before it: 200, then 400, then 600. The bar
  // lasts 25 s divided by the new multiplier less one, so x4 gives 25 / 3 = 8.33 s, written here
  // as 5 / 0.6.
  const Expected steps[] = {{200, 2, 25}, {600, 3, 12.5f}, {1200, 4, 5 / 0.6f}, {1400, 2, 25}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("pair " + std::to_string(i + 1));
    PickCurrentPair();
    EXPECT_EQ(pair()->Points(), steps[i].points);
    EXPECT_EQ(pair()->Multiplier(), steps[i].multiplier);
    EXPECT_EQ(MultiText(), "x" + std::to_string(steps[i].multiplier));
    EXPECT_NEAR(pair()->BarLength(), steps[i].bar, 0.01);
    // After 0.4 of the bar's length 0.6 of it is left, whatever the length. The second wait fills
    // the step up to 10 s, and in the third step this outlasts the 8.33 s bar.
    Wait(0.4 * steps[i].bar);
    EXPECT_NEAR(BarFill(), 0.6f, 0.02f) << "the bar's fill is the time left over its length";
    Wait(10 - 0.4 * steps[i].bar);
  }
  EXPECT_EQ(pair()->Multiplier(), 2) << "the fourth pair's bar still runs";
  // The fourth bar has already run for 10 s, so 16 more make 26, just past its 25.
  Wait(16);
  EXPECT_EQ(pair()->Multiplier(), 1) << "run out";
  EXPECT_EQ(MultiText(), "");
  EXPECT_EQ(BarFill(), 0.0f);
}

TEST_F(GameLogicFindPairTest, InAPanoramaTheBarRunsThreeTimesSlower) {
  pref::FindGame(4).Set(3);
  OpenPairs(Pairs(2), "isPanorama=\"true\"");
  PickCurrentPair();
  // Checked on both sides of 75 s: at 70 the multiplier still stands, at 76 it is gone.
  Wait(70);
  EXPECT_EQ(pair()->Multiplier(), 2) << "25 s of bar last 75 s";
  Wait(6);
  EXPECT_EQ(pair()->Multiplier(), 1);
}

TEST_F(GameLogicFindPairTest, APenaltyCosts2000PointsNeverBelowZeroAndEndsTheStreak) {
  struct Case {
    int before, after;
  };
  // 1500 - 2000 would be negative and stops at 0, while 2600 - 2000 leaves 600.
  for (const Case c : {Case{1500, 0}, Case{2600, 600}}) {
    SCOPED_TRACE(c.before);
    pref::FindGame(4).Set(3);
    OpenPairs(Pairs(3));
    PickCurrentPair();
    // Set after the pair was found, to replace the 200 points it brought. The streak that pair
    // started goes on, so there is a multiplier and a bar for the penalty to end.
    app()->SetScoreValue(c.before);
    for (int i = 0; i < 6; ++i) {
      // Each wrong tap gets its own frame. Six of them bring a single black-out, as the count
      // below shows.
      WrongTap();
      Step();
    }
    EXPECT_TRUE(world().FindIncludingInactive("Hud/Black")->activeSelf());
    EXPECT_EQ(pair()->countBlackScreen, 1);
    EXPECT_EQ(pair()->Points(), c.after);
    EXPECT_EQ(world().Find("Hud/Points")->GetComponent<eng::Text>()->text(), std::to_string(c.after));
    EXPECT_EQ(pair()->Multiplier(), 1);
    EXPECT_EQ(MultiText(), "");
    EXPECT_EQ(BarFill(), 0.0f);
    EXPECT_EQ(sounds()->played.back(), "penalty");
    Wait(1);
    // The bar was cut off far short of its 25 s. If only the display had been emptied, the running
    // time would fill it again within this second.
    EXPECT_EQ(BarFill(), 0.0f) << "the bar does not run after the penalty";
  }
}

TEST_F(GameLogicFindPairTest, WhileADialogSwitchedCountingOffWrongTapsBringNoPenalty) {
  pref::FindGame(4).Set(3);
  OpenPairs(Pairs(3));
  app()->SetScoreValue(2600);
  AppController::IgnoreClicking(true);
  for (int i = 0; i < 6; ++i) {
    WrongTap();
    Step();
  }
  // The black-out object is inactive here, so it has to be looked up with inactive objects
  // included.
  EXPECT_FALSE(world().FindIncludingInactive("Hud/Black")->activeSelf()) << "expected no black-out while counting is off";
  EXPECT_EQ(pair()->Points(), 2600);
  // The same six taps are repeated with counting back on. Their penalty shows that the taps before
  // were harmless because of the switch, not because they missed.
  AppController::IgnoreClicking(false);
  for (int i = 0; i < 6; ++i) {
    WrongTap();
    Step();
  }
  EXPECT_EQ(pair()->countBlackScreen, 1) << "expected counting back on once the dialog closed";
}

TEST_F(GameLogicFindPairTest, ALevelWithoutPointsPerPairNeverTakesPoints) {
  // europeWest (5) is scored by time: its ItemScore is -1.
  OpenPairs(Pairs(2), "", 5);
  app()->SetScoreValue(300);
  PickCurrentPair();
  // Applying the ItemScore of -1 as it stands would turn 300 into 299. The points have to stay as
  // they were, with a warning in the log.
  EXPECT_EQ(pair()->Points(), 300);
  EXPECT_TRUE(log.Contains("gives no points per pair", eng::LogLevel::Warning)) << log.Joined();
}

// ---------------------------------------------------------------- the pop-up

TEST(ScorePopUpBoxTest, ThePointsSitAgainstTheItemsCornerThatFacesTheCentre) {
  struct Case {
    const char* where;
    eng::Vec2 min, max;
    bool panorama;
    eng::Vec2 boxMin;
  };
  // The box touches the item at one corner. For the lower right item its right edge is the item's
  // left, 0.7 - 0.12 = 0.58, and its bottom is the item's top, 0.2. For an upper item the box
  // hangs below: 0.7 - 0.08 = 0.62. In a panorama the width is 0.04, so the left edge is 0.7 -
  // 0.04 = 0.66.
  const Case cases[] = {
      {"lower left: above right", {0.1f, 0.1f}, {0.2f, 0.2f}, false, {0.2f, 0.2f}},
      {"lower right: above left", {0.7f, 0.1f}, {0.8f, 0.2f}, false, {0.58f, 0.2f}},
      {"upper left: below right", {0.1f, 0.7f}, {0.2f, 0.8f}, false, {0.2f, 0.62f}},
      {"upper right: below left", {0.7f, 0.7f}, {0.8f, 0.8f}, false, {0.58f, 0.62f}},
      {"a panorama's box is narrower", {0.7f, 0.1f}, {0.8f, 0.2f}, true, {0.66f, 0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const PopUpBox box = ScorePopUpBox(c.min, c.max, c.panorama);
    EXPECT_NEAR(box.min.x, c.boxMin.x, 1e-5);
    EXPECT_NEAR(box.min.y, c.boxMin.y, 1e-5);
    // The size is checked apart from the corner, because a box with the right lower left corner
    // could still reach over the item.
    EXPECT_NEAR(box.max.x - box.min.x, c.panorama ? 0.04f : 0.12f, 1e-5);
    EXPECT_NEAR(box.max.y - box.min.y, 0.08f, 1e-5);
  }
}

}  // namespace
}  // namespace game
