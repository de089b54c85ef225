#pragma once
// A simulated body. Its colliders (on its object and on child objects without a body of their own)
// form one compound shape whose centre of mass is the volume-weighted centre of the colliders.
// Dynamic bodies write their pose back into the transform after each step; kinematic bodies follow
// their transform (animated bones) and push dynamic bodies without being pushed.
// Changing the transform of a dynamic body moves it there (velocity kept).
#include "engine/core/Component.h"
#include "engine/physics/ForceMode.h"

class btRigidBody;

namespace eng {

struct BodyEntry;

class Rigidbody : public Component {
 public:
  // kg; values at or below zero are refused (logged) and keep the previous mass.
  float mass() const { return mass_; }
  void SetMass(float m);

  // World-space velocity in m/s.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  float speed() const { return glm::length(velocity()); }
  // World-space angular velocity in radians per second.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);

  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  // A kinematic body follows its transform. Switching to dynamic keeps the current pose, starts
  // at rest, and lets the body fall.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);

  // Velocity loss per second: v is scaled by 1 / (1 + drag * dt) each step.
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);

  unsigned constraints() const { return constraints_; }
  void SetConstraints(unsigned c);
  bool freezeRotation() const { return (constraints_ & FreezeRotation) == FreezeRotation; }
  void SetFreezeRotation(bool on);

  // World-space force at the centre of mass; see ForceMode. Ignored by kinematic bodies.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // Moves the body (and its transform) to a world position / rotation now.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // World position of the centre of mass.
  Vector3 worldCenterOfMass() const;

  ~Rigidbody() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void SettingsChanged();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  unsigned constraints_ = None;
  // Kept while the body is not in the world, and applied when it is added.
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
  BodyEntry* entry_ = nullptr;
  btRigidBody* body_ = nullptr;
  BodyEntry* parked_ = nullptr;  // the body kept for it while it is disabled
};

}  // namespace eng
