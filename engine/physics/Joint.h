#pragma once
// Base of the joints that tie a body (the Rigidbody on the joint's own object) to a connectedBody,
// or to a fixed point in the world when connectedBody is empty. The constraint is created before the
// first physics step in which both bodies are in the world, and removed as soon as either leaves.
// Joined bodies do not collide with each other unless enableCollision is set.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace eng {

class Joint : public Component {
 public:
  Rigidbody* connectedBody() const { return connected_.Get(); }
  void SetConnectedBody(Rigidbody* rb);

  // Anchor in this object's local frame (scaled by the object's scale).
  Vector3 anchor() const { return anchor_; }
  void SetAnchor(const Vector3& a);
  // Main axis in this object's local frame: the hinge axis or the twist axis.
  Vector3 axis() const { return axis_; }
  void SetAxis(const Vector3& a);
  // With autoConfigureConnectedAnchor (the default) the connected anchor is wherever the anchor lies
  // when the joint is created; otherwise connectedAnchor is read in the connected body's local frame.
  bool autoConfigureConnectedAnchor() const { return autoConnected_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  Vector3 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const Vector3& a);
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);

  // True while the constraint exists in the physics world.
  bool IsConnected() const { return constraint_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Builds the constraint; frames are in each body's centre-of-mass frame, X along the main axis.
  virtual btTypedConstraint* Build(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                   const btTransform& frameB) = 0;
  // Secondary axis that fixes the frame's Y (the swing axis of a character joint).
  virtual Vector3 SecondaryAxis() const { return Vector3(0, 1, 0); }
  void Changed();
  btTypedConstraint* constraint() const { return constraint_; }

 private:
  friend class PhysicsWorld;
  Handle<Rigidbody> connected_;
  Vector3 anchor_{0, 0, 0};
  Vector3 axis_{1, 0, 0};
  Vector3 connectedAnchor_{0, 0, 0};
  bool autoConnected_ = true;
  bool enableCollision_ = false;
  bool registered_ = false;
  btTypedConstraint* constraint_ = nullptr;  // owned by the physics world
};

}  // namespace eng
