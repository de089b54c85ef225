/*
 * Scales size and offset into a box description; negative scale still gives positive half extents.
 */
#include "engine/physics/BoxCollider.h"

namespace eng {

ShapeDesc BoxCollider::Describe(const Vector3& s) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Box;
  d.halfExtents = glm::abs(size_ * s) * 0.5f;
  d.center = center() * s;
  return d;
}

}  // namespace eng
