/*
 * Describes a scaled sphere: scale (-2, 1, 1) doubles the radius but mirrors the centre's x.
 */
#include "engine/physics/SphereCollider.h"

namespace eng {

ShapeDesc SphereCollider::Describe(const Vector3& s) const {
  Vector3 a = glm::abs(s);
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Sphere;
  d.radius = radius_ * std::max(a.x, std::max(a.y, a.z));
  d.center = center() * s;
  return d;
}

}  // namespace eng
