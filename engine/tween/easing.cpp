/*
 * Maps a tween's progress to its eased share with a closed formula per curve. Evaluate settles the
 * ends first and then picks the formula, so the formulas see only t strictly between 0 and 1.
 * PunchShape stands apart because it returns to 0. One name table, in the order of the Ease enum,
 * serves both directions between curve and content name.
 */
#include "engine/tween/easing.h"

#include "engine/base/math.h"

#include <cmath>
#include <iterator>

namespace eng {
namespace {

// Overshoot of the Back family: about a tenth past the target.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;
// Peak of sin(4 pi t) (1 - t)^2, so PunchShape peaks at exactly 1.
constexpr float kPunchPeak = 0.77812246f;

// Four parabolas of equal steepness: each shift of t centres one on its lowest point, and the
// added constant makes neighbours meet at 1. At t = 2 / d the second gives 7.5625 * (0.5 / 2.75)^2
// + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Needs n of 1 or more; n = 0 would return t, not 1.
float Pow(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}
float In(float t, int n) { return Pow(t, n); }
float Out(float t, int n) { return 1 - Pow(1 - t, n); }
// Two half-size copies that meet at 0.5: with n = 2, t = 0.25 gives 0.5^2 * 0.5 = 0.125 and t =
// 0.75 gives 1 - 0.125 = 0.875.
float InOut(float t, int n) {
  return t < 0.5f ? Pow(2 * t, n) * 0.5f : 1 - Pow(2 - 2 * t, n) * 0.5f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // Pinning the ends here (rather than trusting each formula) is what lets
  // a finished tween land exactly on its target: sin, cos and exp are not
  // exact at the ends in float.
  if (!(t > 0)) return 0;  // also catches NaN
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return In(t, 2);
    case Ease::OutQuad: return Out(t, 2);
    case Ease::InOutQuad: return InOut(t, 2);
    case Ease::InCubic: return In(t, 3);
    case Ease::OutCubic: return Out(t, 3);
    case Ease::InOutCubic: return InOut(t, 3);
    case Ease::InQuart: return In(t, 4);
    case Ease::OutQuart: return Out(t, 4);
    case Ease::InOutQuart: return InOut(t, 4);
    case Ease::InQuint: return In(t, 5);
    case Ease::OutQuint: return Out(t, 5);
    case Ease::InOutQuint: return InOut(t, 5);
    case Ease::InSine: return 1 - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return 0.5f * (1 - std::cos(t * kPi));
    // At t = 0 this would be 2^-10, about 0.001; the check above supplies the exact 0.
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) * 0.5f : 1 - std::exp2(10 - 20 * t) * 0.5f;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) * 0.5f
                      : (1 + std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t))) * 0.5f;
    // Negative until t = 1.70158 / 2.70158, about 0.63, which is the pull back before the move; t
    // = 0.5 gives about -0.088.
    case Ease::InBack: return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + u * u * ((kBackOvershoot + 1) * u + kBackOvershoot);
    }
    case Ease::InOutBack: {
      constexpr float s = kBackOvershootInOut;
      if (t < 0.5f) {
        float u = 2 * t;
        return u * u * ((s + 1) * u - s) * 0.5f;
      }
      float u = 2 * t - 2;
      return (u * u * ((s + 1) * u + s) + 2) * 0.5f;
    }
    case Ease::InElastic:
      return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic:
      // The 0.75 puts the sine at -1 for t = 0, so the curve leaves from 0; one swing takes 0.3 of
      // t.
      return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
      constexpr float w = 2 * kPi / 4.5f;
      return t < 0.5f ? -std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * w) * 0.5f
                      : std::exp2(10 - 20 * t) * std::sin((20 * t - 11.125f) * w) * 0.5f + 1;
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) * 0.5f : (1 + OutBounce(2 * t - 1)) * 0.5f;
    case Ease::Spring:
      // The (1 - t) factor brings the wobble to rest exactly at the end, so
      // pinning the end value causes no visible snap.
      return 1 - (1 - t) * std::exp(-5 * t) * std::cos(3.5f * kPi * t);
    // Count and values outside the enum end up linear.
    case Ease::Count: break;
  }
  return t;
}

// The sine makes two full swings while the squared rest shrinks them towards 0. NaN gives 0.
float PunchShape(float t) {
  if (!(t > 0) || t >= 1) return 0;
  float rest = 1 - t;
  return std::sin(4 * kPi * t) * rest * rest / kPunchPeak;
}

namespace {
// Indexed by the enum's value, so the order must match Ease; the assert below checks only the
// number of names.
constexpr const char* kEaseNames[] = {
    "Linear",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InSine", "OutSine", "InOutSine",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
    "Spring",
};
static_assert(std::size(kEaseNames) == static_cast<size_t>(Ease::Count),
              "every curve needs its content name");
}  // namespace

const char* EaseName(Ease ease) {
  // The bound also covers Count, whose value equals the table size.
  auto i = static_cast<size_t>(ease);
  return i < std::size(kEaseNames) ? kEaseNames[i] : "?";
}

bool ParseEase(std::string_view name, Ease& out) {
  for (size_t i = 0; i < std::size(kEaseNames); ++i) {
    if (name == kEaseNames[i]) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

}  // namespace eng
