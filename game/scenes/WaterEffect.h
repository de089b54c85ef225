#pragma once
// A water surface whose texture drifts steadily in both directions.
#include <memory>

#include "engine/core/Component.h"

namespace eng {
class Material;
}

class WaterEffect : public eng::Component {
 public:
  std::shared_ptr<eng::Material> water;  // the water material, set by the scene author

  void Update() override;
};
