#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r < 0 ? -r : r; }

  // A sphere stays round: the largest axis of the scale applies.
  ShapeDesc Describe(const Vector3& lossyScale) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace eng
