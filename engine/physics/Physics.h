#pragma once
// The physics service as game code sees it. Install() hooks the world into the frame loop: once per
// fixed step (after FixedUpdate) kinematic bodies and static colliders move to their transforms,
// the world advances by exactly Time::fixedDeltaTime, dynamic bodies write their poses back, and the
// step's contacts are delivered (enter/stay/exit, trigger enter/exit). Same inputs, same results.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

class Collider;
class Rigidbody;

struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};  // surface normal at the hit, facing the ray's origin
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
};

class Physics {
 public:
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

  static void Install();
  static void Uninstall();
  static bool IsInstalled();

  // Default (0, -9.81, 0).
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);

  // One step of dt seconds with its callbacks; what the installed hook runs each fixed step.
  static void Simulate(float dt);
  // Moves the world's bodies and colliders to their transforms now (queries do this themselves).
  static void SyncTransforms();

  // Fills `out` (cleared first) with every non-trigger collider overlapping the box, each once, in
  // a stable order; returns how many. Only colliders whose object's layer is in layerMask count.
  static int OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                        std::vector<Collider*>& out, uint32_t layerMask = kAllLayers);
  // Closest hit along the ray; triggers are skipped unless asked for.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      uint32_t layerMask = kAllLayers, bool includeTriggers = false);

  // Number of bodies and static colliders in the world; for tests.
  static int BodyCount();
};

}  // namespace eng
