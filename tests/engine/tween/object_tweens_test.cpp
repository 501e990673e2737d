/*
 * Runs the object tween helpers inside a live world: a test creates objects, starts tweens on
 * them, steps frames with Seconds and reads the transform or graphic back. The helpers are handed
 * no manager, so the tweens land in the shared one behind Tweens(), which a Late system updates
 * each frame. That manager is not the world's, so the fixture empties it on both sides of a test.
 */
#include "engine/tween/object_tweens.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_tweens.h"
#include "tests/support/world_fixture.h"

namespace eng {
namespace {

class Dot : public Graphic {
  HA_COMPONENT(Dot)
};

// Tweens step with the world's frames, as the app wires them.
class ObjectTweens : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Tweens().Clear();
    world().AddSystem(Phase::Late, [] { Tweens().Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
  }
  void TearDown() override {
    // Cleared while the world still stands, so no tween outlives the objects it points at.
    Tweens().Clear();
    WorldTest::TearDown();
  }
};

TEST_F(ObjectTweens, MovesAndFadesReachTheirEndAndDieWithTheirTarget) {
  GameObject* o = world().CreateObject("Item");
  auto* dot = o->AddComponent<Dot>();
  bool done = false;
  MoveTo(o, {100, 50, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
  FadeTo(dot, 0, 0.5f);
  Seconds(0.25, 0.05);
  EXPECT_NEAR(o->rect().position().x, 50, 1) << "halfway along a linear move";
  Seconds(0.3, 0.05);
  EXPECT_EQ(o->rect().position(), Vec3(100, 50, 0));
  EXPECT_EQ(dot->color.a, 0);
  EXPECT_TRUE(done);

  GameObject* doomed = world().CreateObject("Doomed");
  bool completed = false;
  RotateTo(doomed, 90, 1).OnComplete([&] { completed = true; });
  world().Destroy(doomed);
  Seconds(1.5, 0.05);
  EXPECT_FALSE(completed) << "a tween of a destroyed object ends without its completion";
  EXPECT_EQ(Tweens().ActiveCount(), 0);
}

TEST_F(ObjectTweens, KillTweensOfStopsTheObjectsAndItsGraphicsTweens) {
  GameObject* o = world().CreateObject("Item");
  auto* dot = o->AddComponent<Dot>();
  ScaleTo(o, {2, 2, 1}, 1);
  FadeTo(dot, 0, 1);
  GameObject* other = world().CreateObject("Other");
  MoveLocalTo(other, {10, 0, 0}, 1);
  // The two are the object's own scale and the fade on its Dot. No frame has run yet, so both
  // values stay at 1.
  EXPECT_EQ(KillTweensOf(o), 2);
  Seconds(1.2, 0.05);
  EXPECT_EQ(o->rect().localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(dot->color.a, 1);
  EXPECT_EQ(other->rect().localPosition(), Vec3(10, 0, 0)) << "other objects' tweens go on";
}

}  // namespace
}  // namespace eng
