#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
 public:
  enum Direction { X = 0, Y = 1, Z = 2 };

  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r < 0 ? -r : r; }
  // Full length from cap tip to cap tip along the direction axis; never shorter than the diameter.
  float height() const { return height_; }
  void SetHeight(float h) { height_ = h < 0 ? -h : h; }
  int direction() const { return direction_; }
  void SetDirection(int axis) { direction_ = axis < 0 || axis > 2 ? 1 : axis; }

  ShapeDesc Describe(const Vector3& lossyScale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = Y;
};

}  // namespace eng
