/*
 * Ties a collider to the physics world and answers queries about its body and box. Enabling
 * registers it; the world's next sync then gives it a body entry and child index. Until that entry
 * is in the world, the box comes from the transform.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BodyEntry.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

void Collider::SetIsTrigger(bool on) {
  if (on == isTrigger_) return;
  isTrigger_ = on;
  // Only marks the body dirty: the rebuild recomputes contact response and surface from the
  // colliders that are still solid.
  PhysicsWorld::Get().ColliderChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  BodyEntry* e = PhysicsWorld::OwnerFor(this);
  return e ? e->rigidbody : nullptr;
}

Bounds Collider::bounds() const {
  Bounds b;
  if (entry_ && entry_->inWorld && childIndex_ >= 0 && childIndex_ < int(entry_->children.size())) {
    btTransform world = entry_->object->getWorldTransform();
    const btCollisionShape* shape = entry_->children[size_t(childIndex_)].shape.get();
    // Without a compound, the body frame already sits at the lone collider's centre.
    if (entry_->compound) world = world * entry_->compound->getChildTransform(childIndex_);
    btVector3 lo, hi;
    shape->getAabb(world, lo, hi);
    b.center = FromBt((lo + hi) * 0.5f);
    b.extents = FromBt((hi - lo) * 0.5f);
    return b;
  }
  // Not in the world yet: the same box from the transform.
  const Transform& t = transform();
  ShapeDesc d = Describe(t.lossyScale());
  Quaternion q = t.rotation();
  b.center = t.position() + q * d.center;
  Vector3 local(0);
  switch (d.kind) {
    case ShapeDesc::Kind::Box: local = d.halfExtents; break;
    case ShapeDesc::Kind::Sphere: local = Vector3(d.radius); break;
    case ShapeDesc::Kind::Capsule:
      local = Vector3(d.radius);
      local[d.axis] += d.halfHeight;
      break;
  }
  glm::mat3 r = glm::mat3_cast(q);
  // Sums each rotated axis's reach along world axis i: half sizes (2, 1, 1) turned 90 degrees
  // about Z give (1, 2, 1).
  for (int i = 0; i < 3; ++i)
    b.extents[i] = std::abs(r[0][i]) * local.x + std::abs(r[1][i]) * local.y + std::abs(r[2][i]) * local.z;
  return b;
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(this); }
void Collider::OnDisable() { PhysicsWorld::Get().RemoveCollider(this); }

}  // namespace eng
