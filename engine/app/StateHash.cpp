/*
 * Condenses the simulation state into 64 bits so that two runs can be compared by one number.
 * Snapshot feeds the clock, the random generator and every root's tree through one hash, and Frame
 * mixes the result into the running value. Calling Reset before the first frame gives both runs
 * the same start.
 */
#include "engine/app/StateHash.h"

#include <cstring>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace eng {
namespace {
// FNV-1a over bytes, 64 bits: fast enough for a few thousand objects a frame, and order-sensitive.
struct Fnv {
  uint64_t h = 0xcbf29ce484222325ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  }
  // Hashes the raw bytes, so it suits only types without padding, and 0.0 and -0.0 count as
  // different.
  template <class T> void Pod(const T& v) { Bytes(&v, sizeof v); }
  void V3(const Vector3& v) { Pod(v.x), Pod(v.y), Pod(v.z); }
};

uint64_t g_running = 0;
std::vector<GameObject*> g_roots;  // reused: no allocation once it has grown

void Walk(Fnv& f, const Transform& t) {
  const GameObject* go = t.gameObject();
  if (go) {
    f.Bytes(go->name().data(), go->name().size());
    f.Pod(go->activeSelf());
    if (const Rigidbody* rb = go->GetComponent<Rigidbody>()) {
      f.V3(rb->velocity());
      f.V3(rb->angularVelocity());
    }
  }
  f.V3(t.localPosition());
  const Quaternion q = t.localRotation();
  f.Pod(q.x), f.Pod(q.y), f.Pod(q.z), f.Pod(q.w);
  f.V3(t.localScale());
  // The child count records the tree's shape: without it, a child and a sibling with the same data
  // would hash alike.
  f.Pod(t.childCount());
  for (const Transform* c : t.children()) Walk(f, *c);
}
}  // namespace

void StateHash::Reset() { g_running = 0; }

uint64_t StateHash::Snapshot() {
  Fnv f;
  f.Pod(Time::frameCount());
  f.Pod(Time::time());
  uint32_t rng[4];
  Random::GetState(rng);
  f.Bytes(rng, sizeof rng);
  g_roots.clear();
  World::Get().GetRoots(g_roots);
  f.Pod(g_roots.size());
  for (const GameObject* go : g_roots) Walk(f, go->transform());
  return f.h;
}

void StateHash::Frame() {
  Fnv f;
  // Starting from the previous value carries an early difference into later frames, even if the
  // states become equal again.
  f.Pod(g_running);
  f.Pod(Snapshot());
  g_running = f.h;
}

uint64_t StateHash::Value() { return g_running; }

}  // namespace eng
