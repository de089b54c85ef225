#pragma once
// Gives its object a random opaque colour every time it is enabled, so a pooled object that comes back
// looks different each time.
#include "engine/core/Component.h"

class ChangeColor : public eng::Component {
 public:
  void OnEnable() override;
};
