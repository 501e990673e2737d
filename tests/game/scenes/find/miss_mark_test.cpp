// The wrong-tap mark: a tap that misses every item leaves a mark at the tap
// point that fades out and goes; a hit, a catch or a drag leaves none, and
// the next miss moves the mark to its own place.
#include "game/scenes/find/miss_mark.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/rect_transform.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "game/scenes/find/alpha_tap_mask.h"
#include "tests/game/scenes/find/tap_fixture.h"
#include "tests/support/find_scene.h"

namespace game {
namespace {

using eng::Vec2;

// The cup covers x 400..440, y 380..420 (pixels from the lower-left corner).
constexpr Vec2 kOnTheCup{420, 400}, kBesideTheCup{445, 400}, kFarAway{900, 300}, kElsewhere{200, 600};

// Time passes for the fade only while the world steps, so the tests tap first and then let Wait
// carry the tweens forward. Each test opens its own scene before it looks for the mark.
class MissMarkTest : public testing::FindSceneTest {
 protected:
  void SetUp() override {
    FindSceneTest::SetUp();
    eng::Input::SetMousePresent(true);
    // The tweens are shared by all tests and are not part of the world, so any left running would
    // carry over into this one.
    eng::Tweens().Clear();
    // This ties the tweens to the steps of the world. Without it Wait would pass the time but no
    // tween would move.
    world().AddSystem(eng::Phase::Late, [] { eng::Tweens().Update(eng::Time::deltaTime(), eng::Time::unscaledDeltaTime()); });
  }
  void TearDown() override {
    FindSceneTest::TearDown();
    // Clearing comes after the base has torn down the world, so tweens started up to that point
    // are dropped too.
    eng::Tweens().Clear();
  }

  // The cup scene of the tap tests, with the mark on its HUD.
  void OpenCupScene() {
    std::string xml = FindScene(testing::Item("cup", "cup", 400, 380),
                                "allActiveItems=\"" + Paths({"cup"}) + "\" firstElements=\"" + Paths({"cup"}) + "\"");
    const std::string black = R"(<object name="Black")";
    // The mark goes in just before the object named Black and so becomes its sibling. It starts as
    // a raycast target on purpose: the later check for false then proves that the flag was turned
    // off.
    xml.insert(xml.find(black), R"(<object name="MissMark" anchors="0 0 0 0" size="40 40">
          <component type="Image" drawWithoutPicture="true" raycastTarget="true"/>
          <component type="MissMark"/>
        </object>)");
    Open(5, xml);
    world().Find("Level/Picture")->AddComponent<eng::UiImage>();
    eng::GameObject* cup = item("cup");
    // The picture is opaque in every pixel, so no part of the cup is a transparent hole that a tap
    // could fall through.
    cup->GetComponent<eng::UiImage>()->SetSprite(testing::SpriteOf(eng::Image(100, 100, {1, 1, 1, 1})));
    cup->AddComponent<AlphaTapMask>();
    ASSERT_NE(mark(), nullptr);
  }
  // The mark is looked up afresh on each call because opening a scene again replaces the object,
  // and a kept pointer would dangle.
  MissMark* mark() {
    eng::GameObject* o = world().Find("Hud/MissMark");
    return o ? o->GetComponent<MissMark>() : nullptr;
  }
  // The centre of the mark on the screen.
  Vec2 MarkAt() {
    // The rectangle is given by a corner, so half the size is added to reach the centre: a mark 40
    // wide that starts at x 880 is centred on 900.
    const eng::Rect r = eng::RectUtil::ScreenRect(mark()->rect(), nullptr);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
};

TEST_F(MissMarkTest, AMissShowsTheMarkAtTheTapPointAndItFadesAway) {
  OpenCupScene();
  EXPECT_FALSE(mark()->Showing()) << "no mark before any tap";
  Tap(kFarAway);
  ASSERT_TRUE(mark()->Showing()) << "a miss shows the mark";
  EXPECT_NEAR(MarkAt().x, kFarAway.x, 0.5f);
  EXPECT_NEAR(MarkAt().y, kFarAway.y, 0.5f);
  EXPECT_FALSE(mark()->gameObject()->GetComponent<eng::Graphic>()->raycastTarget)
      << "the mark must not take the taps that follow";
  Wait(MissMark::kFade / 2);
  EXPECT_TRUE(mark()->Showing()) << "still fading half way";
  const float half = mark()->gameObject()->GetComponent<eng::Graphic>()->color.a;
  EXPECT_GT(half, 0.1f);
  EXPECT_LT(half, 0.9f) << "half way the mark is fading, not still at full strength";
  // The extra tenth of a second carries the clock past the end of the fade, so the check does not
  // hang on the exact length of the frames.
  Wait(MissMark::kFade / 2 + 0.1);
  EXPECT_FALSE(mark()->Showing()) << "the mark is gone once its fade is over";
}

TEST_F(MissMarkTest, TheNextMissMovesTheMarkAndStartsItsFadeAfresh) {
  OpenCupScene();
  Tap(kFarAway);
  Wait(MissMark::kFade * 0.8);
  Tap(kElsewhere);
  EXPECT_NEAR(MarkAt().x, kElsewhere.x, 0.5f);
  EXPECT_NEAR(MarkAt().y, kElsewhere.y, 0.5f);
  // By now 1.3 fades have passed since the first tap but only 0.5 since the second. A fade still
  // counted from the first tap would have ended at 1.0.
  Wait(MissMark::kFade * 0.5);
  EXPECT_TRUE(mark()->Showing()) << "the first miss's fade must not end the second's mark";
}

TEST_F(MissMarkTest, OnlyAMissLeavesAMark) {
  struct Case {
    const char* what;
    std::function<void()> act;
    bool shows;
  };
  // The actions are stored as functions because each must run on the scene opened for its own
  // case. The catch lies 5 pixels right of the cup's edge at 440, and the drag lets go 30 pixels
  // from where it pressed.
  const Case cases[] = {
      {"a miss", [this] { Tap(kFarAway); }, true},
      {"a hit", [this] { Tap(kOnTheCup); }, false},
      {"a catch beside the item", [this] { Tap(kBesideTheCup); }, false},
      {"a drag",
       [this] {
         Press(kFarAway);
         Release(kFarAway + Vec2{30, 0});
       },
       false},
      {"a tap in the button strip", [this] { Tap({640, 50}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opening the scene again gives each case an unused mark. The miss comes first, and its mark
    // would otherwise still show during the hit.
    OpenCupScene();
    c.act();
    EXPECT_EQ(mark()->Showing(), c.shows);
  }
}

TEST_F(MissMarkTest, AMarkWithoutAJudgeOrAGraphicStaysQuiet) {
  // A HUD without a find controller has no judge: taps leave no mark and nothing fails.
  files["scenes/4"] = R"(<scene>
      <object name="Hud" anchors="0 0 0 0" pivot="0 0" size="1280 720">
        <component type="Canvas"/>
        <object name="MissMark" size="40 40"><component type="Image" drawWithoutPicture="true"/><component type="MissMark"/></object>
        <object name="Bare" size="40 40"><component type="MissMark"/></object>
      </object>
    </scene>)";
  ASSERT_TRUE(world().scenes().LoadSceneNow(4));
  // Clearing the log after loading means the message checked at the end was written in the frames
  // that follow.
  log.Clear();
  Step();
  Tap(kFarAway);
  Wait(0.1);
  EXPECT_FALSE(mark()->Showing());
  EXPECT_TRUE(log.Contains("MissMark on Hud/Bare: no graphic")) << log.Joined();
}

}  // namespace
}  // namespace game
