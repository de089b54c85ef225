#pragma once
// Owns the Bullet world and everything registered in it: bodies, static colliders and joints, and
// the contact pairs that were touching after the last step. Components register themselves in
// OnEnable and leave in OnDisable; the world rebuilds what changed just before the next step.
// The Bullet world is created with the first registration and dropped when the last one leaves,
// so every scene (and every test) starts from the same state.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

class btRigidBody;

namespace eng {

struct BodyEntry;
class Collider;
class Joint;
class Rigidbody;
struct RaycastHit;

class PhysicsWorld {
 public:
  static PhysicsWorld& Get();
  PhysicsWorld();
  ~PhysicsWorld();

  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ColliderChanged(Collider* c);  // trigger flag switched
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void DropParked(Rigidbody* rb);  // a disabled body's component is going away
  void BodyTypeChanged(Rigidbody* rb);  // kinematic switched
  void ApplySettings(Rigidbody* rb);    // mass, drag, gravity, constraints
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);
  void JointChanged(Joint* j);

  void Step(float dt);
  void Sync();
  int OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                 std::vector<Collider*>& out, uint32_t layerMask);
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
               uint32_t layerMask, bool includeTriggers);
  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);
  int BodyCount() const;
  bool Dispatching() const { return dispatching_ > 0; }

  // The nearest registered body on the collider's object or above it; null means static.
  static BodyEntry* OwnerFor(const Collider* c);
  // The Bullet object a registered collider is part of, and its slot there (-1 when none).
  static BodyEntry* EntryOf(const Collider* c, int& childIndex);

  struct Impl;

 private:
  static void DestroyJointsOf(Impl& m, btRigidBody* body);
  static void RemoveFromWorld(Impl& m, BodyEntry& e);
  static void Park(Impl& m, BodyEntry& e);
  static void Rebuild(Impl& m, BodyEntry& e, const Vector3& gravity);
  static void MaybeShutdown(Impl& m);

  std::unique_ptr<Impl> impl_;
  Vector3 gravity_{0, -9.81f, 0};
  int dispatching_ = 0;
};

}  // namespace eng
