// The game's seeded random source: every random order in scenes draws from
// here, so a run with the same seed plays the same.
#pragma once

#include <cstdint>

namespace eng {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  static float Value();
  static uint64_t NextBits();
};

}  // namespace eng
