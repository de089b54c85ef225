/*
 * Forwards static calls to the single physics world and manages its frame hook. Once installed,
 * the hook steps the world in the physics phase; Simulate runs the same step by hand. The hook id
 * is the only state kept here.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {
int hookId = 0;
}

void Physics::Install() {
  // A second hook would step the world twice per fixed step.
  if (hookId) return;
  hookId = World::Get().AddHook(FramePhase::Physics, [] { PhysicsWorld::Get().Step(Time::fixedDeltaTime()); });
}

void Physics::Uninstall() {
  if (!hookId) return;
  World::Get().RemoveHook(hookId);
  hookId = 0;
}

bool Physics::IsInstalled() { return hookId != 0; }
Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Get().SetGravity(g); }
// Does nothing for dt of zero or less; otherwise callbacks have run by the time it returns.
void Physics::Simulate(float dt) { PhysicsWorld::Get().Step(dt); }
void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(); }

int Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                        std::vector<Collider*>& out, uint32_t layerMask) {
  return PhysicsWorld::Get().OverlapBox(center, halfExtents, rotation, out, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, bool includeTriggers) {
  // Direction need not be unit length, but near zero it returns false; a miss leaves hit
  // untouched.
  return PhysicsWorld::Get().Raycast(origin, direction, hit, maxDistance, layerMask, includeTriggers);
}

int Physics::BodyCount() { return PhysicsWorld::Get().BodyCount(); }

}  // namespace eng
