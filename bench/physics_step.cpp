// Cost of one fixed physics step (sync, Bullet step, pose write-back, contact dispatch), measured
// through the frame loop as the game runs it. Scenes are rebuilt every so often so the bodies keep
// falling, tumbling and touching instead of going to sleep.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/Ragdoll.h"

using namespace eng;

// Counts every heap allocation, so the benchmark shows what a steady step allocates.
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int kStepsPerScene = 150;  // 3 s: a drop, the impact and the settling

GameObject* Platform(Vector3 at, Vector3 size) {
  auto* go = GameObject::Create("Platform");
  go->transform().SetPosition(at);
  go->AddComponent<BoxCollider>()->SetSize(size);
  return go;
}

void RagdollScene() {
  World::Get().DestroyAll();
  Platform({0, -0.5f, 0}, {2.5f, 1, 2.5f});
  for (int i = 1; i < 5; ++i) Platform({float(i) * 3.0f, -0.5f, 0}, {2, 1, 2});
  ragdoll::Build({0.3f, 2.0f, 0}, true);
}

void HundredBodiesScene() {
  World::Get().DestroyAll();
  Platform({0, -0.5f, 0}, {30, 1, 30});
  BuildScope scope;
  for (int i = 0; i < 100; ++i) {
    auto* go = GameObject::Create("Box");
    go->transform().SetPosition({float(i % 10) * 1.1f - 5, 0.5f + float(i / 10) * 0.3f + float(i % 3) * 0.4f,
                                 float((i / 10) % 10) * 1.1f - 5});
    go->transform().SetEulerAngles({float(i * 7 % 30), float(i * 13 % 90), 0});
    go->AddComponent<Rigidbody>();
    go->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  }
}

void RunSteps(benchmark::State& state, void (*build)()) {
  Time::Reset();
  Physics::Install();
  build();
  int n = 0;
  long steps = 0, allocations = 0, steadySteps = 0, steadyAllocations = 0;
  for (auto _ : state) {
    const long before = g_allocations.load(std::memory_order_relaxed);
    World::Get().RunFrame(0.02f);
    const long made = g_allocations.load(std::memory_order_relaxed) - before;
    allocations += made;
    ++steps;
    if (n >= 50) steadyAllocations += made, ++steadySteps;
    if (++n == kStepsPerScene) {
      state.PauseTiming();
      build();
      n = 0;
      state.ResumeTiming();
    }
  }
  // The first steps of each scene build the bodies and Bullet's pairs; later ones should not allocate.
  state.counters["allocs_per_step"] = double(allocations) / double(steps ? steps : 1);
  state.counters["steady_allocs_per_step"] = double(steadyAllocations) / double(steadySteps ? steadySteps : 1);
  World::Get().DestroyAll();
  Physics::Uninstall();
}

void BM_StepRagdollAndFivePlatforms(benchmark::State& state) { RunSteps(state, RagdollScene); }
void BM_StepHundredBodies(benchmark::State& state) { RunSteps(state, HundredBodiesScene); }

struct ExitCounter : Component {
  long exits = 0;
  void OnCollisionExit(const Collision&) override { ++exits; }
};

// Disabling a collider that touches another: the other side hears its exit at once. The removal itself
// should allocate nothing; re-enabling (a shape rebuild) happens outside the measurement.
void BM_RemoveTouchingCollider(benchmark::State& state) {
  Time::Reset();
  World::Get().DestroyAll();
  Physics::Install();
  auto* ground = Platform({0, -0.5f, 0}, {4, 1, 4});
  auto* counter = ground->AddComponent<ExitCounter>();
  auto* box = GameObject::Create("Box");
  box->transform().SetPosition({0, 0.25f, 0});
  box->AddComponent<Rigidbody>();
  auto* collider = box->AddComponent<BoxCollider>();
  collider->SetSize({0.5f, 0.5f, 0.5f});
  for (int i = 0; i < 30; ++i) World::Get().RunFrame(0.02f);
  long removals = 0, allocations = 0;
  for (auto _ : state) {
    const long before = g_allocations.load(std::memory_order_relaxed);
    collider->SetEnabled(false);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    ++removals;
    state.PauseTiming();
    collider->SetEnabled(true);
    box->transform().SetPosition({0, 0.25f, 0});
    for (int i = 0; i < 3; ++i) World::Get().RunFrame(0.02f);
    state.ResumeTiming();
  }
  if (counter->exits != removals) state.SkipWithError("a removal did not end a touch");
  state.counters["allocs_per_removal"] = double(allocations) / double(removals ? removals : 1);
  World::Get().DestroyAll();
  Physics::Uninstall();
}

}  // namespace

BENCHMARK(BM_StepRagdollAndFivePlatforms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepHundredBodies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveTouchingCollider)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
