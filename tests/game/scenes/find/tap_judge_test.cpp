// The tap judge: every release of the primary pointer in the play area is
// one of hit, catch, drag or miss, on a mouse profile and on a touch
// profile (where the mouse plays the first finger); only misses reach the
// find controller's wrong-tap count.
#include "game/scenes/find/tap_judge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "game/scenes/find/alpha_tap_mask.h"
#include "tests/game/scenes/find/tap_fixture.h"
#include "tests/support/find_scene.h"

namespace game {
namespace {

using eng::Input;
using eng::TouchAction;
using eng::Vec2;

// The cup covers x 400..440, y 380..420 (pixels from the lower-left corner).
constexpr Vec2 kOnTheCup{420, 400}, kBesideTheCup{445, 400}, kFarAway{900, 300};

class TapJudgeTest : public testing::FindSceneTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FindSceneTest::SetUp();
    Input::SetMousePresent(!Touch());
    OpenCupScene();
  }
  bool Touch() const { return GetParam(); }

  // A scene asking for the cup alone, whose picture the catcher can read,
  // on a background that takes taps (as the pictures of real scenes do).
  void OpenCupScene() {
    const std::string items = testing::Item("cup", "cup", 400, 380) + testing::Item("lamp", "lamp", 100, 640);
    Open(5, FindScene(items, "allActiveItems=\"" + Paths({"cup", "lamp"}) + "\" firstElements=\"" + Paths({"cup"}) + "\""));
    world().Find("Level/Picture")->AddComponent<eng::UiImage>();
    eng::GameObject* cup = item("cup");
    cup->GetComponent<eng::UiImage>()->SetSprite(testing::SpriteOf(eng::Image(100, 100, {1, 1, 1, 1})));
    cup->AddComponent<AlphaTapMask>();
    ASSERT_EQ(find()->WaitedItems().size(), 1u);
    ASSERT_EQ(find()->WaitedItems()[0].get(), cup);
    TapJudge* judge = find()->gameObject()->GetComponent<TapJudge>();
    ASSERT_NE(judge, nullptr) << "the controller brings its judge";
    heard.clear();
    listening = judge->Listen([this](const TapOutcome& tap) { heard.push_back(TapKindName(tap.kind)); });
  }
  bool Picked() { return pick("cup")->isPick; }

  std::vector<std::string> heard;
  eng::Connection listening;
};

// The fault this guards against: a tap just beside the item was picked by
// the catcher and counted as a wrong tap as well.
TEST_P(TapJudgeTest, ATapBesideTheItemThatTheCatcherPicksIsNoWrongTap) {
  for (int i = 0; i < 3; ++i) WrongTap(kFarAway);
  ASSERT_EQ(find()->WrongTaps(), 3);
  heard.clear();
  Tap(kBesideTheCup);
  EXPECT_TRUE(Picked()) << "the catcher picks the cup";
  EXPECT_EQ(heard, std::vector<std::string>{"catch"});
  EXPECT_EQ(find()->WrongTaps(), 0) << "the pick clears the count, and the tap adds nothing";
  Wait(1);
  EXPECT_EQ(find()->WrongTaps(), 0);
}

TEST_P(TapJudgeTest, EachReleaseInThePlayAreaIsOneOfFour) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> heard;
    bool picked;
    int wrongTaps;
  };
  const Case cases[] = {
      {"on the item", [this] { Tap(kOnTheCup); }, {"hit"}, true, 0},
      {"beside the item", [this] { Tap(kBesideTheCup); }, {"catch"}, true, 0},
      {"far from every item", [this] { Tap(kFarAway); }, {"miss"}, false, 1},
      {"moved 10 px: still a tap",
       [this] {
         Press(kFarAway);
         Release(kFarAway + Vec2{10, 0});
       },
       {"miss"}, false, 1},
      {"moved 11 px: a drag",
       [this] {
         Press(kFarAway);
         Release(kFarAway + Vec2{11, 0});
       },
       {"drag"}, false, 0},
      {"out 30 px and back: a drag",
       [this] {
         Press(kFarAway);
         Move(kFarAway + Vec2{0, 30});
         Release(kFarAway);
       },
       {"drag"}, false, 0},
      // The game raises the event system's drag threshold to 20 px: below
      // it the catcher is still clicked, and a pick is a pick.
      {"beside the item after wandering 15 px: still a catch",
       [this] {
         Press(kBesideTheCup + Vec2{15, 0});
         Release(kBesideTheCup);
       },
       {"catch"}, true, 0},
      {"beside the item after wandering 25 px: a drag, and no pick",
       [this] {
         Press(kBesideTheCup + Vec2{25, 0});
         Release(kBesideTheCup);
       },
       {"drag"}, false, 0},
      {"in the button strip", [this] { Tap({640, 50}); }, {}, false, 0},
      {"pressed, not released", [this] { Press(kFarAway); }, {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenCupScene();
    c.act();
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(Picked(), c.picked);
    EXPECT_EQ(find()->WrongTaps(), c.wrongTaps);
    Release({640, 50});  // whatever is still down lifts outside the play area
  }
}

// A mouse has one pointer: fingers only.
class TouchGestureTest : public TapJudgeTest {};

TEST_P(TouchGestureTest, ASecondFingerMakesThePressAGesture) {
  Press(kFarAway);
  Step([] { Input::Touch(1, TouchAction::Down, {700, 300}); });
  Step([] { Input::Touch(1, TouchAction::Move, {760, 300}); });
  Step([] { Input::Touch(1, TouchAction::Up, {760, 300}); });
  EXPECT_TRUE(heard.empty()) << "only the first finger's releases are judged";
  Release(kFarAway);
  EXPECT_EQ(heard, std::vector<std::string>{"drag"}) << "a pinch, though the first finger stayed put";
  EXPECT_EQ(find()->WrongTaps(), 0);
  Tap(kFarAway);
  EXPECT_EQ(heard.back(), "miss") << "the next press starts afresh";
}

TEST_P(TapJudgeTest, MissesDuringTheBlackScreenOrWhileCountingIsOffAreNotCounted) {
  find()->SetIgnoreClickCounting(true);
  Tap(kFarAway);
  EXPECT_EQ(heard, std::vector<std::string>{"miss"}) << "the judge still says what it was";
  EXPECT_EQ(find()->WrongTaps(), 0);
  find()->SetIgnoreClickCounting(false);
  for (int i = 0; i < 6; ++i) Tap(kFarAway);
  ASSERT_TRUE(world().FindIncludingInactive("Hud/Black")->activeSelf());
  Tap(kFarAway);
  EXPECT_EQ(find()->WrongTaps(), 6) << "the black screen swallows the tap";
  EXPECT_EQ(find()->countBlackScreen, 1);
}

// The fault this guards against: a press on the pop-up menu, which stands
// over the picture in the play area, counted as a wrong tap.
TEST_P(TapJudgeTest, ATapOnSomethingDrawnOverThePictureIsNoTapOnIt) {
  eng::GameObject* menu = world().CreateObject("Menu", world().Find("Hud"));
  menu->rect().SetAnchors({0, 0}, {0, 0});
  menu->rect().SetPivot({0.5f, 0.5f});
  menu->rect().SetAnchoredPosition(kFarAway);
  menu->rect().SetSizeDelta({200, 200});
  menu->AddComponent<eng::UiImage>();
  Step();
  Tap(kFarAway);
  EXPECT_TRUE(heard.empty()) << "expected no tap on the picture; heard " << (heard.empty() ? "" : heard[0]);
  EXPECT_EQ(find()->WrongTaps(), 0);
  menu->SetActive(false);
  Tap(kFarAway);
  EXPECT_EQ(heard, std::vector<std::string>{"miss"}) << "with the menu gone the same tap misses the picture";
}

INSTANTIATE_TEST_SUITE_P(Profiles, TapJudgeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Touch" : "Mouse"; });
INSTANTIATE_TEST_SUITE_P(Profiles, TouchGestureTest, ::testing::Values(true),
                         [](const ::testing::TestParamInfo<bool>&) { return "Touch"; });

}  // namespace
}  // namespace game
