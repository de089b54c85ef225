#pragma once
// The engine's one random generator (xoshiro128**), seedable from the command line so runs repeat.
#include <cstdint>

namespace eng {

class Random {
 public:
  static void Seed(uint64_t seed);
  static uint32_t NextU32();
  // Integer in [minInclusive, maxExclusive). An empty range is a programmer error (asserted in checking
  // builds); release builds answer min.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive]; a range with min above max is asserted like an empty one.
  static float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  static float Value();
  // The generator's whole state (the run's state hash takes it in).
  static void GetState(uint32_t out[4]);
};

}  // namespace eng
