#pragma once
// The achievement badge: shown once a seven-day sign-in cycle was completed; never hidden again here.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class ShowAchievement : public eng::Component {
 public:
  eng::Handle<eng::GameObject> content;  // set by the scene author

  void OnEnable() override;
};
