/*
 * Works out a collider's volume from its scaled size; a capsule is a cylinder plus one whole
 * sphere for its two caps.
 */
#include "engine/physics/ShapeDesc.h"

namespace eng {

float ShapeDesc::Volume() const {
  switch (kind) {
    case Kind::Box: return 8.0f * halfExtents.x * halfExtents.y * halfExtents.z;
    case Kind::Sphere: return 4.0f / 3.0f * kPi * radius * radius * radius;
    case Kind::Capsule: return kPi * radius * radius * (2.0f * halfHeight) + 4.0f / 3.0f * kPi * radius * radius * radius;
  }
  return 0;
}

}  // namespace eng
