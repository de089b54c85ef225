#pragma once
// A hinge about axis(), optionally limited to [min, max] degrees from the pose at creation.
#include "engine/physics/Joint.h"

namespace eng {

class HingeJoint : public Joint {
 public:
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool on);
  float minLimit() const { return min_; }
  float maxLimit() const { return max_; }
  void SetLimits(float minDeg, float maxDeg);
  // Current angle about the axis in degrees (0 when not connected).
  float angle() const;

 protected:
  btTypedConstraint* Build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                           const btTransform& frameB) override;

 private:
  bool useLimits_ = false;
  float min_ = -90;
  float max_ = 90;
};

}  // namespace eng
