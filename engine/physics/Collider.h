#pragma once
// Base of the collider components. A collider belongs to the nearest enabled Rigidbody on its own
// object or above it; every collider of one body forms one compound body. A collider with no
// rigidbody above it is static. Enabling, disabling and activation add and remove it at once;
// the world's placement follows the transforms before each physics step.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/ShapeDesc.h"

namespace eng {

class Rigidbody;
struct BodyEntry;

class Collider : public Component {
 public:
  // A trigger reports OnTriggerEnter/OnTriggerExit and pushes nothing. Switchable at run time.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);

  // Offset of the shape in the object's local frame (scaled by the object's scale).
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& c) { center_ = c; }

  // Surface: Coulomb friction and restitution. The body uses the largest values among its solid colliders
  // (Bullet keeps one surface per body); a contact combines both sides' friction by multiplying them.
  float friction = 0.6f;
  float bounciness = 0.0f;

  // The body this collider is part of; null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the shape (from the physics world when registered, else from the transform).
  Bounds bounds() const;

  // Shape size with the object's world scale applied.
  virtual ShapeDesc Describe(const Vector3& lossyScale) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vector3 center_{0, 0, 0};
  BodyEntry* entry_ = nullptr;  // set while registered in the physics world
  int childIndex_ = -1;         // position in the body's compound
};

}  // namespace eng
