// Cost of one frame of the loop with 1,000 idle components and with 1,000 that update each frame.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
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
}  // namespace

BENCHMARK(BM_Frame_1000IdleComponents);
BENCHMARK(BM_Frame_1000UpdatingComponents);
BENCHMARK_MAIN();
