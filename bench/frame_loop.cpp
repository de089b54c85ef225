// Cost of one frame of the loop with 1,000 idle components and with 1,000 that update each frame, and of
// unloading a scene of 1,000 or 10,000 objects (the 10,000 unload should cost about ten times the 1,000 one).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {
struct Idle : eng::Component {};
struct Spinner : eng::Component {
  void Update() override { transform().Rotate({0, 90 * eng::Time::deltaTime(), 0}); }
};

template <class C>
void LoopFrame(benchmark::State& state) {
  eng::World& w = eng::World::Get();
  w.DestroyAll();
  eng::Time::Reset();
  for (int i = 0; i < 1000; ++i) eng::GameObject::Create("o")->AddComponent<C>();
  w.RunFrame(1.0f / 60);  // Start runs once
  for (auto _ : state) w.RunFrame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
  w.DestroyAll();
}
void BM_Frame_1000IdleComponents(benchmark::State& s) { LoopFrame<Idle>(s); }
void BM_Frame_1000UpdatingComponents(benchmark::State& s) { LoopFrame<Spinner>(s); }

struct Mortal : eng::Component {
  int* destroyed = nullptr;
  void OnDestroy() override { ++*destroyed; }
};

// Pushes the objects just built out of the core's private caches, so that 1,000 objects (which would fit
// there) and 10,000 (which would not) are unloaded from the same level of memory and the two figures
// compare the work done, not where it lives.
void EvictCaches() {
  static std::vector<char> junk(std::size_t(16) << 20);
  static char round = 0;
  ++round;
  for (std::size_t i = 0; i < junk.size(); i += 64) junk[i] = round;
  benchmark::DoNotOptimize(junk.data());
}

// Unloads a scene of state.range(0) objects, each with a component that hears OnDestroy. Flat: every object
// is a root. Nested: roots of ten objects, a parent with nine children each.
void Unload(benchmark::State& state, bool nested) {
  const int n = int(state.range(0));
  int destroyed = 0;
  eng::World::Get().DestroyAll();
  eng::SceneManager::ClearRegistry();
  eng::SceneManager::Register("Objects", 0, [&] {
    eng::GameObject* parent = nullptr;
    for (int i = 0; i < n; ++i) {
      const bool root = !nested || i % 10 == 0;
      auto* go = eng::GameObject::Create("o", root ? nullptr : &parent->transform());
      if (root) parent = go;
      go->AddComponent<Mortal>()->destroyed = &destroyed;
    }
  });
  eng::SceneManager::Register("Empty", 1, [] {});
  for (auto _ : state) {
    state.PauseTiming();
    eng::SceneManager::LoadSceneNow("Objects");
    EvictCaches();
    state.ResumeTiming();
    eng::SceneManager::LoadSceneNow("Empty");
  }
  if (destroyed != n * int(state.iterations())) state.SkipWithError("not every object was destroyed");
  state.SetItemsProcessed(state.iterations() * n);
  eng::World::Get().DestroyAll();
  eng::SceneManager::ClearRegistry();
}
void BM_Unload_Flat(benchmark::State& s) { Unload(s, false); }
void BM_Unload_Nested(benchmark::State& s) { Unload(s, true); }
}  // namespace

BENCHMARK(BM_Frame_1000IdleComponents);
BENCHMARK(BM_Frame_1000UpdatingComponents);
BENCHMARK(BM_Unload_Flat)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(0.1);
BENCHMARK(BM_Unload_Nested)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(0.1);
BENCHMARK_MAIN();
