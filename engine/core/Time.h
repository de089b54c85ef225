#pragma once
// Game time as the frame loop sets it. Game code reads time only from here, never from the wall clock.
#include "engine/core/Assert.h"

namespace eng {

class Time {
 public:
  // Seconds of game time of the current frame; inside FixedUpdate and the physics step, the fixed step.
  static float deltaTime() { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static float fixedDeltaTime() { return fixedDeltaTime_; }
  // Game time since start, in seconds (advances by the scaled frame time).
  static double time() { return time_; }
  static double unscaledTime() { return unscaledTime_; }
  static long frameCount() { return frameCount_; }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  static bool InFixedStep() { return inFixed_; }

  // Used by the frame loop and by tests.
  static void Reset();
  // The fixed step must be positive (asserted in checking builds); a release build given one runs no fixed steps.
  static void SetFixedDeltaTime(float s) {
    ENG_ASSERT(s > 0, "the fixed step must be a positive number of seconds");
    fixedDeltaTime_ = s;
  }

 private:
  friend class World;
  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline float fixedDeltaTime_ = 0.02f;
  static inline double time_ = 0;
  static inline double unscaledTime_ = 0;
  static inline long frameCount_ = 0;
  static inline float timeScale_ = 1;
  static inline bool inFixed_ = false;
  static inline float fixedCarry_ = 0;  // game time not yet stepped by a fixed step
};

inline void Time::Reset() {
  deltaTime_ = unscaledDeltaTime_ = 0;
  fixedDeltaTime_ = 0.02f;
  time_ = unscaledTime_ = 0;
  frameCount_ = 0;
  timeScale_ = 1;
  inFixed_ = false;
  fixedCarry_ = 0;
}

}  // namespace eng
