/*
 * Drives pictures along keypoints or through frame lists and compares where they stand after an
 * exact number of frames. Most tests share a half-size background whose LevelController supplies
 * the zoom, and a picture beside it that takes the animation. Paths are written in the painting's
 * pixels with y down, while the results are anchored positions with y up, so expected values are
 * halved and y changes sign. A looped animation runs at once; a one-shot one waits until
 * triggerActive is set. The last tests read the path from a file, which needs current resources
 * and the fields set before the component wakes.
 */
#include "game/story/animated_item_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/screen.h"
#include "engine/resources/resources.h"
#include "engine/services/xml.h"
#include "engine/ui/image.h"
#include "game/core/interfaces.h"
#include "game/scenes/find/level_controller.h"
#include "game/story/loadscreen_image_and_text_manager.h"
#include "engine/ui/register.h"
#include "game/register.h"
#include "tests/support/memory_assets.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Takes one bare object element, so a test can write its path inline. The element itself yields
// keypoint 0 and each k inside it one more.
KeypointList Animated(const std::string& object) {
  eng::XmlDocument doc = eng::XmlDocument::Parse(object, "anim");
  return ReadAnimatedKeypoints(doc.Root());
}

// A location's background painted at 2560 x 1440 on a 1280 x 720 screen
// (zoom 0.5), and a 100 x 100 picture on a canvas beside it.
class AnimatedPictureTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Comes before the background is fitted, because the zoom follows from it: 1280 / 2560 and 720
    // / 1440 both give 0.5.
    eng::Screen::Set(1280, 720, 96);
    background = world().CreateObject("BackgroundArt");
    background->rect().SetSize({2560, 1440});
    fit = background->AddComponent<LevelController>();
    picture = world().CreateObject("Bird");
    picture->rect().SetSize({100, 100});
    image = picture->AddComponent<eng::UiImage>();
  }
  // Rebuilds the world inside a test, so that a table case starts from frame 0. The members are
  // set anew, but a controller pointer from before the call is no longer valid.
  void Fresh() {
    TearDown();
    SetUp();
  }
  AnimatedItemController* Animate(const std::string& object, bool looped = true) {
    auto* a = picture->AddComponent<AnimatedItemController>();
    // Set before the first frame runs, since this decides whether the picture moves at once or
    // waits for triggerActive.
    a->isLooped = looped;
    a->SetKeypoints(Animated(object));
    return a;
  }
  eng::Vec2 At() const { return picture->rect().anchoredPosition(); }

  eng::GameObject* background = nullptr;
  eng::GameObject* picture = nullptr;
  LevelController* fit = nullptr;
  eng::UiImage* image = nullptr;
};

// Picture units at zoom 0.5, y down: (100, 40) is anchored (50, -20).
constexpr const char* kFlight =
    "<object x='100' y='40' alpha='0.5' rotate='10'>"
    "  <k dt='0.5' x='200' y='80'/>"                  // 30 steps, to (100, -40)
    "  <k dt='0.25' dx='20' dy='-10' rotate='90'/>"   // 15 steps, by (10, 5)
    "  <k time='wait,0.1' x='0' y='0'/>"              // 6 steps: the origin moves, not the picture
    "  <k dt='0.1' dx='10'/>"                         // 6 steps, by 5 from the new origin
    "</object>";

// Runs each case from a fresh start to a given frame. A frame is 1/60 s, so dt 0.5 means 30 steps,
// and the first frame is spent on placing the picture.
TEST_F(AnimatedPictureTest, KeypointsMoveRotateAndFadeScaledByTheZoomAndLoop) {
  struct Case {
    int frames;
    eng::Vec2 at;
    float rotation;
    int index;
  };
  // Traced for x: frame 1 sets 100 * 0.5 = 50. By frame 16, 15 of 30 steps are done, half of the
  // way to 100, so 75. The second move adds 20 * 0.5 and reaches 110 at frame 46, the wait ends at
  // 52, and the last move adds 5 by frame 58. Rotation adds up: 10, then 10 + 90 = 100, then 110
  // as the loop applies the first keypoint again.
  const Case cases[] = {
      {1, {50, -20}, 10, 0},    // the first keypoint places the picture at once
      {16, {75, -30}, 10, 1},   // half of the 30 steps
      {31, {100, -40}, 10, 1},  // all 30
      {46, {110, -35}, 100, 2},
      {52, {110, -35}, 100, 3},  // a wait with a position leaves the picture
      {58, {115, -35}, 100, 4},
      {59, {50, -20}, 110, 0},  // looped: the first keypoint again, its rotation adds up
  };
  for (const Case& c : cases) {
    Fresh();
    auto* a = Animate(kFlight);
    Frames(c.frames);
    EXPECT_EQ(a->kZoom(), 0.5f);
    EXPECT_NEAR(At().x, c.at.x, 1e-3) << "after " << c.frames << " frames";
    EXPECT_NEAR(At().y, c.at.y, 1e-3) << "after " << c.frames << " frames";
    EXPECT_NEAR(picture->rect().localRotation(), c.rotation, 1e-3) << "after " << c.frames << " frames";
    EXPECT_EQ(a->currentKeypointIndex(), c.index) << "after " << c.frames << " frames";
    EXPECT_NEAR(image->color.a, 0.5f, 1e-5) << "keypoints without alpha keep it";
  }
}

TEST_F(AnimatedPictureTest, APanoramasJumpMovesTheWholePathAndOutlastsTheLoopAndANewZoom) {
  // The flight's places one period (1000 layout units) to the right: on
  // the way, at the next loop's first keypoint (placed absolutely) and,
  // after a new screen doubles the zoom, at twice the distance.
  auto* a = Animate(kFlight);
  // Half of the first move: the picture is at 75 and jumps to 1075. The frames below continue the
  // same count, 16 + 15 = 31 for the end of that move and 31 + 28 = 59 for the start of the next
  // loop.
  Frames(16);
  a->ShiftPlace({1000, 0});
  EXPECT_NEAR(At().x, 1075, 1e-3) << "the picture jumps at once";
  Frames(15);
  EXPECT_NEAR(At().x, 1100, 1e-3) << "and its absolute keypoint is reached one period over";
  Frames(28);
  EXPECT_EQ(a->currentKeypointIndex(), 0);
  EXPECT_NEAR(At().x, 1050, 1e-3) << "the loop starts again one period over, not at home";
  eng::Screen::Set(2560, 1440, 96);
  Frames(2);
  ASSERT_FLOAT_EQ(a->kZoom(), 1);
  // On to the next loop's first keypoint, placed absolutely at the new zoom.
  for (int guard = 0; guard < 200 && a->currentKeypointIndex() == 0; ++guard) Frames(1);
  // The loop above first leaves keypoint 0, or this one would end at once without a new loop. One
  // round takes about 58 frames, so 200 is ample, and the guard keeps a stuck animation from
  // hanging the test.
  for (int guard = 0; guard < 200 && a->currentKeypointIndex() != 0; ++guard) Frames(1);
  // At zoom 1 the first keypoint lies at 100, and the jump of 1000 made at zoom 0.5 has grown to
  // 2000: together 2100.
  EXPECT_NEAR(At().x, 2100, 1e-2) << "the jump follows the zoom like the path";
}

// Shows what a keypoint leaves alone. In the last case x='100' moves the picture to 50 while y
// keeps the scene's 40, and the following y='20' takes y to -10 while x stays. A dx and dy count
// from the scene position: 30 + 50 = 80 and 40 - 10 = 30.
TEST_F(AnimatedPictureTest, AFirstKeypointAtTheOriginKeepsTheScenePositionAndAnAbsentCoordinateItsValue) {
  struct Case {
    const char* object;
    eng::Vec2 first, last;
  };
  const Case cases[] = {
      {"<object x='0' y='0'><k dt='0.1' x='100'/></object>", {30, 40}, {50, 40}},
      {"<object><k dt='0.1' x='100'/></object>", {30, 40}, {50, 40}},
      {"<object><k dt='0.1' dx='100' dy='20'/></object>", {30, 40}, {80, 30}},
      {"<object x='100'><k dt='0.1' y='20'/></object>", {50, 40}, {50, -10}},
  };
  for (const Case& c : cases) {
    Fresh();
    picture->rect().SetAnchoredPosition({30, 40});
    Animate(c.object, /*looped=*/false);
    // Played once instead of looped, so the picture rests at its end. The move takes 6 steps, and
    // the 20 frames below can overshoot without starting again.
    picture->GetComponent<AnimatedItemController>()->triggerActive = true;
    Frames(1);
    EXPECT_NEAR(At().x, c.first.x, 1e-3) << c.object;
    EXPECT_NEAR(At().y, c.first.y, 1e-3) << c.object;
    Frames(20);
    EXPECT_NEAR(At().x, c.last.x, 1e-3) << c.object;
    EXPECT_NEAR(At().y, c.last.y, 1e-3) << c.object;
  }
}

TEST_F(AnimatedPictureTest, TheSizeFollowsTheBackgroundZoomOnceAndAgainWhenTheScreenChanges) {
  eng::GameObject* onPainting = world().CreateObject("Nest", background);
  onPainting->rect().SetSize({100, 100});
  // This controller has neither keypoints nor frames; it is here for its size and zoom alone.
  auto* nest = onPainting->AddComponent<AnimatedItemController>();
  auto* bird = Animate("<object x='100' y='0'/>");
  Frames(2);
  EXPECT_EQ(picture->rect().size(), eng::Vec2(50, 50)) << "beside the background the picture takes the zoom";
  // A child of the background already shrinks with it. Scaling its size as well would draw it at a
  // quarter instead of half.
  EXPECT_EQ(onPainting->rect().size(), eng::Vec2(100, 100)) << "on it, the background's fit sizes it, not twice";
  EXPECT_EQ(nest->kZoom(), 0.5f);

  eng::Screen::Set(2560, 1440, 96);
  Frames(2);
  EXPECT_EQ(fit->cummulativeZoom, 1.0f);
  EXPECT_EQ(bird->kZoom(), 1.0f);
  // The new size comes from the original 100, not from the 50 it had; doubling the screen must
  // bring back exactly the painted size.
  EXPECT_EQ(picture->rect().size(), eng::Vec2(100, 100));
  EXPECT_NEAR(At().x, 100, 1e-3) << "the loop placed the picture at full zoom";
}

// A find scene's painting is not named "BackgroundArt" (it is its
// LevelPanel): a decoration on it still moves in the painting's pixels,
// at its zoom, instead of twice as far.
TEST_F(AnimatedPictureTest, APictureOnAPaintingOfAnotherNameTakesThatPaintingsZoom) {
  // Leaves only the LevelController above the leaf to go by. With a zoom of 1 the leaf would land
  // at 400 instead of 200.
  background->SetName("LevelPanel");
  eng::GameObject* leaf = world().CreateObject("Leaf", background);
  leaf->rect().SetSize({48, 48});
  leaf->AddComponent<eng::UiImage>();
  auto* a = leaf->AddComponent<AnimatedItemController>();
  a->SetKeypoints(Animated("<object x='400' y='100'><k dt='0.1' x='600' y='300'/></object>"));
  Frames(1);
  EXPECT_EQ(a->kZoom(), 0.5f);
  EXPECT_NEAR(leaf->rect().anchoredPosition().x, 200, 1e-3) << "picture pixel 400 of the half-size painting";
  EXPECT_NEAR(leaf->rect().anchoredPosition().y, -50, 1e-3);
  Frames(6);
  EXPECT_NEAR(leaf->rect().anchoredPosition().x, 300, 1e-3);
  EXPECT_NEAR(leaf->rect().anchoredPosition().y, -150, 1e-3);
  EXPECT_EQ(leaf->rect().size(), eng::Vec2(48, 48)) << "the painting's fit sizes what lies on it";
}

// The smallest thing that counts as a panorama. Its presence in the world is what the test needs;
// the offset stays 0.
class FakePanorama : public eng::Component, public PanoramaScrollApi {
  HA_COMPONENT(FakePanorama)
 public:
  eng::GameObject* ScrollPanel() const override { return gameObject(); }
  float Offset() const override { return 0; }
};

// The same picture as in the size test, where it shrank to 50 by 50. Here it keeps its 100, while
// x='100' still becomes 50.
TEST_F(AnimatedPictureTest, InAPanoramaThePositionsFollowTheZoomButTheSizeStays) {
  world().CreateObject("Panorama")->AddComponent<FakePanorama>();
  auto* bird = Animate("<object x='100' y='0'/>");
  Frames(2);
  EXPECT_EQ(bird->kZoom(), 0.5f);
  EXPECT_EQ(picture->rect().size(), eng::Vec2(100, 100));
  EXPECT_NEAR(At().x, 50, 1e-3);
}

TEST_F(AnimatedPictureTest, AOneShotPictureWaitsForItsTriggerPlaysOnceAndAgainWhenTriggeredAgain) {
  auto* a = Animate("<object x='0' y='0'><k dt='0.1' dx='20'/></object>", /*looped=*/false);
  Frames(10);
  EXPECT_EQ(At(), eng::Vec2(0, 0)) << "not triggered";
  a->triggerActive = true;
  Frames(20);
  EXPECT_FALSE(a->triggerActive);
  EXPECT_NEAR(At().x, 10, 1e-3);
  // The list has keypoints 0 and 1, so 2 means one past the last: the sign of a finished play.
  EXPECT_EQ(a->currentKeypointIndex(), 2) << "played once and stopped";
  a->triggerActive = true;
  Frames(20);
  // The first keypoint is at the origin and leaves the picture where it is, so the second play
  // adds its 10 to the 10 already reached.
  EXPECT_NEAR(At().x, 20, 1e-3) << "a second trigger plays it again from the first keypoint";
}

// Delays are in hundredths of a second: 10 is 0.1 s or 4 frames of 0.025 s, and 20 is 8 frames. A
// loop thus takes 12 frames, which is why frame 12 still shows f1 and frame 15 shows f0 again.
TEST_F(AnimatedPictureTest, FramesStayTheirDelayAndLoopOrStopOnTheLastFrame) {
  struct Check {
    int frames;  // of 0.025 s
    const char* picture;
  };
  const Check looped[] = {{2, "f0"}, {6, "f1"}, {12, "f1"}, {15, "f0"}, {19, "f1"}};
  auto* a = picture->AddComponent<AnimatedItemController>();
  a->animationSpritesList = {"f0", "f1"};
  a->frameDelayList = {10, 20};
  int done = 0;
  for (const Check& c : looped) {
    // The table counts frames from the start, so only the difference to the previous check is run.
    Frames(c.frames - done, 0.025);
    done = c.frames;
    EXPECT_EQ(image->pictureName(), c.picture) << "looped, at " << c.frames * 0.025 << " s";
  }

  Fresh();
  a = picture->AddComponent<AnimatedItemController>();
  a->isLooped = false;
  a->animationSpritesList = {"f0", "f1"};
  a->frameDelayList = {10, 20};
  Frames(4, 0.025);
  EXPECT_EQ(image->pictureName(), "") << "waits for its trigger";
  a->triggerActive = true;
  Frames(2, 0.025);
  EXPECT_EQ(image->pictureName(), "f0");
  // One second, far beyond the 0.3 s that both frames take, so a list that wrongly looped would
  // have gone round several times.
  Frames(40, 0.025);
  EXPECT_EQ(image->pictureName(), "f1") << "stops on its last frame";
  a->triggerActive = true;
  Frames(1, 0.025);
  EXPECT_EQ(image->pictureName(), "f0") << "triggered again, from the first frame";
}

// The shorter list decides: with 3 pictures and 2 delays, f2 has no delay and must not appear. The
// 30 frames are 0.75 s, more than three rounds of the two frames that play.
TEST_F(AnimatedPictureTest, FrameListsOfUnequalLengthPlayWhatBothHave) {
  auto* a = picture->AddComponent<AnimatedItemController>();
  a->animationSpritesList = {"f0", "f1", "f2"};
  a->frameDelayList = {10, 10};
  eng::LogCapture log;
  Frames(30, 0.025);
  EXPECT_NE(image->pictureName(), "f2");
  EXPECT_TRUE(log.Contains("3 frame pictures but 2 delays; 2 frames play", eng::LogLevel::Warning)) << log.Joined();
}

TEST_F(AnimatedPictureTest, ThePictureFileIsReadWhenTheComponentIsCreated) {
  testing_support::TempDir root;
  // The file holds two objects. Index 1 gives 2 keypoints, the object's own and its k, while index
  // 5 lies past the end and gives an empty list with a warning.
  testing_support::WriteFile(root / "Anim/birds.xml",
                             "<a><object/><object x='100' y='40'><k dt='0.1' dx='10'/></object></a>");
  eng::Resources res;
  res.SetRoots({root.path().string()});
  eng::Resources::SetCurrent(&res);
  struct Case {
    const char* path;
    int index;
    size_t keypoints;
    const char* line;
  };
  const Case cases[] = {
      {"Anim/birds", 1, 2, nullptr},
      {"Anim/birds", 5, 0, "objectIndex 5"},
      {"Anim/none", 0, 0, "no animated picture file at \"Anim/none\""},
  };
  for (const Case& c : cases) {
    eng::GameObject* o = world().CreateObject(c.path);
    // Inactive while the component is added, so that its path and index can be filled in before it
    // wakes. SetActive(true) below is what makes it read the file, and the log capture starts just
    // before that.
    o->SetActive(false);
    auto* a = o->AddComponent<AnimatedItemController>();
    a->xmlPath = c.path;
    a->objectIndex = c.index;
    eng::LogCapture log;
    o->SetActive(true);
    EXPECT_EQ(a->keypoints().size(), c.keypoints) << c.path << " #" << c.index;
    if (c.line) EXPECT_TRUE(log.Contains(c.line, eng::LogLevel::Warning)) << c.path << ": " << log.Joined();
    else EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0u) << log.Joined();
  }
  // The resources object is local to this test, so the global pointer must be cleared before it
  // goes out of scope.
  eng::Resources::SetCurrent(nullptr);
}

TEST_F(AnimatedPictureTest, SceneFilesSetTheFieldsBeforeThePictureFileIsRead) {
  testing_support::TempDir root;
  testing_support::WriteFile(root / "Anim/fish.xml", "<a><object x='10' y='0'><k dt='0.1'/></object></a>");
  eng::Resources res;
  res.SetRoots({root.path().string()});
  eng::Resources::SetCurrent(&res);
  // The scene names its components by type, and the loader can create them only after both sets
  // are registered.
  eng::RegisterEngineComponents();
  RegisterGameComponents();
  eng::testing::MemoryAssets assets;
  assets.LoadScene(world(),
                   "<scene><object name='Fish'>"
                   "<component type='Image'/>"
                   "<component type='AnimatedItemController' xmlPath='Anim/fish' objectIndex='0' isLooped='false'"
                   " animationSpritesList='f0;f1' frameDelayList='10;20'/>"
                   "<component type='LoadscreenImageAndTextManager' isImage='true' startPosition='20 -10 0'/>"
                   "</object></scene>");
  eng::GameObject* fish = world().Find("Fish");
  ASSERT_NE(fish, nullptr);
  auto* a = fish->GetComponent<AnimatedItemController>();
  ASSERT_NE(a, nullptr);
  // One object and one k make 2. The list would be empty if the component had read its file before
  // the scene had set xmlPath.
  EXPECT_EQ(a->keypoints().size(), 2u) << "the file named in the scene was read";
  EXPECT_FALSE(a->isLooped);
  EXPECT_EQ(a->animationSpritesList, (std::vector<std::string>{"f0", "f1"}));
  // Lists in a scene attribute are split at semicolons, here into whole numbers, whereas the
  // position below has its three numbers separated by spaces.
  EXPECT_EQ(a->frameDelayList, (std::vector<int>{10, 20}));
  auto* element = fish->GetComponent<LoadscreenImageAndTextManager>();
  ASSERT_NE(element, nullptr);
  EXPECT_TRUE(element->isImage);
  EXPECT_EQ(element->startPosition, eng::Vec3(20, -10, 0));
  eng::Resources::SetCurrent(nullptr);
}

}  // namespace
}  // namespace game
