/*
 * Checks when coroutines started on a component go on, and what ends them. The tests start
 * routines that leave marks in a shared journal or step a counter, run frames by hand, and compare
 * the marks or counts with the expected order. Within a frame the order is component updates,
 * routines waiting for a frame, drawing, then routines waiting for the end of the frame. Later
 * tests cover time scale, stopping, destroyed and inactive objects, nesting, exceptions and
 * routines that start one another.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/time.h"
#include "tests/support/world_fixture.h"

namespace eng {
namespace {

using testing::Journal;

// Its update mark shows where in the frame a routine goes on, before or after the components'
// updates.
class Runner : public Component {
  HA_COMPONENT(Runner)
 public:
  void Update() override { Journal().push_back("update"); }
};

// Marks the frame phases so routine resumptions can be placed among them.
class RoutineTest : public testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Journal().clear();
    obj = world().CreateObject("R");
    runner = obj->AddComponent<Runner>();
    world().AddSystem(Phase::Draw, [] { Journal().push_back("draw"); });
  }
  // Each mark is followed by a space, so expected strings end in one, and an empty journal gives
  // an empty string.
  std::string Log() const {
    std::string s;
    for (auto& e : Journal()) s += e + " ";
    return s;
  }
  GameObject* obj = nullptr;
  Runner* runner = nullptr;
};

// Three marks parted by the two kinds of wait, so one run shows the start, the routine phase and
// the end of the frame.
Routine Steps() {
  Journal().push_back("a");
  co_await NextFrame();
  Journal().push_back("b");
  co_await WaitEndOfFrame();
  Journal().push_back("c");
}

TEST_F(RoutineTest, StartRunsToFirstWaitAndFrameOrderIsUpdateRoutineDrawEndOfFrame) {
  runner->StartRoutine(Steps());
  EXPECT_EQ(Log(), "a ") << "starting runs the routine up to its first wait";
  Journal().clear();
  Frames(1);
  EXPECT_EQ(Log(), "update b draw c ");
}

// Makes its mark once the wait is over, on the real clock or on the scaled one.
Routine WaitThenMark(float seconds, bool real, const char* mark) {
  if (real)
    co_await WaitRealSeconds(seconds);
  else
    co_await WaitSeconds(seconds);
  Journal().push_back(mark);
}

// The wait is 1 s in every case. At scale 2, 0.6 s of frames give 1.2 s of game time and the wait
// ends; at 0.5, 1.5 s give only 0.75 and it goes on.
TEST_F(RoutineTest, ScaledWaitsStopAtTimeScaleZeroWhileRealWaitsGoOn) {
  struct Case {
    float scale;
    bool real;
    double after;
    bool done;
  };
  const Case cases[] = {
      {1, false, 0.9, false}, {1, false, 1.1, true}, {0, false, 5, false},
      {0, true, 1.1, true},   {2, false, 0.6, true}, {0.5f, false, 1.5, false},
  };
  for (const auto& c : cases) {
    Journal().clear();
    Time::SetTimeScale(c.scale);
    auto h = runner->StartRoutine(WaitThenMark(1.0f, c.real, "done"));
    Seconds(c.after, 0.05);
    bool done = !Journal().empty() && Log().find("done") != std::string::npos;
    EXPECT_EQ(done, c.done) << "scale " << c.scale << (c.real ? " real" : " game") << " wait of 1 s after "
                            << c.after << " s";
    // A wait still running would make its mark during a later case: the first has 0.1 s left,
    // which the second would run out.
    runner->StopRoutine(h);
  }
  Time::SetTimeScale(1);
}

// The empty log after starting shows that even a wait of 0 s suspends; the mark comes in the next
// frame, in the routine phase.
TEST_F(RoutineTest, ZeroSecondWaitStillYieldsAFrame) {
  runner->StartRoutine(WaitThenMark(0, false, "zero"));
  EXPECT_EQ(Log(), "");
  Frames(1);
  EXPECT_EQ(Log(), "update zero draw ");
}

// Counts before it waits, so the count is 1 as soon as it starts. The routine keeps the pointer,
// so the counter must live as long as frames run.
Routine GameFrameCounter(int* n) {
  while (true) {
    ++*n;
    co_await NextGameFrame();
  }
}

// One step at the start and one in each of three frames make 4.
TEST_F(RoutineTest, AGameFrameStepHoldsWhileGameTimeStands) {
  int steps = 0;
  runner->StartRoutine(GameFrameCounter(&steps));
  Frames(3);
  EXPECT_EQ(steps, 4) << "expected one step a frame while time runs";
  Time::SetTimeScale(0);
  Frames(10);
  EXPECT_EQ(steps, 4) << "expected no step while the time scale is 0";
  Time::SetTimeScale(1);
  Frames(1);
  EXPECT_EQ(steps, 5) << "expected the steps to go on in the first frame time runs again";
}

Routine Counter(int* n) {
  while (true) {
    ++*n;
    co_await NextFrame();
  }
}

TEST_F(RoutineTest, StoppingMidWaitNeverContinuesAndComponentDestructionEndsRoutines) {
  int n = 0;
  auto h = runner->StartRoutine(Counter(&n));
  Frames(2);
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(runner->IsRoutineRunning(h));
  runner->StopRoutine(h);
  Frames(2);
  EXPECT_EQ(n, 3) << "a stopped routine never continues";
  EXPECT_FALSE(runner->IsRoutineRunning(h));

  runner->StartRoutine(Counter(&n));
  // Destruction waits for the frame to pass: starting brings n from 3 to 4, and the first of the
  // three frames still brings it to 5.
  world().Destroy(obj);
  Frames(3);
  EXPECT_EQ(n, 5) << "the routine ran once more this frame, then ended with its component";
  EXPECT_EQ(world().scheduler().ActiveCount(), 0u);
}

// The count of 1 is the step made on starting. On an inactive object StartRoutine gives back a
// handle that tests false and logs a warning.
TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesAndInactiveObjectsStartNone) {
  int n = 0;
  runner->StartRoutine(Counter(&n));
  obj->SetActive(false);
  Frames(2);
  EXPECT_EQ(n, 1);
  LogCapture log;
  EXPECT_FALSE(runner->StartRoutine(Counter(&n)));
  EXPECT_TRUE(log.Contains("inactive", LogLevel::Warning));
}

class SelfStopper : public Component {
  HA_COMPONENT(SelfStopper)
 public:
  int after = 0;
  // Waits first, so the stop comes from a step the scheduler resumed, not from within
  // StartRoutine. Without the stop, three frames would count 3.
  Routine Loop() {
    while (true) {
      co_await NextFrame();
      StopAllRoutines();
      ++after;  // the step that is running finishes
    }
  }
};

TEST_F(RoutineTest, StopAllFromInsideARoutineLetsTheCurrentStepFinish) {
  auto* s = obj->AddComponent<SelfStopper>();
  s->StartRoutine(s->Loop());
  Frames(3);
  EXPECT_EQ(s->after, 1);
}

// Appends a digit to the number for each step, so its digits read as the order of the steps.
Routine Child(int* log) {
  *log = *log * 10 + 1;
  co_await WaitSeconds(0.5f);
  *log = *log * 10 + 2;
}
Routine Parent(int* log) {
  co_await Child(log);
  *log = *log * 10 + 3;
  co_await Child(log);
  *log = *log * 10 + 4;
}
Routine Thrower() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}

// By 0.6 s the first child has ended, the parent has added 3 and the second child has begun: 1, 2,
// 3, 1. The second wait then gives 2 and 4.
TEST_F(RoutineTest, NestedRoutinesRunInsideTheirParentAndExceptionsEndOnlyTheRoutine) {
  int log = 0;
  runner->StartRoutine(Parent(&log));
  EXPECT_EQ(log, 1);
  Seconds(0.6);
  EXPECT_EQ(log, 1231);
  Seconds(0.6);
  EXPECT_EQ(log, 123124);

  LogCapture capture;
  runner->StartRoutine(Thrower());
  Frames(2);
  EXPECT_TRUE(capture.Contains("boom", LogLevel::Error)) << capture.Joined();
}

TEST_F(RoutineTest, UntilAndFixedUpdateWaits) {
  bool flag = false;
  int fixedSteps = 0;
  // The pointer is a parameter, not a capture: a coroutine keeps copies of its parameters, while
  // captures live in the lambda object, which is gone after this statement.
  runner->StartRoutine([](bool* f) -> Routine {
    co_await WaitUntil([f] { return *f; });
    Journal().push_back("until");
  }(&flag));
  runner->StartRoutine([](int* n) -> Routine {
    for (;;) {
      co_await WaitFixedUpdate();
      ++*n;
    }
  }(&fixedSteps));
  // 0.15 / 0.02 is 7.5, and only whole steps run.
  Frames(3, 0.05);
  EXPECT_EQ(Log().find("until"), std::string::npos);
  EXPECT_EQ(fixedSteps, 7) << "0.15 s at the default 0.02 s fixed step";
  flag = true;
  Frames(1, 0.05);
  EXPECT_NE(Log().find("until"), std::string::npos);
  Time::SetTimeScale(0);
  int before = fixedSteps;
  Frames(5, 0.05);
  EXPECT_EQ(fixedSteps, before) << "no fixed steps while time is stopped";
  Time::SetTimeScale(1);
}

// A chain of routines that hand over to each other, as the keypoint players
// do: each stops its component's routines and starts the next one, in the
// routine phase or after drawing. The next one runs at once to its first
// wait, the one that handed over finishes its step and never continues, and
// an end-of-frame wait begun in the routine phase ends after this frame's
// drawing, a frame wait begun after drawing in the next frame.
class Relay : public Component {
  HA_COMPONENT(Relay)
 public:
  // Legs take turns between the two waits: leg 1 waits for a frame, leg 2 for the end of that
  // frame, leg 3 for the next frame.
  Routine Leg(int n, bool atEndOfFrame) {
    Journal().push_back("leg " + std::to_string(n));
    if (atEndOfFrame)
      co_await WaitEndOfFrame();
    else
      co_await NextFrame();
    if (n == 3) {
      Journal().push_back("leg 3 ends");
      co_return;
    }
    // Stopping has to come before starting, or the new leg would be stopped too.
    StopAllRoutines();
    StartRoutine(Leg(n + 1, !atEndOfFrame));
    Journal().push_back("leg " + std::to_string(n) + " step finishes");
    // This leg is already stopped, so it never returns from this wait; the mark below would show
    // that it did.
    co_await NextFrame();
    Journal().push_back("leg " + std::to_string(n) + " went on");
  }
};

TEST_F(RoutineTest, RoutinesHandingOverRunTheNextAtOnceAndWaitItsOwnFrame) {
  auto* relay = obj->AddComponent<Relay>();
  relay->StartRoutine(relay->Leg(1, false));
  // The third frame shows only update and draw: nothing is left of the chain.
  Frames(3);
  EXPECT_EQ(Log(),
            "leg 1 "
            "update leg 2 leg 1 step finishes draw leg 3 leg 2 step finishes "
            "update leg 3 ends draw "
            "update draw ")
      << "a leg waiting for the end of the frame goes on after this frame's drawing; one started then waits "
         "for the next frame's routine phase";
  EXPECT_EQ(Log().find("went on"), std::string::npos);
}

}  // namespace
}  // namespace eng
