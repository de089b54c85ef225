#include "engine/physics/CharacterJoint.h"

#include <algorithm>

#include "engine/physics/BodyEntry.h"

namespace eng {

void CharacterJoint::SetSwingAxis(const Vector3& a) {
  swingAxis_ = a;
  Changed();
}

void CharacterJoint::SetTwistLimits(float low, float high) {
  lowTwist_ = std::min(low, high);
  highTwist_ = std::max(low, high);
  Changed();
}

void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
  swing1_ = std::abs(swing1);
  swing2_ = std::abs(swing2);
  Changed();
}

btTypedConstraint* CharacterJoint::Build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                         const btTransform& frameB) {
  // The cone-twist limit is symmetric: turn A's frame to the middle of the twist range.
  const float mid = (lowTwist_ + highTwist_) * 0.5f * kDeg2Rad;
  btTransform fa = frameA;
  fa.setBasis(fa.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), mid)));
  btConeTwistConstraint* c = b ? new btConeTwistConstraint(a, *b, fa, frameB) : new btConeTwistConstraint(a, fa);
  // Tiny spans make the solver jitter; one degree is the least it is given.
  auto span = [](float deg) { return std::max(deg, 1.0f) * kDeg2Rad; };
  const float twist = span((highTwist_ - lowTwist_) * 0.5f);
  // Bullet's first swing span is about the frame's Z, the second about its Y (the swing axis).
  c->setLimit(span(swing2_), span(swing1_), twist);
  return c;
}

}  // namespace eng
