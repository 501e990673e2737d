/*
 * Runs the story screen in a small scene list and checks which story it tells, when it lets the
 * player go on and by which route it leaves. The fixture puts a scene and its animation into
 * `files`; MoveTo launches, moves to a level and takes the starting counts, so changes to `files`
 * or `store` go in before it. The tests then let time run with Seconds, tap, and read two records:
 * `loaded`, the scenes opened since, and Moves(), the controller's moves. A scene in `loaded`
 * without a new move means that the screen switched by itself.
 */
#include "game/story/load_screen_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/animator.h"
#include "engine/ui/text.h"
#include "tests/support/screen_list.h"

namespace game {
namespace {

// A newspaper screen reduced to its parts: the controller with its click,
// the paper with the animator that knows "hideNewspaper", the story text,
// and the canvas the controller's dialogs open on.
constexpr const char* kPaperScreen = R"(<scene>
  <object name="Screen">
    <component type="LoadScreenController" image="Paper" storyText="Paper/Story"/>
    <component type="AudioSource"/>
  </object>
  <object name="Paper">
    <component type="Animator" controller="anims/paper"/>
    <object name="Story"><component type="Text" text="as authored"/></object>
  </object>
  <object name="DialogCanvas"/>
</scene>)";

// The clip takes one second to move the paper from y 0 to -800. Its name has to be the one the
// screen plays, or the check of currentClip() after the final story fails.
constexpr const char* kPaperAnimation = R"(<animations>
  <clip name="hideNewspaper" duration="1"><track property="position"><key t="0" v="0 0"/><key t="1" v="0 -800"/></track></clip>
</animations>)";

class LoadScreenTest : public testing_support::ScreenListTest {
 protected:
  void SetUp() override {
    ScreenListTest::SetUp();
    files["scenes/LoadScreen"] = kPaperScreen;
    files["anims/paper"] = kPaperAnimation;
  }
  // From the launch scene, the controller's move to `level` opens the
  // story screen; the moves are counted from there.
  void MoveTo(int level) {
    Launch();
    app()->MoveToLevel(level, false);
    FinishMove();
    ASSERT_EQ(Active(), "LoadScreen");
    // The move that opened the story screen is already counted here, so a direct switch leaves
    // Moves() at movesBefore and a move through the controller gives movesBefore + 1.
    movesBefore = Moves();
    // Drops what was recorded on the way here, so that comparing the list with a single scene name
    // also proves there was no second load.
    loaded.clear();
  }
  // Looked up anew at each call, because a tap can replace the scene; null when there is no object
  // "Screen".
  LoadScreenController* screen() {
    eng::GameObject* o = world().Find("Screen");
    return o ? o->GetComponent<LoadScreenController>() : nullptr;
  }
  std::string Story() { return world().Find("Paper/Story")->GetComponent<eng::Text>()->text(); }

  int movesBefore = 0;
};

TEST_F(LoadScreenTest, TheStoryAndTheWayOnFollowTheLevelToLoad) {
  struct Case {
    const char* what;
    int level;
    const char* key;
    const char* text;
    bool toMenu;
  };
  // The story number is the level minus 2: 7 gives Level5text, 14 gives Level12text. Level 15 lies
  // past the last location, so it gets the closing text and leads to the menu, scene 1.
  const Case cases[] = {
      {"the first location tells story 0", 2, "Level0text", "Der erste Ort", false},
      {"the seventh scene tells story 5", 7, "Level5text", "Die siebte Szene", false},
      {"the last location", 14, "Level12text", "Der letzte Ort", false},
      {"after the last location, the end", 15, "common_message_end", "Das Ende der Reise", true},
  };
  for (const Case& c : cases) {
    // gtest has already run SetUp once, so each case takes that world down before building its
    // own.
    TearDown();
    SetUp();
    MoveTo(c.level);
    ASSERT_NE(screen(), nullptr) << c.what;
    EXPECT_EQ(screen()->StoryKey(), c.key) << c.what;
    EXPECT_EQ(Story(), c.text) << c.what << ": the story in the player's language";
    EXPECT_EQ(screen()->LeadsToMenu(), c.toMenu) << c.what;
    EXPECT_EQ(screen()->Target(), c.toMenu ? 1 : c.level) << c.what;
  }
}

TEST_F(LoadScreenTest, ATapBeforeTwoSecondsDoesNothingAndOneAfterOpensTheLocationAtOnce) {
  MoveTo(2);
  Seconds(1.9);
  Tap();
  EXPECT_FALSE(screen()->press) << "a tap in the first two seconds is ignored";
  EXPECT_TRUE(loaded.empty()) << "and opens nothing";
  // 1.9 + 0.2 = 2.1 s, just past the two-second lock.
  Seconds(0.2);
  ASSERT_TRUE(screen()->readyToSkip);
  Tap();
  EXPECT_EQ(Active(), "northAmerica") << "the tap opened the location within its frame";
  // Runs past the twenty-second timer, so a timer still alive after the tap would show up as a
  // second entry in `loaded`.
  Seconds(25);
  EXPECT_EQ(loaded, (std::vector<std::string>{"northAmerica"})) << "exactly one move";
  EXPECT_EQ(Moves(), movesBefore) << "a direct switch, not a move of the controller";
}

TEST_F(LoadScreenTest, WithoutATapTheLocationOpensAfterTwentySeconds) {
  MoveTo(7);
  Seconds(19.9);
  EXPECT_TRUE(loaded.empty()) << "still reading at 19.9 s";
  Seconds(0.2);
  EXPECT_EQ(loaded, (std::vector<std::string>{"redSea"}));
}

TEST_F(LoadScreenTest, AfterTheFinalStoryATapMovesToTheMenuThroughTheControllerAndTheTimerDirectly) {
  store.SetInt("isLastDialogShown", 1);  // the controller's one-time dialog would take the move's place
  MoveTo(LastIndex());
  Seconds(2.1);
  Tap();
  EXPECT_EQ(Moves(), movesBefore + 1) << "the tap asks the controller for the menu";
  // Read before FinishMove, because the animator belongs to the scene that the menu replaces.
  auto* animator = world().Find("Paper")->GetComponent<eng::Animator>();
  EXPECT_EQ(animator->currentClip(), "hideNewspaper") << "the newspaper goes away while the menu loads";
  FinishMove();
  EXPECT_EQ(Active(), "MainMenu");

  TearDown();
  SetUp();
  MoveTo(LastIndex());
  // No tap here. The timer does not go through the controller, where the one-time dialog would
  // come up, so the flag is not set again for this half.
  Seconds(20.1);
  EXPECT_EQ(loaded, (std::vector<std::string>{"MainMenu"})) << "the timer switches to the menu by itself";
  EXPECT_EQ(Moves(), movesBefore) << "directly, not through the controller";
}

// The controller may answer the move with a dialog instead (the one shown
// once after the final story): the screen must not move a second time and
// run over it.
TEST_F(LoadScreenTest, TheScreenMovesOnceEvenWhenTheControllerShowsADialogInstead) {
  // isLastDialogShown is left unset, which is what makes the controller answer with its dialog.
  MoveTo(LastIndex());
  Seconds(2.1);
  Tap();
  Tap();
  ASSERT_NE(world().Find("DialogCanvas/LastDialog"), nullptr) << "the controller showed its dialog in place of the move";
  // Covers both later occasions for a move: the end of the one-second hiding clip and the
  // twenty-second timer.
  Seconds(25);
  EXPECT_EQ(Active(), "LoadScreen") << "the player stays with the dialog";
  EXPECT_TRUE(loaded.empty()) << "no second move after the closing animation or the timer";
  EXPECT_EQ(Moves(), movesBefore + 1);
}

TEST_F(LoadScreenTest, TheClickPlaysOnItsOwnSourceAtThePlayersSoundVolume) {
  // Set before the screen opens, yet the source keeps volume 1 until the tap: the setting is
  // applied with the click, not on opening.
  store.SetFloat("SoundVolume", 0.3f);
  MoveTo(LastIndex());  // a menu move keeps the screen for a few frames
  auto* click = world().Find("Screen")->GetComponent<eng::AudioSource>();
  ASSERT_NE(click, nullptr);
  EXPECT_FLOAT_EQ(click->volume(), 1) << "as the scene sets it, before the tap";
  Seconds(2.1);
  Tap();
  // `click` belongs to this scene, so it may be read only while the scene is still there.
  ASSERT_EQ(Active(), "LoadScreen");
  EXPECT_FLOAT_EQ(click->volume(), 0.3f);
}

TEST_F(LoadScreenTest, OpenedWithoutAMoveToALocationItTellsAndOpensTheFirstOneSayingWhy) {
  struct Case {
    const char* what;
    bool launched;
    const char* line;
  };
  const Case cases[] = {
      {"without the launch scene", false, "no application controller"},
      {"with the controller but no move (LevelToLoad 0)", true, "LevelToLoad 0 names no location"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    if (c.launched) Launch();
    log.Clear();
    // Opens the story screen by its index, the last in the list, with no MoveToLevel before it.
    // There is then no level to follow, and the screen falls back to level 2: story 0 and
    // northAmerica.
    ASSERT_TRUE(world().scenes().LoadSceneNow(LastIndex())) << c.what;
    EXPECT_TRUE(log.Contains(c.line, eng::LogLevel::Warning)) << c.what << "\n" << log.Joined();
    EXPECT_EQ(screen()->StoryKey(), "Level0text") << c.what;
    EXPECT_NE(Story(), "Level0text") << c.what << ": a player never sees a key";
    loaded.clear();
    Seconds(2.1);
    Tap();
    EXPECT_EQ(loaded, (std::vector<std::string>{"northAmerica"})) << c.what;
  }
}

TEST_F(LoadScreenTest, MissingPartsOfTheSceneWriteOneLineEachAndTheTapStillMoves) {
  struct Case {
    const char* what;
    std::string from, to;
    const char* line;
  };
  const Case cases[] = {
      {"no story text", R"( storyText="Paper/Story")", "", "storyText is not set"},
      {"a story object without a text", R"(<component type="Text" text="as authored"/>)", "", "has no text element"},
      {"no picture", R"( image="Paper")", "", "no animator to hide it"},
      {"no sound source", R"(<component type="AudioSource"/>)", "", "no sound source for the click"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    std::string scene = kPaperScreen;
    // `from` has to match kPaperScreen to the letter. If it is not found, find gives npos and
    // replace throws std::out_of_range, so no case can run on an uncut scene.
    scene.replace(scene.find(c.from), c.from.size(), c.to);
    files["scenes/LoadScreen"] = scene;
    // Cleared before the screen opens and read after the tap, so the warning counts whichever of
    // the two steps writes it.
    log.Clear();
    MoveTo(2);
    Seconds(2.1);
    Tap();
    EXPECT_TRUE(log.Contains(c.line, eng::LogLevel::Warning)) << c.what << "\n" << log.Joined();
    EXPECT_EQ(loaded, (std::vector<std::string>{"northAmerica"})) << c.what << ": the screen still moves on";
  }
}

// The shipped scene file in the place of "LoadScreen": after the final
// location it tells the end and leads to the map, its newspaper hiding.
TEST_F(LoadScreenTest, TheShippedNewspaperWorksInTheSceneList) {
  files["scenes/LoadScreen"] = testing_support::ShippedAsset("scenes/newspaper.xml");
  files.erase("anims/paper");
  files["anims/newspaper"] = testing_support::ShippedAsset("anims/newspaper.xml");
  files["anims/busy"] = testing_support::ShippedAsset("anims/busy.xml");
  store.SetInt("isLastDialogShown", 1);
  MoveTo(LastIndex());
  // The controller sits on Canvas/LoadScreen in this scene, so the screen() helper does not serve
  // here.
  auto* newspaper = world().Find("Canvas/LoadScreen")->GetComponent<LoadScreenController>();
  ASSERT_NE(newspaper, nullptr);
  EXPECT_EQ(world().Find("Canvas/Newspaper/Story")->GetComponent<eng::Text>()->text(), "Das Ende der Reise");
  Seconds(1);
  EXPECT_FLOAT_EQ(world().Find("Canvas/Newspaper")->rect().localScale().x, 1) << "the newspaper has come in";
  // 1 + 1.1 = 2.1 s since the screen opened, so the tap below counts.
  Seconds(1.1);
  Tap();
  eng::GameObject* spinner = world().Find("Canvas/Busy");  // found only once active
  EXPECT_TRUE(spinner && spinner->activeSelf()) << "the spinner shows as the newspaper goes";
  FinishMove();
  EXPECT_EQ(Active(), "MainMenu");
}

}  // namespace
}  // namespace game
