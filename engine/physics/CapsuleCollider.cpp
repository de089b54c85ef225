/*
 * Turns the capsule's settings and scale into a shape description, taking the thicker cross axis
 * for the radius.
 */
#include "engine/physics/CapsuleCollider.h"

namespace eng {

ShapeDesc CapsuleCollider::Describe(const Vector3& s) const {
  Vector3 a = glm::abs(s);
  const int ax = direction_;
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != ax) across = std::max(across, a[i]);
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Capsule;
  d.axis = ax;
  d.radius = radius_ * across;
  const float half = height_ * a[ax] * 0.5f;
  // Height 2 and radius 0.5 unscaled give 0.5; a height under the diameter gives 0.
  d.halfHeight = std::max(0.0f, half - d.radius);
  d.center = center() * s;
  return d;
}

}  // namespace eng
