/*
 * Stores joint settings and registers the joint while enabled. Setters don't edit a live
 * constraint: each stores its value, then has the world delete the constraint. The next sync
 * builds another from the stored values once the bodies are present.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

void Joint::SetConnectedBody(Rigidbody* rb) {
  connected_ = rb;
  Changed();
}
void Joint::SetAnchor(const Vector3& a) {
  anchor_ = a;
  Changed();
}
void Joint::SetAxis(const Vector3& a) {
  axis_ = a;
  Changed();
}
void Joint::SetAutoConfigureConnectedAnchor(bool on) {
  autoConnected_ = on;
  Changed();
}
void Joint::SetConnectedAnchor(const Vector3& a) {
  connectedAnchor_ = a;
  Changed();
}
void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  Changed();
}

// The constraint is rebuilt from the current poses before the next step.
void Joint::Changed() {
  // An unregistered joint has no constraint to drop; its values are read after registration.
  if (registered_) PhysicsWorld::Get().JointChanged(this);
}

void Joint::OnEnable() { PhysicsWorld::Get().AddJoint(this); }
void Joint::OnDisable() { PhysicsWorld::Get().RemoveJoint(this); }

}  // namespace eng
