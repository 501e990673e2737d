/*
 * Drives a TweenManager by hand, with no world and no real clock. A test starts a tween with
 * getter and setter lambdas over plain variables, shapes it through the returned handle, calls
 * Update with a chosen scaled and real step, and reads the variables back. Most steps are 0.25 or
 * 0.5 s, which floats add without error, so a duration is met exactly and exact comparisons hold.
 * The callbacks capture test variables by reference, so those have to outlive the updates that may
 * call them.
 */
#include "engine/tween/tween.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace eng {
namespace {

// One animated float plus counters of everything the manager calls, so a
// test can tell "not called" from "called with the same value".
class TweenTest : public ::testing::Test {
 protected:
  TweenManager tweens;
  float value = 0;
  int sets = 0, starts = 0, completions = 0;

  Tween FloatTo(float to, float seconds) {
    return tweens.To<float>([this] { return value; },
                            [this](float v) {
                              value = v;
                              ++sets;
                            },
                            to, seconds);
  }
  // Linear with counted start and completion: most tests read plain numbers.
  Tween Counted(Tween t) {
    // A tween keeps one completion: a later OnComplete replaces this one, so a test that passes
    // its own has to add to completions itself.
    return t.SetEase(Ease::Linear)
        .OnStart([this] { ++starts; })
        .OnComplete([this] { ++completions; });
  }
  void Run(float seconds, float step = 0.25f) {
    // Both clocks get the same step, and the length is rounded up to whole steps: Run(1) is four
    // updates of 0.25 s, Run(1.1) would be five.
    for (float done = 0; done < seconds; done += step) tweens.Update(step, step);
  }
};

TEST_F(TweenTest, MoveLandsExactlyOnItsEndAndCompletesOnceAfterTheFinalValue) {
  // -3.3 -> 0.7 is a pair where start + (end - start) * 1 is not 0.7 in
  // float, and 60 frames of 1/60 s add up to just under a second.
  value = -3.3f;
  float seenByCompletion = 0, seenByUpdate = 0;
  Tween t = FloatTo(0.7f, 1.0f)
                .SetEase(Ease::Linear)
                .OnStart([this] { ++starts; })
                .OnUpdate([&] { seenByUpdate = value; })
                .OnComplete([&] {
                  ++completions;
                  seenByCompletion = value;
                });
  EXPECT_TRUE(t.IsActive());
  for (int frame = 0; frame < 60; ++frame) tweens.Update(1 / 60.0f, 1 / 60.0f);
  EXPECT_TRUE(t.IsActive()) << "60 frames of 1/60 s fall just short of a second";
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(seenByUpdate, value) << "OnUpdate runs after the value is set";
  tweens.Update(1 / 60.0f, 1 / 60.0f);
  EXPECT_EQ(value, 0.7f) << "the end value must be exact, not recomputed";
  EXPECT_EQ(seenByCompletion, 0.7f) << "the completion runs after the final value is set";
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);

  int setsAtEnd = sets;
  Run(1);
  t.Kill(true);
  t.SetEase(Ease::InBack).SetLoops(3).Pause();
  EXPECT_EQ(sets, setsAtEnd) << "an ended tween writes nothing more";
  EXPECT_EQ(completions, 1) << "a held handle of an ended tween does nothing";
}

TEST_F(TweenTest, WithoutAnEaseItFollowsTheGameDefault) {
  FloatTo(10, 1);
  tweens.Update(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(value, 10 * Evaluate(kDefaultEase, 0.25f));
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(value, 10 * Evaluate(kDefaultEase, 0.75f));
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValueWhenItStarts) {
  Counted(FloatTo(10, 1)).SetDelay(0.5f);
  tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(sets, 0) << "nothing is written during the delay";
  EXPECT_EQ(starts, 0);
  value = 4;  // something else moved it while the tween waited
  tweens.Update(0.5f, 0.5f);
  EXPECT_EQ(starts, 1);
  EXPECT_FLOAT_EQ(value, 5.5f) << "starts from 4, the value after the delay, and plays the "
                                  "0.25 s the frame had left: 4 + 6 * 0.25";
  Run(1);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, OnStartRunsBeforeTheStartValueIsRead) {
  value = 100;
  FloatTo(10, 1).SetEase(Ease::Linear).OnStart([this] { value = 0; });
  // One update has to keep this order: OnStart sets 0, the getter reads 0, then half of the way to
  // 10 is written. Reading first would give 55.
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(value, 5) << "OnStart put the value at 0 before the tween read it";
}

TEST_F(TweenTest, RelativeIsAnOffsetFromTheValueAtStartTime) {
  value = 1;
  // The offset stays an offset until the delay ends. Fixing the end at creation would give 1 + 5 =
  // 6; the value 10 at start time gives 15.
  Counted(FloatTo(5, 1)).SetRelative().SetDelay(0.5f);
  tweens.Update(0.25f, 0.25f);
  value = 10;
  Run(2);
  EXPECT_EQ(value, 15) << "5 past the value read after the delay, not past the 1 at creation";
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, FromJumpsToTheGivenValueAndEndsAtTheCurrentOne) {
  value = 3;
  // The getter supplies the end here: 3 is read when the tween starts and the value runs from 10
  // down to it, so halfway is 10 - 7 * 0.5 = 6.5.
  Tween t = tweens.From<float>([this] { return value; }, [this](float v) { value = v; }, 10, 1)
                .SetEase(Ease::Linear);
  // A step of zero is enough to start a tween and write its first value, without playing any of
  // its time.
  tweens.Update(0, 0);
  EXPECT_EQ(value, 10) << "the first frame shows the 'from' value";
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(value, 6.5f);
  Run(1);
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(t.IsActive());

  value = 3;
  tweens.From<float>([this] { return value; }, [this](float v) { value = v; }, -2, 1).SetRelative();
  tweens.Update(0, 0);
  EXPECT_EQ(value, 1) << "a relative From starts at the current value plus the offset";
}

TEST_F(TweenTest, LoopsOfEachTypeFollowTheirTable) {
  // 0 -> 10 over 1 s per loop.
  struct Case {
    LoopType type;
    int count;
    Ease ease;
    float time;
    float expected;
    bool stillActive;
  };
  // Restart at 1.25 s is 0.25 into its second pass, so 2.5. PingPong at 1.25 s is 0.25 into the
  // way back, so 10 - 2.5 = 7.5; an even count ends at 0, an odd one at 10. Incremental at 2.25 s
  // has two passes of 10 behind it, so 20 + 2.5 = 22.5. Times past the end check that the last
  // value holds.
  const Case cases[] = {
      {LoopType::Restart, 2, Ease::Linear, 0.5f, 5, true},
      {LoopType::Restart, 2, Ease::Linear, 1.25f, 2.5f, true},
      {LoopType::Restart, 2, Ease::Linear, 1.75f, 7.5f, true},
      {LoopType::Restart, 2, Ease::Linear, 2, 10, false},
      {LoopType::Restart, 2, Ease::Linear, 3.5f, 10, false},
      {LoopType::Restart, 2, Ease::InQuad, 1.25f, 0.625f, true},
      {LoopType::Restart, 0, Ease::Linear, 1, 10, false},
      {LoopType::Restart, 1, Ease::Linear, 1, 10, false},
      {LoopType::PingPong, 2, Ease::Linear, 0.5f, 5, true},
      {LoopType::PingPong, 2, Ease::Linear, 1.25f, 7.5f, true},
      {LoopType::PingPong, 2, Ease::Linear, 1.75f, 2.5f, true},
      {LoopType::PingPong, 2, Ease::Linear, 2, 0, false},
      {LoopType::PingPong, 3, Ease::Linear, 2.25f, 2.5f, true},
      {LoopType::PingPong, 3, Ease::Linear, 3, 10, false},
      // Backwards the curve is played backwards: at 0.25 into the way back
      // the value is where the way out was at 0.75.
      {LoopType::PingPong, 2, Ease::InQuad, 1.25f, 5.625f, true},
      {LoopType::Incremental, 3, Ease::Linear, 1.5f, 15, true},
      {LoopType::Incremental, 3, Ease::Linear, 2.25f, 22.5f, true},
      {LoopType::Incremental, 3, Ease::Linear, 3, 30, false},
      {LoopType::Incremental, 3, Ease::Linear, 5, 30, false},
      {LoopType::Restart, -1, Ease::Linear, 10.25f, 2.5f, true},
      {LoopType::PingPong, -1, Ease::Linear, 10.25f, 2.5f, true},
      {LoopType::PingPong, -1, Ease::Linear, 11.25f, 7.5f, true},
      {LoopType::Incremental, -1, Ease::Linear, 10.25f, 102.5f, true},
  };
  const char* names[] = {"Restart", "PingPong", "Incremental"};
  for (const auto& c : cases) {
    // Played in small frames and in one long frame that crosses every loop
    // at once: both must land on the same value.
    for (bool oneFrame : {false, true}) {
      TweenManager m;
      float v = 0;
      int done = 0;
      Tween t = m.To<float>([&] { return v; }, [&](float x) { v = x; }, 10, 1)
                    .SetEase(c.ease)
                    .SetLoops(c.count, c.type)
                    .OnComplete([&] { ++done; });
      if (oneFrame) {
        // At 10.25 s this one update crosses ten pass ends, and the count checked below shows that
        // a pass end is not a completion.
        m.Update(c.time, c.time);
      } else {
        // The times are multiples of 0.25, so the steps end exactly on c.time: 10.25 s takes 41 of
        // them.
        for (float at = 0; at < c.time; at += 0.25f) m.Update(0.25f, 0.25f);
      }
      std::string what = std::string(names[int(c.type)]) + " x" + std::to_string(c.count) + " " +
                         EaseName(c.ease) + " at " + std::to_string(c.time) + "s" +
                         (oneFrame ? " in one frame" : " in steps");
      EXPECT_NEAR(v, c.expected, 1e-4f) << what;
      EXPECT_EQ(t.IsActive(), c.stillActive) << what;
      EXPECT_EQ(done, c.stillActive ? 0 : 1) << what << ": completes once, after the last loop";
    }
  }
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
  float scaled = 0, unscaled = 0;
  tweens.To<float>([&] { return scaled; }, [&](float v) { scaled = v; }, 10, 1)
      .SetEase(Ease::Linear);
  tweens.To<float>([&] { return unscaled; }, [&](float v) { unscaled = v; }, 10, 1)
      .SetEase(Ease::Linear)
      .SetUnscaled();
  // Update takes the scaled step first and the real step second. Two frames of 0 and 0.25 leave
  // one tween at its start and move the other by 0.5 s.
  for (int i = 0; i < 2; ++i) tweens.Update(0, 0.25f);
  EXPECT_EQ(scaled, 0) << "time scale 0: the scaled tween holds";
  EXPECT_FLOAT_EQ(unscaled, 5) << "the unscaled tween runs on real time";
  tweens.Update(0.5f, 0.25f);
  EXPECT_FLOAT_EQ(scaled, 5) << "at double speed the scaled one gets 0.5 s";
  EXPECT_FLOAT_EQ(unscaled, 7.5f);
}

TEST_F(TweenTest, ADeadTargetEndsTheTweenWithoutSetterOrCompletion) {
  // The target dies at a given moment: before anything ran, during the
  // delay, in mid-run, or by the tween's own OnUpdate on the last frame.
  struct Case {
    const char* when;
    int framesAlive;       // 0.25 s frames before it dies
    bool diesInOnUpdate;   // killed by the tween's OnUpdate instead
    bool completeOnKill;   // then killed with complete=true as well
  };
  // The delay is 0.5 s, so one frame of 0.25 s ends inside it, while four frames leave the tween
  // 0.5 s into its 2 s run.
  const Case cases[] = {
      {"before the first frame", 0, false, false},
      {"during the delay", 1, false, false},
      {"in mid-run", 4, false, false},
      {"in mid-run, then completed by hand", 4, false, true},
      {"by its own OnUpdate on the last frame", 0, true, false},
  };
  for (const auto& c : cases) {
    TweenManager m;
    float v = 0;
    int setCount = 0, done = 0, updates = 0;
    bool alive = true;
    Tween t = m.To<float>([&] { return v; },
                          [&](float x) {
                            // ASSERT_TRUE leaves this lambda and not the test, so a write to a
                            // dead target is reported and dropped, and the case goes on.
                            ASSERT_TRUE(alive) << c.when << ": setter called on a dead target";
                            v = x;
                            ++setCount;
                          },
                          10, 2)
                  .SetDelay(0.5f)
                  .SetTarget(7, [&] { return alive; })
                  .OnUpdate([&] {
                    ++updates;
                    // The value reaches exactly 10 on the last frame. OnUpdate runs after that
                    // write and before the completion, so the target dies between the two.
                    if (c.diesInOnUpdate && v == 10) alive = false;
                  })
                  .OnComplete([&] { ++done; });
    if (c.diesInOnUpdate) {
      for (int i = 0; i < 20 && t.IsActive(); ++i) m.Update(0.25f, 0.25f);
    } else {
      for (int i = 0; i < c.framesAlive; ++i) m.Update(0.25f, 0.25f);
      alive = false;
      int setsBefore = setCount;
      // On a live target this would write the end value and run the completion. A dead one gets
      // neither, though the kill came through the handle.
      if (c.completeOnKill) t.Kill(true);
      for (int i = 0; i < 20; ++i) m.Update(0.25f, 0.25f);
      EXPECT_EQ(setCount, setsBefore) << c.when << ": no write after the target died";
    }
    EXPECT_FALSE(t.IsActive()) << c.when;
    EXPECT_EQ(done, 0) << c.when << ": a dead target gets no completion";
    EXPECT_EQ(m.ActiveCount(), 0) << c.when;
  }
}

TEST_F(TweenTest, ACompletionMayKillOtherTweensItselfAndItsTarget) {
  // B and C come after A in the list, D before it: a kill must hold for
  // tweens the pass has not reached yet and for those it already moved.
  float a = 0, b = 0, c = 0, d = 0;
  int bDone = 0, cDone = 0, dDone = 0, aDone = 0;
  auto make = [&](float& x, float seconds, int& done) {
    return tweens.To<float>([&x] { return x; }, [&x](float v) { x = v; }, 10, seconds)
        .SetEase(Ease::Linear)
        .OnComplete([&done] { ++done; });
  };
  // D is made first, then A, B and C. Target 1 groups D, A and C; B stays outside it, so B has to
  // be killed through its handle.
  Tween tD = make(d, 5, dDone).SetTarget(1);
  Tween tA = make(a, 0.5f, aDone).SetTarget(1);
  Tween tB = make(b, 5, bDone);
  Tween tC = make(c, 5, cDone).SetTarget(1);
  // Replaces the completion given by make, so aDone is counted here. The handles are captured by
  // reference and have to outlive the update that runs this.
  tA.OnComplete([&] {
    ++aDone;
    EXPECT_FALSE(tA.IsActive()) << "inside its completion a tween is already over";
    tB.Kill();
    EXPECT_EQ(tweens.KillTarget(1, true), 2) << "D and C are still live; A is not";
    EXPECT_FALSE(tC.IsActive());
    EXPECT_EQ(c, 10) << "completing C jumps it to its end right away";
    a = -1;
    tA.Kill(true);  // itself, already completing: nothing more happens
    EXPECT_EQ(a, -1) << "completing an ended tween must not write its end value again";
  });
  // The first frame brings A to 5 and B to 0.5. In the second, D has moved on to 1 before A
  // reaches its end and runs its completion.
  tweens.Update(0.25f, 0.25f);
  tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(aDone, 1) << "A completes once, though it killed itself inside";
  EXPECT_EQ(a, -1);
  EXPECT_EQ(bDone, 0) << "B was killed without completing";
  EXPECT_EQ(cDone, 1);
  EXPECT_EQ(dDone, 1);
  EXPECT_FLOAT_EQ(b, 0.5f) << "B was killed before this pass reached it: it stays at its "
                              "first frame, 10 * 0.25 / 5";
  EXPECT_EQ(d, 10);
  EXPECT_FALSE(tD.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
  Run(6);
  EXPECT_FLOAT_EQ(b, 0.5f) << "B stays killed";
  EXPECT_EQ(cDone + dDone, 2) << "nothing completes twice";
}

TEST_F(TweenTest, KillingFromOnStartAndOnUpdateIsSafe) {
  value = 2;
  Tween selfComplete = FloatTo(5, 1).SetRelative();
  selfComplete.OnStart([&] { selfComplete.Kill(true); });
  tweens.Update(0, 0);
  EXPECT_FALSE(selfComplete.IsActive());
  EXPECT_EQ(value, 7) << "completed inside its OnStart, before it had read its start, it must "
                         "still end at start + offset (2 + 5), not at an unread zero";

  Tween selfKillAtStart = FloatTo(100, 1);
  selfKillAtStart.OnStart([&] { selfKillAtStart.Kill(); });
  int setsBefore = sets;
  Run(1);
  EXPECT_EQ(sets, setsBefore) << "killed in its OnStart, it never writes";

  int updates = 0;
  Tween selfKill = FloatTo(100, 1);
  selfKill.OnUpdate([&] {
    ++updates;
    selfKill.Kill();
  });
  tweens.Update(0.25f, 0.25f);
  float afterFirstFrame = value;
  Run(1);
  EXPECT_EQ(updates, 1) << "killed in its first OnUpdate, it stops there";
  EXPECT_EQ(value, afterFirstFrame);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, ACompletionMayStartTweensThatMoveFromTheNextUpdate) {
  // A chain: first 0 -> 10, then 10 -> 20 started by the completion. The
  // completion also starts enough tweens to grow the storage while its own
  // captured state is in use.
  std::vector<float> many(2000, 0);
  const std::string label(64, 'x');  // heap-held capture, read after the growth
  bool secondStarted = false;
  Tween second;
  Counted(FloatTo(10, 0.5f)).OnComplete([&, label] {
    ++completions;
    for (float& m : many) tweens.To<float>([&m] { return m; }, [&m](float v) { m = v; }, 1, 1);
    second = FloatTo(20, 0.5f).SetEase(Ease::Linear).OnStart([&] { secondStarted = true; });
    EXPECT_EQ(label.size(), 64u) << "the running completion's captures survived the growth";
  });
  // This update covers the whole 0.5 s, so the completion runs inside the pass. The tweens it
  // makes get none of this frame's time: value stays at 10 and the many at 0.
  tweens.Update(0.5f, 0.5f);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(second.IsActive());
  EXPECT_FALSE(secondStarted) << "a tween made during Update waits for the next one";
  EXPECT_EQ(many.front(), 0);
  // Half of the second tween's 0.5 s gives 15. The many have no ease set and follow the default:
  // 0.25 * 1.75 = 0.4375.
  tweens.Update(0.25f, 0.25f);
  EXPECT_TRUE(secondStarted);
  EXPECT_FLOAT_EQ(value, 15);
  EXPECT_FLOAT_EQ(many.back(), 0.25f * (2 - 0.25f)) << "out-quad at a quarter second";
  tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(value, 20);
}

TEST_F(TweenTest, KillTargetEndsOnlyThatTargetsTweens) {
  float p = 0, q = 0, r = 0, untargeted = 0;
  int done = 0;
  auto make = [&](float& x, uint64_t target) {
    return tweens.To<float>([&x] { return x; }, [&x](float v) { x = v; }, 10, 1)
        .SetEase(Ease::Linear)
        .SetTarget(target)
        .OnComplete([&done] { ++done; });
  };
  make(p, 1);
  make(q, 1);
  make(r, 2);
  make(untargeted, 0);
  tweens.Update(0.5f, 0.5f);
  EXPECT_EQ(tweens.KillTarget(1), 2);
  EXPECT_EQ(tweens.KillTarget(1), 0) << "killing twice finds nothing";
  EXPECT_EQ(tweens.KillTarget(0), 0) << "id 0 is 'no target', not a group";
  Run(1);
  EXPECT_EQ(p, 5) << "a killed tween stays where it was";
  EXPECT_EQ(q, 5);
  EXPECT_EQ(r, 10) << "another target's tween plays on";
  EXPECT_EQ(untargeted, 10);
  EXPECT_EQ(done, 2) << "killed without completing: no completion";

  // Completing them: q's completion starts a follow-up on the same target,
  // which was made after the call and so survives it.
  float followUp = 0;
  Tween next;
  make(p, 1).SetDelay(1);
  // Replaces make's completion, so it counts for itself; p's completion and this one raise done
  // from 2 to 4.
  make(q, 1).OnComplete([&] {
    ++done;
    next = tweens.To<float>([&] { return followUp; }, [&](float v) { followUp = v; }, 10, 1)
               .SetTarget(1);
  });
  tweens.Update(0.5f, 0.5f);
  p = 3;
  // The result is 2 and not 3: the follow-up made by q's completion is neither counted nor ended
  // by the call that set it off.
  EXPECT_EQ(tweens.KillTarget(1, true), 2);
  EXPECT_EQ(p, 10) << "completing jumps to the end, even from within the delay";
  EXPECT_EQ(q, 10);
  EXPECT_EQ(done, 4);
  EXPECT_TRUE(next.IsActive()) << "a tween started by a completion during KillTarget lives on";
  Run(1);
  EXPECT_EQ(followUp, 10);
}

TEST_F(TweenTest, KillWithOrWithoutCompletingAndPause) {
  Tween t = Counted(FloatTo(10, 1));
  tweens.Update(0.5f, 0.5f);
  t.Pause();
  EXPECT_TRUE(t.IsPaused());
  EXPECT_TRUE(t.IsActive()) << "paused is still active";
  // A full second passes while paused and none of it is saved up: the next 0.25 s moves the value
  // from 5 to 7.5 and not to the end.
  Run(1);
  EXPECT_EQ(value, 5) << "a paused tween holds";
  t.Resume();
  tweens.Update(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(value, 7.5f) << "and resumes where it stopped";
  t.Kill();
  Run(1);
  EXPECT_FLOAT_EQ(value, 7.5f);
  EXPECT_EQ(completions, 0);

  // Completing a ping-pong that loops forever ends its current loop, here
  // the way back to the start.
  value = 0;
  Tween forever = Counted(FloatTo(20, 1)).SetLoops(-1, LoopType::PingPong);
  // One and a half passes of 1 s leave the tween halfway back from 20, at 10. Its current pass
  // leads to 0, so completing has to write 0 and not 20.
  tweens.Update(1.5f, 1.5f);
  EXPECT_FLOAT_EQ(value, 10);
  forever.Kill(true);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(forever.IsActive());
}

TEST_F(TweenTest, ZeroDurationEndsOnTheNextUpdateEvenWithTimeStopped) {
  Tween t = Counted(FloatTo(7, 0));
  EXPECT_EQ(value, 0) << "nothing happens before Update";
  tweens.Update(0, 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());

  Counted(FloatTo(9, 0)).SetDelay(0.5f);
  tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(value, 7);
  tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(value, 9) << "after its delay";
}

TEST_F(TweenTest, AnOldHandleNeverReachesTheTweenThatReusedItsSlot) {
  Tween old = FloatTo(1, 0);
  tweens.Update(0, 0);  // completes and frees the slot
  float other = 0;
  // Made after the slot came free, so it takes over the storage the old handle still names. The
  // handle has to tell the two tweens apart by more than the slot.
  Tween fresh = tweens.To<float>([&] { return other; }, [&](float v) { other = v; }, 10, 1)
                    .SetEase(Ease::Linear);
  old.Kill();
  old.Pause();
  old.SetEase(Ease::InQuint);
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsActive()) << "killing through a stale handle must not touch the new tween";
  EXPECT_FALSE(fresh.IsPaused());
  EXPECT_NE(old, fresh);
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(other, 5) << "still linear and running";

  Tween none;
  none.Kill(true);
  EXPECT_FALSE(none.IsActive()) << "a default handle is inert";
}

TEST_F(TweenTest, VectorsAndColorsMoveComponentWise) {
  Vec2 p{0, 10};
  Vec3 q{1, 2, 3};
  Color c{0, 0, 0, 0};
  // The value type is deduced here and spelled out in the two calls below. A quarter of the way
  // in, x has gone from 0 to 2.5 and y from 10 down to 7.5.
  tweens.To([&] { return p; }, [&](Vec2 v) { p = v; }, Vec2{10, 0}, 1).SetEase(Ease::Linear);
  tweens.To<Vec3>([&] { return q; }, [&](Vec3 v) { q = v; }, Vec3{3, 6, 9}, 1)
      .SetEase(Ease::Linear);
  tweens.To<Color>([&] { return c; }, [&](Color v) { c = v; }, Color{1, 0.5f, 0.25f, 1}, 1)
      .SetEase(Ease::Linear);
  tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(p, (Vec2{2.5f, 7.5f}));
  EXPECT_EQ(q, (Vec3{1.5f, 3, 4.5f}));
  EXPECT_EQ(c, (Color{0.25f, 0.125f, 0.0625f, 0.25f}));
  Run(1);
  EXPECT_EQ(p, (Vec2{10, 0}));
  EXPECT_EQ(q, (Vec3{3, 6, 9}));
  EXPECT_EQ(c, (Color{1, 0.5f, 0.25f, 1}));
}

TEST_F(TweenTest, CustomCurvesAreUsedAsGivenEndIncluded) {
  FloatTo(10, 1).SetEase([](float t) { return t * t * t; });
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(value, 1.25f);
  Run(1);
  EXPECT_EQ(value, 10);

  // A punch: 'to' is the peak and it comes back to the start.
  value = 1;
  // The curve is back at 0 at its end, so the last write has to go through the curve; jumping to
  // the given end value would leave 1.5.
  FloatTo(1.5f, 0.5f).SetEase(PunchShape);
  float highest = 0;
  // 40 frames of 1/60 s are about 0.67 s, past the 0.5 s of the punch. Frames may step over the
  // exact peak, which is why the check below allows 0.01.
  for (int i = 0; i < 40; ++i) {
    tweens.Update(1 / 60.0f, 1 / 60.0f);
    highest = std::max(highest, value);
  }
  EXPECT_EQ(value, 1) << "a punch ends where it started";
  EXPECT_NEAR(highest, 1.5f, 0.01f);
}

TEST_F(TweenTest, BadNumbersWarnOnceAndFallBackToSomethingPlayable) {
  LogCapture log;
  Tween a = Counted(FloatTo(3, -1));
  EXPECT_TRUE(log.Contains("duration -1", LogLevel::Warning)) << log.Joined();
  a.SetDelay(-2);
  EXPECT_TRUE(log.Contains("delay -2", LogLevel::Warning)) << log.Joined();
  // The bad duration has already fallen back to zero, and a tween without length that loops
  // forever could never end. It is this pair that draws the warning; -1 alone is a valid count.
  a.SetLoops(-1);
  EXPECT_TRUE(log.Contains("loop forever", LogLevel::Warning)) << log.Joined();
  Tween b = FloatTo(5, 1).SetLoops(-7);
  EXPECT_TRUE(log.Contains("loop count -7", LogLevel::Warning)) << log.Joined();
  EXPECT_EQ(log.Count(LogLevel::Warning), 4u) << log.Joined();

  tweens.Update(0, 0);
  EXPECT_EQ(completions, 1) << "the broken tween still ends, on the next frame";
  Run(1);
  EXPECT_FALSE(b.IsActive()) << "a bad loop count plays once";
}

TEST_F(TweenTest, EndedTweensLetGoOfWhatTheirCallbacksHold) {
  auto held = std::make_shared<int>(1);
  // The lambda holds its own copy of the pointer, so use_count stays above 1 for as long as the
  // tween keeps the callback.
  Tween t = FloatTo(1, 10).OnComplete([held] {});
  tweens.Update(0.25f, 0.25f);
  t.Kill();
  tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(held.use_count(), 1) << "the next Update frees a killed tween's captures";

  FloatTo(1, 10).OnUpdate([held] {});
  // A target's alive check is kept like a callback and has to be let go in the same way.
  FloatTo(1, 10).SetTarget(3, [held] { return true; });
  Tween kept = FloatTo(1, 10);
  tweens.Update(0.25f, 0.25f);
  tweens.Clear();
  EXPECT_EQ(held.use_count(), 1) << "Clear frees at once";
  EXPECT_FALSE(kept.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
}  // namespace eng
