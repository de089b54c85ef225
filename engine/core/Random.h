#pragma once
// The engine's one random generator (xoshiro128**), seedable from the command line so runs repeat.
#include <cstdint>

namespace eng {

class Random {
 public:
  static void Seed(uint64_t seed);
  static uint32_t NextU32();
  // Integer in [minInclusive, maxExclusive); min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  static float Value();
};

}  // namespace eng
