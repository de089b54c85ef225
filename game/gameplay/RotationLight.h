#pragma once
// Turns the scene's light a little with every landing, so the shadows drift as the level goes on.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class RotationLight : public eng::Component {
 public:
  eng::Handle<eng::GameObject> Sun;  // the light's object; set by the scene author

  void OnEnable() override;
  void OnDisable() override;

  void OnHitGround();
};
