#pragma once
// A prop (a sprite, a sign) that keeps its forward axis on the main camera, upright to the world.
#include "engine/core/Component.h"

class BillBoard : public eng::Component {
 public:
  void Update() override;
};
