#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
 public:
  // Full edge lengths in the object's local frame, before scale.
  Vector3 size() const { return size_; }
  void SetSize(const Vector3& s) { size_ = glm::abs(s); }

  ShapeDesc Describe(const Vector3& lossyScale) const override;

 private:
  Vector3 size_{1, 1, 1};
};

}  // namespace eng
