/*
 * Plays story elements frame by frame against a fake screen and checks position, scale, colour,
 * keypoint index and wait state. Keypoints are parsed from script text, then Initialize and
 * StartAnimation run, and the first step is taken inside that start. A second of script time is 30
 * steps, one per frame whatever the length of the tick. Control goes both ways: the screen's
 * update passes a tap to NextKeypoint, and the element calls back when it has ended or when a
 * timed wait has run out. The shared Journal records the order of these calls within a frame.
 */
#include "game/story/loadscreen_image_and_text_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/services/xml.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/interfaces.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using eng::testing::Journal;

// A stand-in for the story screen controller: a tap set by the test is
// handed to every element in its per-frame update, and so is a request of
// a timed wait that ran out, as the real controller does.
class FakeStoryScreen : public eng::Component, public StoryScreenApi {
  HA_COMPONENT(FakeStoryScreen)
 public:
  // Holds plain pointers and owns nothing. An element that is not listed here still plays, but no
  // tap reaches it.
  std::vector<LoadscreenImageAndTextManager*> elements;
  bool tap = false;
  // Set by the element's routine after this frame's update has run, so it is served in the next
  // frame.
  bool moveNext = false;
  // Counted so that a test can tell one report of the end from several.
  int endChecks = 0;

  void CheckForEndOfAllAnimations() override {
    ++endChecks;
    Journal().push_back("end check");
  }
  void RequestMoveNext() override {
    moveNext = true;
    Journal().push_back("move next requested");
  }

 protected:
  void Update() override {
    // Written before the early return, so the journal shows the update even in a frame with
    // nothing to pass on.
    Journal().push_back("screen update");
    if (!tap && !moveNext) return;
    // Both flags are cleared before the loop: a tap and a request in the same frame make one
    // advance, and a request raised during NextKeypoint would be kept for the next frame.
    tap = moveNext = false;
    for (auto* e : elements) e->NextKeypoint();
  }
};

// The keypoints of a script object holding `children`.
KeypointList Story1(const std::string& children) {
  eng::XmlDocument doc = eng::XmlDocument::Parse("<object image='a'>" + children + "</object>", "script");
  return ReadStoryKeypoints(doc.Root());
}

// A story panel with one picture element at script position (20, 10),
// laid out with its anchored position at (0, 0), fully transparent.
class StoryElementTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The journal is shared between tests, so entries left by an earlier one have to go.
    Journal().clear();
    panel = world().CreateObject("AnimationPanel");
    screen = panel->AddComponent<FakeStoryScreen>();
    object = world().CreateObject("Element", panel);
    image = object->AddComponent<eng::UiImage>();
    // Starting from alpha 0 makes the expected alpha of a fade to 1 simply the steps played
    // divided by all its steps.
    image->color = eng::Color::White().WithAlpha(0);
    element = object->AddComponent<LoadscreenImageAndTextManager>();
    element->isImage = true;
    // Script y runs downwards and the layout's y upwards, so script (20, 10) is stored as (20,
    // -10). Positions are measured from here: a target of script (100, 50) ends at (100 - 20, -50
    // + 10) = (80, -40).
    element->startPosition = {20, -10, 0};
    screen->elements.push_back(element);
  }
  // Keypoints from the children of a script object, then Initialize and start.
  void Play(const std::string& children) {
    // The order matters: the keypoints have to be in place before Initialize, and StartAnimation
    // already plays the first of them.
    element->keypointsList = Story1(children);
    element->Initialize();
    element->StartAnimation();
  }
  // A new world and panel, for tables of cases and second halves.
  void Fresh() {
    // Replaces the world with all its objects, so pointers taken earlier are stale; the fixture's
    // own fields point to the new ones afterwards.
    TearDown();
    SetUp();
  }
  void Tap() {
    // The screen reads the flag in the one frame run here and the element acts on it in that same
    // frame, so results can be checked right after Tap().
    screen->tap = true;
    Frames(1);
  }
  float Alpha() const { return image->color.a; }
  eng::Vec2 At() const { return object->rect().anchoredPosition(); }
  float Scale() const { return object->rect().localScale().x; }

  eng::GameObject* panel = nullptr;
  eng::GameObject* object = nullptr;
  FakeStoryScreen* screen = nullptr;
  eng::UiImage* image = nullptr;
  LoadscreenImageAndTextManager* element = nullptr;
};

TEST_F(StoryElementTest, EachKeypointKindPlaysItsStepsOnePerFrame) {
  struct Case {
    const char* what;
    std::string children;
    int frames;  // after the start
    float alpha, scale;
    eng::Vec2 at;
    int index;
    bool ended;
    StoryElementWait waiting;
  };
  using W = StoryElementWait;
  // A step of dt 0.1 has 3 steps: one at the start, two in frames 1 and 2; frame 3 goes on to the
  // next keypoint. A relative move adds to the last target: script x 100 plus 50 is 150, less the
  // start's 20 gives 130. With only y given, x falls back to the start's 20, which is 0 here. In
  // the last case the running sum is 0.1 and the time 0.05, so no time is left and the fade lands
  // on its target at once.
  const Case cases[] = {
      {"fade: step 1 at the start, 15 of 30 after 14 frames", "<k dt='1' alpha='1'/>", 14, 0.5f, 1, {0, 0}, 0,
       false, W::None},
      {"fade ends on frame 30 with its exact target", "<k dt='1' alpha='1'/>", 30, 1, 1, {0, 0}, 1, true, W::None},
      {"scale over 15 steps", "<k dt='0.5' scale='2'/>", 4, 0, 1 + 5.0f / 15, {0, 0}, 0, false, W::None},
      {"absolute move: script (100, 50) from (20, 10)", "<k dt='1' x='100' y='50'/>", 30, 0, 1, {80, -40}, 1, true,
       W::None},
      {"absolute move halfway", "<k dt='1' x='100' y='50'/>", 14, 0, 1, {40, -20}, 0, false, W::None},
      {"relative dx from the last target", "<k dt='0.1' x='100'/><k dt='0.1' dx='50'/>", 10, 0, 1, {130, 0}, 2,
       true, W::None},
      {"relative dy moves down", "<k dt='0.1' dy='30'/>", 5, 0, 1, {0, -30}, 1, true, W::None},
      {"only y given: x goes back to the start x",
       "<k dt='0.1' x='100'/><k dt='0.1' dx='50'/><k dt='0.1' y='10'/>", 20, 0, 1, {0, 0}, 3, true, W::None},
      {"y 1 is a target, not absent", "<k dt='0.1' x='20' y='1'/>", 5, 0, 1, {0, 9}, 1, true, W::None},
      {"an endless wait holds", "<k time='wait'/>", 200, 0, 1, {0, 0}, 0, false, W::Tap},
      {"a step of dt 0 is a tap wait too", "<k dt='0' alpha='1'/>", 200, 0, 1, {0, 0}, 0, false, W::Tap},
      {"a timed wait holds for its time", "<k time='wait,1'/>", 29, 0, 1, {0, 0}, 0, false, W::Timed},
      {"a time before the running sum completes at once", "<k dt='0.1'/><k time='0.05' alpha='1'/>", 3, 1, 1,
       {0, 0}, 2, true, W::None},
  };
  for (const Case& c : cases) {
    Fresh();
    Play(c.children);
    Frames(c.frames);
    EXPECT_NEAR(Alpha(), c.alpha, 1e-4) << c.what;
    EXPECT_NEAR(Scale(), c.scale, 1e-4) << c.what;
    EXPECT_NEAR(At().x, c.at.x, 1e-3) << c.what;
    EXPECT_NEAR(At().y, c.at.y, 1e-3) << c.what;
    EXPECT_EQ(element->currentKeypointIndex(), c.index) << c.what;
    EXPECT_EQ(element->isEnded, c.ended) << c.what;
    EXPECT_EQ(element->waiting(), c.waiting) << c.what;
  }
}

// Fade in, wait for a tap, move: the story's usual shape.
constexpr const char* kFadeWaitMove = "<k dt='1' alpha='1'/><k time='wait'/><k dt='1' x='120'/>";

TEST_F(StoryElementTest, ATapMidFadeCompletesItAndTakesTheWaitThenTheMovePlaysNormally) {
  Play(kFadeWaitMove);
  Frames(5);
  ASSERT_LT(Alpha(), 0.5f);
  // This one frame does three things: it finishes the fade, passes the wait at index 1 and plays
  // the first step of the move at index 2.
  Tap();
  EXPECT_EQ(Alpha(), 1) << "the tap completes the fade in the frame it came";
  EXPECT_EQ(element->currentKeypointIndex(), 2) << "and the wait took it";
  EXPECT_FALSE(element->skipTillNextTimeWait) << "the wait cleared the skip flag";
  // The tap was used up by the wait. If it stayed counted, the next wait would be passed without a
  // new tap.
  EXPECT_EQ(element->tryToIncreaseIndex(), 0);
  EXPECT_NEAR(At().x, 100.0f / 30, 1e-3) << "the move started normally: one step of 30";
  Frames(29);
  // Script x 120 less the start's 20 is a way of 100; one step in the tap's frame and 29 here make
  // all 30. The end is noticed only in the frame after the last step.
  EXPECT_NEAR(At().x, 100, 1e-3);
  EXPECT_FALSE(element->isEnded) << "the move's last step has just played";
  Frames(1);
  EXPECT_TRUE(element->isEnded);
}

TEST_F(StoryElementTest, WithoutATapTheElementWaitsAndReportsItThenTheTapStartsTheMove) {
  Play(kFadeWaitMove);
  Frames(30);
  EXPECT_EQ(Alpha(), 1);
  Frames(100);
  EXPECT_EQ(element->currentKeypointIndex(), 1);
  EXPECT_EQ(element->waiting(), StoryElementWait::Tap) << "the controller can tell that only a tap moves on";
  EXPECT_FALSE(element->isEnded);
  Tap();
  EXPECT_EQ(element->waiting(), StoryElementWait::None);
  // The move took its first step in the tap's frame, so 29 more frames complete it.
  Frames(29);
  EXPECT_NEAR(At().x, 100, 1e-3);
}

TEST_F(StoryElementTest, ATapInATimedWaitKeepsSkippingTimedStepsUpToTheNextWait) {
  // Indexes: 0 timed wait, 1 fade, 2 move, 3 timed wait, 4 scale. The first tap leaves wait 0 and
  // runs through 1 and 2 in its frame, and the skipping stops at 3; the second tap leaves 3 and
  // lets 4 play step by step.
  Play("<k time='wait,5'/><k dt='1' alpha='1'/><k dt='1' x='120'/><k time='wait,2'/><k dt='1' scale='3'/>");
  Frames(10);
  Tap();
  EXPECT_EQ(Alpha(), 1) << "the fade after the timed wait completed at once";
  EXPECT_NEAR(At().x, 100, 1e-3) << "and so did the move";
  EXPECT_EQ(element->currentKeypointIndex(), 3);
  EXPECT_EQ(element->waiting(), StoryElementWait::Timed) << "the next timed wait, reached while skipping";
  Tap();
  EXPECT_FALSE(element->skipTillNextTimeWait);
  // The scale goes from 1 to 3, a way of 2, and one step of 30 has been played.
  EXPECT_NEAR(Scale(), 1 + 2.0f / 30, 1e-4) << "after the next wait the scale plays normally";
}

TEST_F(StoryElementTest, ATapThroughThousandsOfTimedStepsCompletesThemAllInItsFrame) {
  std::string steps;
  for (int i = 1; i <= 20000; ++i) steps += "<k dt='1' dx='1'/>";
  eng::LogCapture quiet;
  // The waits have the indexes 20000 and 20001. The second one is there to catch a tap that slips
  // past the first: the index would then go beyond 20001.
  Play(steps + "<k time='wait'/><k time='wait'/>");
  Tap();
  EXPECT_EQ(element->currentKeypointIndex(), 20001) << "the first wait took the tap";
  // Relative steps add up 20000 times in floats, whose spacing at this size is about 0.002, hence
  // the wider tolerance.
  EXPECT_NEAR(At().x, 20000, 1e-2);
  EXPECT_EQ(element->waiting(), StoryElementWait::Tap);
}

TEST_F(StoryElementTest, AnElementEndsOnlyAfterItsLastKeypointAndTellsTheScreenOnce) {
  Play("<k dt='0.1' alpha='1'/><k dt='0.1' x='50'/>");
  Frames(2);
  EXPECT_EQ(element->currentKeypointIndex(), 0);
  // Five frames in all: frame 3 started the move, and frame 5 played its third and last step. The
  // sixth frame finds no further keypoint and ends the element.
  Frames(3);
  EXPECT_EQ(element->currentKeypointIndex(), 1);
  EXPECT_FALSE(element->isEnded) << "the move has played its steps but not finished";
  EXPECT_EQ(screen->endChecks, 0);
  Frames(1);
  EXPECT_TRUE(element->isEnded);
  EXPECT_EQ(screen->endChecks, 1);
  // A tap after the end must not report the end again, or the screen would check twice for one
  // element.
  Tap();
  EXPECT_EQ(element->tryToIncreaseIndex(), 1) << "an ended element only counts taps";
  EXPECT_EQ(screen->endChecks, 1);
}

TEST_F(StoryElementTest, AnElementWithoutKeypointsOrThatCannotPlayEndsAtOnce) {
  // No frame is run: with nothing to play, the end is reached and reported inside StartAnimation.
  Play("");
  EXPECT_TRUE(element->isEnded);
  EXPECT_EQ(screen->endChecks, 1);

  Fresh();
  object->SetActive(false);
  // Opened before Play, because the warning is written while the element starts.
  eng::LogCapture log;
  Play("<k time='wait'/>");
  EXPECT_TRUE(element->isEnded) << "an inactive element must not hold the screen";
  EXPECT_TRUE(log.Contains("Element' is inactive at keypoint 0 of 1", eng::LogLevel::Warning)) << log.Joined();
}

TEST_F(StoryElementTest, AnElementHiddenMidStepReplaysThatKeypointWhenShownAgain) {
  Play("<k dt='1' alpha='1'/><k time='wait'/>");
  Frames(10);
  object->SetActive(false);
  Frames(10);
  object->SetActive(true);
  // The fade starts over from its first step, so it needs its full 30 frames again; 40 leave room
  // to reach the wait.
  Frames(40);
  EXPECT_EQ(Alpha(), 1);
  EXPECT_EQ(element->waiting(), StoryElementWait::Tap) << "it went on to its wait instead of stopping for good";
}

TEST_F(StoryElementTest, TextsKeepTheirColourAndPicturesTurnWhite) {
  eng::GameObject* textObject = world().CreateObject("Text", panel);
  auto* text = textObject->AddComponent<eng::Text>();
  text->color = {1, 0, 0, 0.2f};
  // Not added to the screen's list: this test needs no taps, only the fade.
  auto* textElement = textObject->AddComponent<LoadscreenImageAndTextManager>();
  textElement->isText = true;
  textElement->keypointsList = Story1("<k dt='0.1' alpha='1'/>");
  textElement->Initialize();
  textElement->StartAnimation();

  eng::GameObject* captioned = world().CreateObject("Captioned", panel);
  auto* picture = captioned->AddComponent<eng::UiImage>();
  picture->color = {0, 0, 1, 1};
  eng::GameObject* caption = world().CreateObject("Caption", captioned);
  auto* captionText = caption->AddComponent<eng::Text>();
  captionText->color = {0, 1, 0, 1};
  auto* both = captioned->AddComponent<LoadscreenImageAndTextManager>();
  both->isImageWithText = true;
  // The caption is a separate object, so the element has to be told which one holds the text that
  // fades along with its picture.
  both->textGO = caption;
  both->keypointsList = Story1("<k dt='0.1' alpha='0.5'/>");
  both->Initialize();
  both->StartAnimation();

  Frames(1);
  EXPECT_EQ(text->color.r, 1) << "red stays while the alpha moves";
  // After the start and one frame, 2 of 3 steps are done: from 0.2, two thirds of the remaining
  // 0.8.
  EXPECT_NEAR(text->color.a, 0.2f + 0.8f * 2 / 3, 1e-4);
  Frames(10);
  EXPECT_EQ(text->color, (eng::Color{1, 0, 0, 1}));
  EXPECT_EQ(picture->color, (eng::Color{1, 1, 1, 0.5f})) << "a picture is tinted white";
  EXPECT_EQ(captionText->color, (eng::Color{0, 1, 0, 0.5f})) << "its text keeps its green";
}

// The frame order the story relies on: the screen reads the tap in its
// update and the element's routine sees it later in the same frame; a
// timed wait that runs out asks for the advance before drawing, moves on
// after drawing, and the screen sees the request in its next update.
TEST_F(StoryElementTest, TapsAreSeenInTheirFrameAndATimedWaitsRequestInTheNext) {
  world().AddSystem(eng::Phase::Draw, [] { Journal().push_back("draw"); });
  Play(kFadeWaitMove);
  // Drops what was written during the start, so that front() is the first entry of the tick below.
  Journal().clear();
  screen->tap = true;
  world().Tick(1.0 / 60);
  EXPECT_EQ(Journal().front(), "screen update");
  EXPECT_EQ(Alpha(), 1) << "the tap reached the routine in its own frame";
  EXPECT_EQ(element->currentKeypointIndex(), 2) << "and the wait took it in that frame";

  Fresh();
  // Fresh built a new world, so the drawing entry has to be registered again.
  world().AddSystem(eng::Phase::Draw, [] { Journal().push_back("draw"); });
  Play("<k time='wait,0.1'/><k dt='1' alpha='1'/>");
  // A wait of 0.1 lasts three frames; two are used up here, so it runs out in the tick below.
  Frames(2);
  Journal().clear();
  world().Tick(1.0 / 60);
  const std::vector<std::string> runOut = {"screen update", "move next requested", "draw"};
  // The whole journal is compared, so an extra entry or a changed order fails too.
  EXPECT_EQ(Journal(), runOut) << "the request comes from the routine, after the updates and before drawing";
  EXPECT_EQ(element->currentKeypointIndex(), 1);
  EXPECT_NEAR(Alpha(), 1.0f / 30, 1e-4) << "after drawing the next keypoint started and ran its first step";
  Journal().clear();
  // The request of the last tick is still set in the screen, so this update calls NextKeypoint
  // although nobody tapped.
  world().Tick(1.0 / 60);
  EXPECT_EQ(Journal().front(), "screen update");
  EXPECT_EQ(Alpha(), 1) << "the screen's advance in the next frame completed the fade at once, as a tap";
}

}  // namespace
}  // namespace game
