#pragma once
// Keeps its own object across scene loads.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class PlayerManager : public eng::Component {
 public:
  void Start() override { eng::DontDestroyOnLoad(gameObject()); }
};
