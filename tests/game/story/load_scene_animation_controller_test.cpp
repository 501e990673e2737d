/*
 * Plays the story screen frame by frame and checks how taps, timed waits and the end of the story
 * move it on. A test launches the app, usually enters a story screen, adds elements with keypoints
 * and starts them all. Taps and requests to move on take effect only once the screen is skippable;
 * from then on they reach every element that is playing. When all elements have ended, the screen
 * shows the busy sign and loads the scene chosen by the level to load. Waits for a state are loops
 * over frames with a limit, so a broken screen fails a check instead of hanging.
 */
#include "game/story/load_scene_animation_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/rect_transform.h"
#include "engine/services/xml.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/story/keypoints.h"
#include "game/story/loadscreen_image_and_text_manager.h"
#include "tests/support/story_screen.h"

namespace game {
namespace {

using testing_support::StoryScreenTest;

// Adds helpers that build story elements in code, so each test can state its keypoints beside its
// expectations.
class StoryControllerTest : public StoryScreenTest {
 protected:
  // A picture element under the panel that plays the keypoints `children`
  // (the children of a script object), transparent at the start.
  LoadscreenImageAndTextManager* AddElement(const std::string& name, const std::string& children) {
    eng::GameObject* object = world().CreateObject(name, panel());
    // Starts transparent, so the alpha read later shows how far a fade has come.
    object->AddComponent<eng::UiImage>()->color = eng::Color::White().WithAlpha(0);
    auto* element = object->AddComponent<LoadscreenImageAndTextManager>();
    element->isImage = true;
    eng::XmlDocument doc = eng::XmlDocument::Parse("<object image='a'>" + children + "</object>", name);
    element->keypointsList = ReadStoryKeypoints(doc.Root());
    // Called after the kind and the keypoints are set, so that the element is initialised with
    // both in place.
    element->Initialize();
    // Registers the element with the screen, whose start, taps and end check work on this list.
    screen()->activeElements.emplace_back(object);
    return element;
  }
  float Alpha(LoadscreenImageAndTextManager* e) { return e->gameObject()->GetComponent<eng::UiImage>()->color.a; }
  // One frame with the primary press going down in it, one to let go.
  void TapScreen() { Tap({640, 360}); }
  // Runs frames until the story screen is skippable (2.05 s of game time).
  void UntilSkippable() {
    // 200 frames are over 3 s at 60 a second, well past the 2.05 s needed.
    for (int i = 0; i < 200 && !screen()->isSkipable; ++i) Frames(1);
    ASSERT_TRUE(screen()->isSkipable);
  }
  bool BusyShows() {
    eng::GameObject* busy = world().FindIncludingInactive("Busy");
    return busy && busy->activeSelf();
  }
};

TEST_F(StoryControllerTest, TapsInTheFirstTwoSecondsAreDroppedAndAMoveNextWaitsUntilSkippable) {
  Launch();
  EnterStoryScreen(3);
  // Three endless waits: nothing but an advance can change the index, so it counts the advances
  // obeyed.
  auto* element = AddElement("Wait", "<k time='wait'/><k time='wait'/><k time='wait'/>");
  screen()->StartAllAnimations();
  Frames(60);  // 1 s
  TapScreen();
  EXPECT_EQ(element->currentKeypointIndex(), 0) << "a tap at 1 s is dropped";
  EXPECT_EQ(element->tryToIncreaseIndex(), 0) << "and not queued for later";
  Seconds(0.95);  // 2.0 s and two frames: still inside 2.05 s
  ASSERT_FALSE(screen()->isSkipable);
  // Unlike the tap above, which is lost, a request made too early is kept in moveNext and obeyed
  // later.
  screen()->RequestMoveNext();
  Frames(1);
  EXPECT_EQ(element->currentKeypointIndex(), 0) << "a request before 2.05 s waits";
  EXPECT_TRUE(screen()->moveNext) << "and stays pending";
  UntilSkippable();
  Frames(1);
  EXPECT_EQ(element->currentKeypointIndex(), 1) << "obeyed at the first update once skippable";
  EXPECT_FALSE(screen()->moveNext);
  Frames(10);
  EXPECT_EQ(element->currentKeypointIndex(), 1) << "obeyed once";
  TapScreen();
  EXPECT_EQ(element->currentKeypointIndex(), 2) << "a tap now moves on";
}

// The update reads the tap before the routines continue: the element
// completes its step in the frame of the tap. A timed wait that runs out
// asks for the advance after drawing; the controller obeys it in the next
// frame's update.
TEST_F(StoryControllerTest, ATapReachesTheElementsInItsFrameAndARunOutWaitInTheNext) {
  Launch();
  EnterStoryScreen(3);
  // The fades last 30 s, so only a tap can complete one within this test.
  auto* fading = AddElement("Fading", "<k dt='30' alpha='1'/><k time='wait'/><k dt='30' alpha='0'/>");
  // Wait steps run one a frame, 30 a second of the wait: 10 s outlast the skip delay.
  auto* timed = AddElement("Timed", "<k time='wait,10'/><k time='wait'/>");
  auto* waiting = AddElement("Waiting", "<k time='wait'/><k time='wait'/><k time='wait'/>");
  screen()->StartAllAnimations();
  UntilSkippable();
  ASSERT_LT(Alpha(fading), 0.2f);
  // Only the press, for a single frame: TapScreen would run another frame for the release, and the
  // values below could no longer be tied to the frame of the tap.
  Step([] { eng::Input::MouseButton(eng::kMouseLeft, true, {640, 360}); });
  // A 30 s fade at 30 steps a second has 900 steps, so the first step of the fade out takes 1/900
  // from the full alpha.
  EXPECT_NEAR(Alpha(fading), 1 - 1.0f / 900, 1e-5)
      << "the fade completed in the frame of the tap, its wait took the tap and the fade out made its first step";
  EXPECT_EQ(fading->currentKeypointIndex(), 2);
  EXPECT_EQ(waiting->currentKeypointIndex(), 1);
  EXPECT_EQ(timed->currentKeypointIndex(), 1) << "the timed wait was tapped through too";
  Release({640, 360});

  // The second element's next wait is endless, so restart with a fresh
  // timed wait to see the run-out.
  auto* later = AddElement("Later", "<k time='wait,0.1'/><k time='wait'/>");
  // Started by itself, because the other elements are already running and must not start again.
  later->StartAnimation();
  const int before = waiting->currentKeypointIndex();
  int frame = 0;
  // Stops in the very frame in which the wait runs out, before the controller's next update can
  // obey the request.
  while (later->currentKeypointIndex() == 0 && frame < 20) {
    Frames(1);
    ++frame;
  }
  ASSERT_EQ(later->currentKeypointIndex(), 1) << "the timed wait ran out";
  EXPECT_TRUE(screen()->moveNext) << "and asked the screen to move on";
  EXPECT_EQ(waiting->currentKeypointIndex(), before) << "not yet obeyed in the frame it was raised";
  Frames(1);
  EXPECT_EQ(waiting->currentKeypointIndex(), before + 1) << "obeyed at the next update";
}

TEST_F(StoryControllerTest, ATapMidAnimationJumpsToTheNextWaitPointAndTheStepAfterPlays) {
  Launch();
  EnterStoryScreen(3);
  // One tap must finish the fade and the move (keypoints 0 and 1), take the wait (2) and leave the
  // scaling (3) playing. The bare last keypoint is an endless wait that keeps the element from
  // ending.
  auto* element =
      AddElement("Boat", "<k dt='5' alpha='1'/><k dt='5' x='100'/><k time='wait'/><k dt='1' scale='2'/><k/>");
  screen()->StartAllAnimations();
  UntilSkippable();
  TapScreen();
  EXPECT_EQ(Alpha(element), 1);
  EXPECT_NEAR(element->gameObject()->rect().anchoredPosition().x, 100, 1e-3) << "the move completed too";
  EXPECT_EQ(element->currentKeypointIndex(), 3) << "the wait took the tap";
  const float scale = element->gameObject()->rect().localScale().x;
  // The scale has left 1 but is still far from 2: the step after the wait has only run for the
  // frames of the tap, and was not completed by it.
  EXPECT_GT(scale, 1) << "the scale after the wait plays normally";
  EXPECT_LT(scale, 1.2f);
}

TEST_F(StoryControllerTest, TheScreenEndsOnlyWhenEveryElementIsDoneThenOpensTheLocation) {
  Launch();
  EnterStoryScreen(4);
  auto* quick = AddElement("Quick", "<k dt='0.1' alpha='1'/>");
  // The opening wait holds this element back until the tap, long after the quick one has ended.
  auto* slow = AddElement("Slow", "<k time='wait'/><k dt='0.5' alpha='1'/>");
  screen()->StartAllAnimations();
  UntilSkippable();
  ASSERT_TRUE(quick->isEnded);
  EXPECT_FALSE(screen()->AllEnded());
  EXPECT_FALSE(BusyShows()) << "one element is still waiting";
  EXPECT_EQ(Active(), "LoadScreen");
  TapScreen();
  for (int i = 0; i < 60 && !slow->isEnded; ++i) Frames(1);
  ASSERT_TRUE(slow->isEnded);
  EXPECT_TRUE(BusyShows()) << "the busy sign shows once every element is done";
  EXPECT_EQ(Active(), "LoadScreen") << "for 0.1 s";
  // Covers both the 0.1 s for which the busy sign shows and the load that follows.
  Seconds(0.5);
  EXPECT_EQ(Active(), "loc4") << "the location whose story was told, loaded directly";
}

// Where the story leads, by LevelToLoad (L) and the screen's own index (A).
TEST_F(StoryControllerTest, TheEndOfTheStoryOpensTheSceneItsLevelToLoadAndIndexName) {
  struct Case {
    const char* what;
    int levelToLoad;  // -1: the launch scene's intro
    int lastPlayed;   // stored before the start; 0 for none
    const char* scene;
    std::vector<std::string> fades;
  };
  // A levelToLoad of -1 skips EnterStoryScreen, so the story that ends is the launch scene's own
  // intro. It leads to another story screen, for the location played last or, with none stored,
  // for location 2.
  const Case cases[] = {
      {"a location's story opens it", 7, 0, "loc7", {}},
      {"the final story fades to the map's music and opens the map", kLoadScreen, 0, "MainMenu",
       {"out Background 1 0", "in Menu 2 0"}},
      {"a first start's intro opens the first location's story", -1, 0, "LoadScreen", {}},
      {"a later start's intro opens the location played last, through its story", -1, 6, "LoadScreen", {}},
      {"no location chosen: the map", 0, 0, "MainMenu", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (c.lastPlayed) store.SetInt("LastPlayedLevel", c.lastPlayed);
    Launch();
    if (c.levelToLoad >= 0) EnterStoryScreen(c.levelToLoad);
    // Drops the fades recorded so far, so only those made by the end of the story are compared.
    music()->fades.clear();
    screen()->StartAllAnimations();  // no element: the story is over once skippable
    Seconds(3);
    // The load may take longer than the 3 s above, so further frames run until it is over.
    for (int i = 0; i < 60 && app()->loadSceneInProgress; ++i) Frames(1);
    EXPECT_EQ(Active(), c.scene);
    EXPECT_EQ(music()->fades, c.fades);
    if (c.levelToLoad < 0) {
      // Both intros end in a scene named LoadScreen, so the scene alone cannot tell them apart;
      // the level aimed at can, 2 for a first start and 6 for the later one.
      EXPECT_EQ(app()->LevelToLoad(), c.lastPlayed ? c.lastPlayed : 2) << "the move aimed at the location";
      EXPECT_EQ(store.GetInt("LastPlayedLevel", 0), c.lastPlayed ? c.lastPlayed : 2);
    }
  }
}

TEST_F(StoryControllerTest, EveryStoryScreenCountsOneTowardsTheCrossPromotion) {
  Launch();
  // This is the count that decides whether a launch shows the promotion panel. The default of -1
  // shows that the launch really stored a value.
  EXPECT_EQ(store.GetInt("SessionsFromLastPromo", -1), 1) << "the first launch counts 0 -> 1";
  EnterStoryScreen(3);
  EXPECT_EQ(store.GetInt("SessionsFromLastPromo", -1), 2);
  EnterStoryScreen(4);
  EXPECT_EQ(store.GetInt("SessionsFromLastPromo", -1), 3) << "+1 per story";
}

TEST_F(StoryControllerTest, TheTapCueFadesInWhileEveryElementWaitsForATapAndHidesWhileOnePlays) {
  Launch();
  EnterStoryScreen(3);
  // The 6 s fade is still running when the screen becomes skippable at 2.05 s, so being skippable
  // alone must not bring up the cue.
  AddElement("Text", "<k dt='6' alpha='1'/><k time='wait'/><k dt='1' alpha='0'/><k time='wait'/>");
  // This element waits for a tap throughout, so the cue appears and hides according to the text
  // alone.
  AddElement("Frame", "<k time='wait'/><k time='wait'/><k time='wait'/>");
  eng::GameObject* cue = world().FindIncludingInactive("Cue");
  auto* group = cue->GetComponent<eng::CanvasGroup>();
  screen()->StartAllAnimations();
  UntilSkippable();
  EXPECT_FALSE(cue->activeSelf()) << "the text is still fading in";
  for (int i = 0; i < 200 && !screen()->WaitsForTapOnly(); ++i) Frames(1);
  ASSERT_TRUE(screen()->WaitsForTapOnly());
  // The cue is expected one frame after the elements have come to rest.
  Frames(1);
  EXPECT_TRUE(cue->activeSelf()) << "every element waits for a tap";
  EXPECT_LT(group->alpha, 0.2f) << "fading in";
  Seconds(0.6);
  EXPECT_EQ(group->alpha, 1);
  // The tap takes the waits of both elements: the text begins its 1 s fade out while the frame
  // goes on to its next wait.
  TapScreen();
  EXPECT_FALSE(cue->activeSelf()) << "hidden while the text fades out";
  // Just longer than the 1 s fade out, after which the text is at its last wait.
  Seconds(1.1);
  EXPECT_TRUE(cue->activeSelf()) << "back once all wait again";
}

TEST_F(StoryControllerTest, TheDumpShowsTheScreensStateAndEachElement) {
  Launch();
  EnterStoryScreen(3);
  // Two endless waits, so this element needs two taps to end; the timed one below ends with the
  // first.
  AddElement("Sun", "<k time='wait'/><k/>");
  AddElement("Gull", "<k time='wait,9'/>");
  screen()->StartAllAnimations();
  UntilSkippable();
  nlohmann::json entry;
  screen()->Describe(entry);
  const nlohmann::json& story = entry["story"];
  EXPECT_EQ(story["skippable"], true);
  EXPECT_EQ(story["ended"], false);
  EXPECT_EQ(story["loading"], false);
  ASSERT_EQ(story["elements"].size(), 2u);
  // Compares the whole entry, so a field added to the description of an element has to be added
  // here as well.
  EXPECT_EQ(story["elements"][0], (nlohmann::json{{"name", "Sun"}, {"kind", "image"}, {"wait", "tap"}, {"ended", false}}));
  EXPECT_EQ(story["elements"][1]["wait"], "timed");
  TapScreen();
  TapScreen();
  Frames(2);
  // The same json object is filled again, and its story values must now be the new ones.
  screen()->Describe(entry);
  EXPECT_EQ(entry["story"]["ended"], true);
  EXPECT_EQ(entry["story"]["loading"], true);
}

TEST_F(StoryControllerTest, AnEndOfAnInSceneStoryMarksItAndInTheLaunchSceneOpensTheLocation) {
  Launch();
  // Called directly, with no elements and no wait for the screen to become skippable, to test the
  // end of a story by itself.
  screen()->OpenLevelOrHidePrescript();
  EXPECT_TRUE(screen()->isAnimationEnded);
  EXPECT_TRUE(BusyShows()) << "the launch scene shows its busy sign";
  Frames(3);
  // Nothing is stored as played last, so the first location is number 2, as in the intro case
  // above.
  EXPECT_EQ(app()->LevelToLoad(), 2) << "a first start opens the first location";
}

}  // namespace
}  // namespace game
