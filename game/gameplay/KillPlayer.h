#pragma once
// The fail area below the level: the first touch by the player (its body, or a ragdoll bone) reports the
// failure, once per fail area. A run already won is decided: a player who slides off the win platform's rim
// afterwards reports no failure (no fail sound, no "Fail" event, no game-over attempt behind the win panel).
#include "engine/core/Component.h"

class KillPlayer : public eng::Component {
 public:
  bool _isDay = false;  // the failure has been reported

  void OnEnable() override;
  void OnDisable() override;
  void OnLevelWin() { _isDay = true; }
  void OnCollisionEnter(const eng::Collision& collision) override;
  // Bones are triggers until the ragdoll starts, so a falling animated character may arrive this way.
  void OnTriggerEnter(eng::Collider* other) override;

 private:
  void Touched(eng::GameObject* other);
};
