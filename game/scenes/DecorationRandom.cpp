#include "game/scenes/DecorationRandom.h"

void DecorationRandom::Seed(uint64_t seed) { state_ = seed ? seed : 0x9E3779B97F4A7C15ull; }

int DecorationRandom::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // xorshift64*: plenty for picking props, and the top bits are the well-mixed ones.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const uint64_t r = (state_ * 0x2545F4914F6CDD1Dull) >> 32;
  const auto span = uint64_t(int64_t(maxExclusive) - minInclusive);
  return minInclusive + int((r * span) >> 32);
}
