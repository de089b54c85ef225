#pragma once
// Creates the run's player model, the worn skin, as the first child of its own object (the player
// object), with its ragdoll switch and the aim line. Sits on the same object as PlayerController and
// before it, so the model exists when the controller looks for it.
#include "engine/core/Component.h"

class CreatePlayer : public eng::Component {
 public:
  void Start() override;
};
