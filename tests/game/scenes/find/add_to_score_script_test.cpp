// The points pop-up: it flies to the score display in 3 s, its text fades
// out in 2.5 s, and it is gone after 4 s.
#include "game/scenes/find/add_to_score_script.h"

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/text.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// The test runs a pop-up through its whole life on simulated time and samples its place, its
// text's alpha and its existence between the milestones. The movement and fade are tweens in a
// global list, so the fixture adds a late-phase system that advances that list by each frame's
// time. The list and the screen size are shared beyond one test, so both are set up before it and
// reset after it.
class AddToScoreTest : public eng::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    eng::Tweens().Clear();
    world().AddSystem(eng::Phase::Late,
                      [] { eng::Tweens().Update(eng::Time::deltaTime(), eng::Time::unscaledDeltaTime()); });
    eng::Screen::Set(1000, 600, 96);
  }
  void TearDown() override {
    eng::Tweens().Clear();
    WorldTest::TearDown();
    eng::Screen::Set(1280, 720, 96);
  }
};

TEST_F(AddToScoreTest, ThePopUpFliesToTheScoreFadesAndGoes) {
  eng::GameObject* popup = world().CreateObject("Points");
  popup->rect().SetPosition({100, 100, 0});
  auto* text = popup->AddComponent<eng::Text>();
  text->SetText("+250");
  popup->AddComponent<AddToScoreScript>();
  // This reference turns false once the object is destroyed, so it can still be asked when the raw
  // pointers popup and text can no longer be used.
  eng::Ref<eng::GameObject> alive(popup);
  const eng::Vec3 target{880, 570, 0};  // 0.88 and 0.95 of the screen

  Seconds(1.5);
  const eng::Vec3 halfway = popup->rect().position();
  EXPECT_GT(halfway.x, 100);
  EXPECT_LT(halfway.x, target.x);
  EXPECT_GT(halfway.y, 100);
  EXPECT_LT(halfway.y, target.y);
  EXPECT_GT(text->color.a, 0);
  EXPECT_LT(text->color.a, 1);

  Seconds(1.1);  // 2.6 s
  EXPECT_EQ(text->color.a, 0) << "the text has faded out after 2.5 s";
  EXPECT_LT(popup->rect().position().x, target.x) << "still on its way";

  Seconds(0.5);  // 3.1 s
  EXPECT_NEAR(popup->rect().position().x, target.x, 0.01);
  EXPECT_NEAR(popup->rect().position().y, target.y, 0.01);

  Seconds(0.8);  // 3.9 s
  EXPECT_TRUE(alive) << "the pop-up lives for 4 s";
  Seconds(0.2);
  EXPECT_FALSE(alive) << "and is gone after";
}

}  // namespace
}  // namespace game
