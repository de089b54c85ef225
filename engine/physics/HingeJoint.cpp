#include "engine/physics/HingeJoint.h"

#include <algorithm>

#include "engine/physics/BodyEntry.h"

namespace eng {

void HingeJoint::SetUseLimits(bool on) {
  useLimits_ = on;
  Changed();
}

void HingeJoint::SetLimits(float minDeg, float maxDeg) {
  min_ = std::min(minDeg, maxDeg);
  max_ = std::max(minDeg, maxDeg);
  Changed();
}

float HingeJoint::angle() const {
  auto* h = static_cast<btHingeConstraint*>(constraint());
  return h ? h->getHingeAngle() * kRad2Deg : 0.0f;
}

btTypedConstraint* HingeJoint::Build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                     const btTransform& frameB) {
  // Bullet hinges turn about the frame's Z; ours is X, so turn the frames a quarter about Y.
  const btMatrix3x3 zToX(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
  btTransform fa = frameA, fb = frameB;
  fa.setBasis(fa.getBasis() * zToX);
  fb.setBasis(fb.getBasis() * zToX);
  btHingeConstraint* h = b ? new btHingeConstraint(a, *b, fa, fb) : new btHingeConstraint(a, fa);
  if (useLimits_) h->setLimit(min_ * kDeg2Rad, max_ * kDeg2Rad);
  return h;
}

}  // namespace eng
