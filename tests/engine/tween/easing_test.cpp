/*
 * Samples the easing curves through Evaluate and checks their shape: exact ends, steady rise or
 * overshoot, symmetry and known values. Tests over all curves count from 0 up to Ease::Count,
 * while the others list the curves they expect to share a property. PunchShape is tested apart
 * because it returns to 0 instead of ending at 1. The last test takes each curve's name through
 * EaseName and ParseEase and back.
 */
#include "engine/tween/easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

// Relies on the Ease values running from 0 without gaps and Count coming last. A curve added
// before Count is then covered by the loops without further change.
Ease EaseAt(int i) { return static_cast<Ease>(i); }
constexpr int kEaseCount = static_cast<int>(Ease::Count);

TEST(Easing, EveryCurveIsPinnedAtBothEndsAndClampsOutsideThem) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = EaseAt(i);
    EXPECT_EQ(Evaluate(e, 0), 0.0f) << EaseName(e) << " must start exactly at 0";
    EXPECT_EQ(Evaluate(e, 1), 1.0f) << EaseName(e) << " must end exactly at 1";
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << EaseName(e) << " below 0 clamps to the start";
    EXPECT_EQ(Evaluate(e, 2.0f), 1.0f) << EaseName(e) << " past 1 clamps to the end";
    // NaN fails each ordered comparison, so a clamp that only asks whether t is below 0 or above 1
    // would let it through.
    EXPECT_EQ(Evaluate(e, NAN), 0.0f) << EaseName(e) << " NaN progress reads as the start";
    // Near the ends the curve must already be close, or pinning would snap.
    // (Close, not very close: the circ curves are vertical at one end.)
    EXPECT_NEAR(Evaluate(e, 0.99999f), 1.0f, 0.01f) << EaseName(e) << " jumps at its end";
    // The tolerance has to allow for the steepest curve: OutCirc at 0.00001 is already about
    // 0.0045.
    EXPECT_NEAR(Evaluate(e, 0.00001f), 0.0f, 0.01f) << EaseName(e) << " jumps at its start";
  }
}

TEST(Easing, PowerSineExpoCircFamiliesRiseSteadilyAndBendTheRightWay) {
  // In-curves lag behind linear, out-curves lead it, in-outs cross it in the
  // middle and are point-symmetric about it. A swapped In/Out or a wrong
  // half of an InOut fails here.
  struct Family {
    Ease in, out, inOut;
  };
  const Family families[] = {
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
      {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
  };
  constexpr int kSteps = 200;
  for (const auto& f : families) {
    for (Ease e : {f.in, f.out, f.inOut}) {
      // Starting from 0 also catches a curve that dips below its start in the first step.
      float previous = 0;
      for (int s = 1; s <= kSteps; ++s) {
        float t = float(s) / kSteps, v = Evaluate(e, t);
        ASSERT_GE(v, previous) << EaseName(e) << " goes back at t=" << t;
        ASSERT_LE(v, 1.0f) << EaseName(e) << " overshoots at t=" << t;
        previous = v;
      }
    }
    // Only inner points, since at 0 and 1 the curves meet the straight line and the strict
    // comparisons would fail. The mirror rule worked for quad at 0.3: 1 - 0.7 * 0.7 = 0.51, which
    // OutQuad must give.
    for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
      EXPECT_LT(Evaluate(f.in, t), t) << EaseName(f.in) << " should lag linear at t=" << t;
      EXPECT_GT(Evaluate(f.out, t), t) << EaseName(f.out) << " should lead linear at t=" << t;
      EXPECT_NEAR(Evaluate(f.out, t), 1 - Evaluate(f.in, 1 - t), 1e-5f)
          << EaseName(f.out) << " should mirror " << EaseName(f.in) << " at t=" << t;
      EXPECT_NEAR(Evaluate(f.inOut, t), 1 - Evaluate(f.inOut, 1 - t), 1e-5f)
          << EaseName(f.inOut) << " should be symmetric at t=" << t;
    }
    EXPECT_LT(Evaluate(f.inOut, 0.25f), 0.25f) << EaseName(f.inOut) << " first half eases in";
    EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-6f) << EaseName(f.inOut);
  }
}

TEST(Easing, KnownValuesOfTheFormulas) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // Points where the formulas come out in simple numbers. InOutCubic at 0.75 is 1 - 4 * 0.25^3 =
  // 0.9375, and InExpo at 0.5 is 2^-5 = 0.03125. InBounce at 0.5 is 1 - 0.765625, the mirror of
  // OutBounce, and InOutBounce at 0.25 is half of that.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},     {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},    {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InQuart, 0.5f, 0.0625f},   {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::OutSine, 1 / 3.0f, 0.5f},
      {Ease::InExpo, 0.5f, 0.03125f},   {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.25f, 0.1171875f}, {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::OutElastic, 0.1f, 1.25f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f)
        << EaseName(c.ease) << " at t=" << c.t << " expected " << c.expected;
}

TEST(Easing, OvershootingCurvesLeaveTheRangeAndBouncesStayInside) {
  auto extremes = [](Ease e) {
    // Starting at 0 and 1 means that a curve which stays in range reports exactly these two.
    float lo = 0, hi = 1;
    for (int s = 0; s <= 1000; ++s) {
      float v = Evaluate(e, s / 1000.0f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return std::pair{lo, hi};
  };
  struct Case {
    Ease ease;
    bool below, above;  // dips under 0 / passes 1 somewhere
  };
  const Case cases[] = {
      {Ease::InBack, true, false},    {Ease::OutBack, false, true},
      {Ease::InOutBack, true, true},  {Ease::InElastic, true, false},
      {Ease::OutElastic, false, true}, {Ease::InOutElastic, true, true},
      {Ease::InBounce, false, false}, {Ease::OutBounce, false, false},
      {Ease::InOutBounce, false, false}, {Ease::Spring, false, true},
  };
  for (const auto& c : cases) {
    auto [lo, hi] = extremes(c.ease);
    // Compared as booleans, so an overshoot that is missing fails just like one that shouldn't be
    // there. The margin of 1e-4 keeps rounding errors from counting as overshoot.
    EXPECT_EQ(lo < -1e-4f, c.below) << EaseName(c.ease) << " lowest value " << lo;
    EXPECT_EQ(hi > 1 + 1e-4f, c.above) << EaseName(c.ease) << " highest value " << hi;
    EXPECT_GT(lo, -0.6f) << EaseName(c.ease) << " overshoots wildly below";
    EXPECT_LT(hi, 1.6f) << EaseName(c.ease) << " overshoots wildly above";
  }
  EXPECT_NEAR(extremes(Ease::Spring).second, 1.2f, 0.02f) << "the spring overshoots by about a fifth";
}

TEST(Easing, PunchGoesOutToOneAndComesBack) {
  EXPECT_EQ(PunchShape(0), 0.0f);
  EXPECT_EQ(PunchShape(1), 0.0f) << "a punch returns exactly to where it started";
  float peak = 0, peakT = 0;
  for (int s = 0; s <= 10000; ++s) {
    float t = s / 10000.0f, v = PunchShape(t);
    // Keeps the first sample that reaches the highest value, so peakT is the time of the first
    // maximum.
    if (v > peak) peak = v, peakT = t;
  }
  EXPECT_NEAR(peak, 1.0f, 1e-4f) << "the punch's 'to' is its peak";
  EXPECT_NEAR(peakT, 0.11f, 0.01f);
  EXPECT_LT(PunchShape(0.36f), 0.0f) << "then it swings back past the start";
  EXPECT_LT(std::fabs(PunchShape(0.9f)), 0.05f) << "and settles";
}

TEST(Easing, NamesRoundTripAndJunkIsRejected) {
  for (int i = 0; i < kEaseCount; ++i) {
    // Count is not a result any name may give, so a parse that reports success without writing its
    // output would fail below.
    Ease parsed = Ease::Count;
    ASSERT_TRUE(ParseEase(EaseName(EaseAt(i)), parsed)) << EaseName(EaseAt(i));
    EXPECT_EQ(parsed, EaseAt(i)) << EaseName(EaseAt(i));
  }
  // "?" is what EaseName gives for Count, and it must not parse back into a curve. The others
  // cover wrong case, a trailing space and names that belong to no curve.
  for (const char* junk : {"", "outquad", "OutQuad ", "Count", "?", "Punch"}) {
    Ease kept = Ease::InBack;
    EXPECT_FALSE(ParseEase(junk, kept)) << "'" << junk << "'";
    EXPECT_EQ(kept, Ease::InBack) << "a failed parse leaves the output alone: '" << junk << "'";
  }
  EXPECT_STREQ(EaseName(Ease::Count), "?");
}

}  // namespace
}  // namespace eng
