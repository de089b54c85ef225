#pragma once
// A directional light shining along its object's forward axis; turn the object to turn the light
// (transform().rotation() / SetRotation, or the Euler-angle forms).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace eng {

class Light : public Component {
 public:
  ~Light() override;

  Color color{1.0f, 0.97f, 0.92f};
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 0.55f;  // 0: no darkening in shadow, 1: only ambient light in shadow

  Vector3 direction() const { return transform().forward(); }

  void OnEnable() override;
  void OnDisable() override;

  // The light that lights the scene: the first enabled one; null when there is none.
  static Light* Main();
  static const std::vector<Light*>& All();
};

}  // namespace eng
