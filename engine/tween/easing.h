// Easing curves: how a tween's linear progress (0..1) maps to the share of
// the way travelled.
//
// Every named curve is pinned at its ends, Evaluate(e, 0) == 0 and
// Evaluate(e, 1) == 1 exactly, so a finished tween lands exactly on its
// target whatever the curve. Input outside 0..1 is clamped. Back, Elastic
// and Spring overshoot in between; that is their point.
//
// kDefaultEase is THE default of the game: every place that animates
// without naming a curve (tweens, UI transitions, camera moves) uses it, so
// the feel of the whole game changes in this one line.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace eng {

enum class Ease : uint8_t {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  // Damped wobble that settles on the target: a quick overshoot of about a
  // fifth, then a smaller one back.
  Spring,
  Count  // not a curve; the number of curves above
};

// Out-quad: starts fast and decelerates into place, which reads as "natural"
// for things sliding, fading and popping in; it never overshoots, so it is
// safe for alpha and for values with hard limits.
constexpr Ease kDefaultEase = Ease::OutQuad;

// A caller-made curve: gets linear progress 0..1, returns the eased share.
// Custom curves are used as given, ends included (see PunchShape).
using EaseCurve = std::function<float(float)>;

// Eased share for linear progress t (clamped to 0..1); exact at both ends.
float Evaluate(Ease ease, float t);

// "There and back" shape for punches (a found item swelling and shaking
// back): 0 at both ends, peaks at 1 early (near t = 0.11), then shakes out
// with shrinking swings. Not an Ease because it does not end at 1: used
// as a custom curve, the tween's "to" is the peak and it comes back to where
// it started.
float PunchShape(float t);

// Name as written in content files ("OutQuad"); "?" for Count or junk.
const char* EaseName(Ease ease);
// Reads a name written by EaseName (case-sensitive); false leaves `out` as is.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace eng
