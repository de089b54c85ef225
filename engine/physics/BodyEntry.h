#pragma once
// Internal to the physics module: one Bullet collision object and the colliders that make it up.
// Only the physics module's .cpp files include this (it brings in Bullet).
#include <bullet/btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/ShapeDesc.h"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

struct BodyChild {
  Collider* collider = nullptr;  // null once the collider has left; the slot is dropped on rebuild
  std::unique_ptr<btCollisionShape> shape;
  ShapeDesc desc;
  Vector3 localPos{0, 0, 0};  // pose in the body's frame (before the centre-of-mass shift)
  Quaternion localRot{1, 0, 0, 0};
  Collider* left = nullptr;  // the collider that last held the slot: it takes the slot (and shape) back
};

struct BodyEntry {
  Rigidbody* rigidbody = nullptr;  // null for a static collider
  GameObject* owner = nullptr;     // whose transform is the body's frame
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody when rigidbody is set
  std::unique_ptr<btCompoundShape> compound;
  std::vector<BodyChild> children;
  Vector3 com{0, 0, 0};  // centre of mass in the body's frame
  // Pose of the owner's transform as last given to or taken from Bullet.
  Vector3 lastPos{0, 0, 0};
  Quaternion lastRot{1, 0, 0, 0};
  int depth = 0;  // hierarchy depth of owner: parents write their poses back before children
  bool inWorld = false;
  bool dirty = true;      // compound must be rebuilt before the next step
  bool dead = false;      // to be removed before the next step
  bool kinematic = false;  // as added to the world
  bool jointsDirty = false;
  bool everAdded = false;  // has been added to the Bullet world at least once
  // A body whose Rigidbody was disabled stays in the Bullet world, out of every pair, test and step, so
  // that enabling it again (a pooled object coming back) builds nothing and allocates nothing.
  bool parked = false;
  bool unparking = false;  // enabled again, still in the Bullet world: the rebuild updates it in place

  btRigidBody* body() const { return rigidbody ? static_cast<btRigidBody*>(object.get()) : nullptr; }
  bool IsDynamic() const { return rigidbody && !kinematic; }
};

}  // namespace eng
