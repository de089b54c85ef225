#pragma once
// The decorations' own random numbers. Props are looks only: drawing from the engine's generator would move
// the game's sequence (the platform distances of a seed) whenever a scene gains or loses a prop. Seeded with a
// constant at start-up, so a headless run still repeats; each scene visit takes the next draws.
#include <cstdint>

class DecorationRandom {
 public:
  static void Seed(uint64_t seed);
  // Integer in [minInclusive, maxExclusive); an empty range answers minInclusive.
  static int Range(int minInclusive, int maxExclusive);

 private:
  static inline uint64_t state_ = 0x9E3779B97F4A7C15ull;
};
