#pragma once
// A ball joint with a swing cone and a twist range, for ragdoll limbs. Angles in degrees.
// The twist turns about axis(); swing1 about swingAxis(), swing2 about the axis normal to both.
#include "engine/physics/Joint.h"

namespace eng {

class CharacterJoint : public Joint {
 public:
  Vector3 swingAxis() const { return swingAxis_; }
  void SetSwingAxis(const Vector3& a);
  float lowTwistLimit() const { return lowTwist_; }
  float highTwistLimit() const { return highTwist_; }
  // The twist range is [low, high]; the constraint keeps it as a range centred between the two.
  void SetTwistLimits(float low, float high);
  float swing1Limit() const { return swing1_; }
  float swing2Limit() const { return swing2_; }
  void SetSwingLimits(float swing1, float swing2);

 protected:
  btTypedConstraint* Build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                           const btTransform& frameB) override;
  Vector3 SecondaryAxis() const override { return swingAxis_; }

 private:
  Vector3 swingAxis_{0, 1, 0};
  float lowTwist_ = -20;
  float highTwist_ = 70;
  float swing1_ = 40;
  float swing2_ = 40;
};

}  // namespace eng
