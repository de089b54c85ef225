#pragma once
// The game-over panel. Opening it saves the failed run into the continue record; its buttons retry from
// zero, continue the failed run (video), or keep the run's pickups and start afresh (video).
#include "engine/core/Component.h"

class GameOVerPanel : public eng::Component {
 public:
  void OnEnable() override;

  // Retry: the run's tools and oil drums are dropped; the new run starts at 0.
  void ResetGame();
  // Continue, by a rewarded video: the level reloads with the failed run's progress, score and pickups.
  void OnContinue();
  // Keep the pickups, by a rewarded video: the run's tools and oil drums are saved; the new run starts at 0.
  void LookRvRecevie();
};
