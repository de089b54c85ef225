#pragma once
// The size of one collider in its object's frame with the object's world scale already applied;
// the physics world builds and resizes its shapes from this.
#include "engine/math/Math.h"

namespace eng {

struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // Box
  float radius = 0.5f;                     // Sphere, Capsule
  float halfHeight = 0.5f;                 // Capsule: half the length of the straight part, caps excluded
  int axis = 1;                            // Capsule: 0 = X, 1 = Y, 2 = Z
  Vector3 center{0, 0, 0};                 // offset in the object's frame, scaled

  float Volume() const;
  bool operator==(const ShapeDesc&) const = default;
};

}  // namespace eng
