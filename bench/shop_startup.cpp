// What the shops add to start-up: synthesising the three extra dances' music, and painting the portraits
// and dance pictures (once each, then cached); and one copy of a character model, as the menu's preview
// and lineup make them.
#include <benchmark/benchmark.h>

#include "content/Content.h"
#include "content/templates/Characters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

static void BM_DanceMusic(benchmark::State& state) {
  for (auto _ : state) content::RegisterDanceMusic();
}
BENCHMARK(BM_DanceMusic)->Unit(benchmark::kMillisecond);

static void BM_CharacterCopy(benchmark::State& state) {
  static bool once = false;
  if (!once) content::RegisterAll();
  once = true;
  for (auto _ : state) {
    benchmark::DoNotOptimize(eng::Resources::Instantiate("Player/P_5"));
    state.PauseTiming();
    eng::World::Get().DestroyAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CharacterCopy)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
