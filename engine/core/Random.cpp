/*
 * Keeps one process-wide state of four words that each draw advances, so the same seed and the
 * same calls repeat the same numbers. Value and both Range forms take one NextU32 draw, though an
 * empty integer range returns without drawing.
 */
#include "engine/core/Random.h"

#include "engine/core/Assert.h"

namespace eng {
namespace {
uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s[0] = uint32_t(a);
  s[1] = uint32_t(a >> 32);
  s[2] = uint32_t(b);
  s[3] = uint32_t(b >> 32);
  // From an all-zero state NextU32 would return 0 forever.
  if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

void Random::GetState(uint32_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = s[i];
}

uint32_t Random::NextU32() {
  const uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  ENG_ASSERT(maxExclusive > minInclusive, "empty integer range for Random::Range");
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
  // Scales by multiply and shift: for Range(0, 10) a draw of 0x80000000 gives 5. The 64-bit span
  // copes with ranges wider than an int.
  return int(int64_t(minInclusive) + int64_t((uint64_t(NextU32()) * span) >> 32));
}

float Random::Range(float minInclusive, float maxInclusive) {
  ENG_ASSERT(!(minInclusive > maxInclusive), "empty float range for Random::Range");
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

// A float holds 24 bits exactly, and this divisor lets the largest draw reach 1.
float Random::Value() { return float(NextU32() >> 8) / float((1u << 24) - 1); }

}  // namespace eng
