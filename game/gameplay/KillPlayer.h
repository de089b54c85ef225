#pragma once
// The fail area below the level: the first touch by the player (its body, or a ragdoll bone) reports the
// failure, once per fail area.
#include "engine/core/Component.h"

class KillPlayer : public eng::Component {
 public:
  bool _isDay = false;  // the failure has been reported

  void OnCollisionEnter(const eng::Collision& collision) override;
  // Bones are triggers until the ragdoll starts, so a falling animated character may arrive this way.
  void OnTriggerEnter(eng::Collider* other) override;

 private:
  void Touched(eng::GameObject* other);
};
