#pragma once
// The run's counters: the level's progress and the streak of perfect landings. One per run scene.
#include <cstdint>

#include "game/core/SingleBaseMono.h"

class GameManager : public SingleBaseMono<GameManager> {
 public:
  // Progress out of 100; a continued run starts from the progress it failed at.
  int32_t GroundNumber = 0;
  // Consecutive perfect landings; a coin-ring landing resets it.
  int32_t PlayerComboCount = 0;

  void Awake() override;

  // A vibration of `time` milliseconds at amplitude `force`.
  void OnShock(int64_t time, int32_t force);
};
