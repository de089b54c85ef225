#pragma once
// On the player's model: switches the animated character (bones kinematic triggers) into a physical
// ragdoll, and after every landing checks that something is under the character's feet.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace eng {
class Collider;
class Rigidbody;
}  // namespace eng

class RagdollController : public eng::Component {
 public:
  // Half-extents of the under-foot box; it reaches from 0.05 to 0.45 below the player object's origin.
  const eng::Vector3 size{0.01f, 0.2f, 0.01f};

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnHitGround();
  void OnStartRagdool();

  bool IsRagdoll() const { return _isRagdoll; }

 private:
  // The player object: the model's parent.
  eng::GameObject* PlayerObject() const;

  bool _isRagdoll = false;
  std::vector<eng::Rigidbody*> _bodies;  // reused, so the checks allocate nothing once warmed up
  std::vector<eng::Collider*> _hits;
};
