/*
 * Keeps one process-wide generator state that every draw advances, so results depend on the seed
 * and on the order of all draws. Integer and float draws are both built on NextBits. Until Seed is
 * called, a fixed built-in seed is used, so unseeded runs repeat as well.
 */
#include "engine/core/random.h"

namespace eng {
namespace {

// xoshiro256** with a splitmix64 seeding: small, fast and the same on every
// compiler, unlike the standard distributions.
struct State {
  uint64_t s[4];
};

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

State& S() {
  static State st = [] {
    State s{};
    uint64_t x = 12345;
    for (auto& v : s.s) v = SplitMix(x);
    return s;
  }();
  return st;
}

// k must lie in 1 to 63: with 0 the right shift would be by 64, which is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  for (auto& v : S().s) v = SplitMix(x);
}

uint64_t Random::NextBits() {
  auto& s = S().s;
  uint64_t result = Rotl(s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits first, as the distance between two ints can exceed the int range.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // For Range(0, 10) the limit is UINT64_MAX - 5, a multiple of 10, so each remainder has equally
  // many accepted values. Rejected draws still advance the state.
  uint64_t r;
  do r = NextBits();
  while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

// Uses the top 24 bits, which a float holds exactly; all ones divides to exactly 1.
float Random::Value() { return static_cast<float>((NextBits() >> 40) / static_cast<double>((1ull << 24) - 1)); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace eng
