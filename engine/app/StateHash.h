#pragma once
// A running hash of the run's state, folded in after every frame: game time and frame count, the random
// generator, and every object's name, activation and local transform, with the velocities of its body.
// Two runs of the same seed and input that agree bit for bit end with the same value.
#include <cstdint>

namespace eng {

class StateHash {
 public:
  static void Reset();
  // Folds the state as it is now into the hash (call once a frame, after the frame ran).
  static void Frame();
  static uint64_t Value();
  // The hash of the state alone, now, without the frames before.
  static uint64_t Snapshot();
};

}  // namespace eng
