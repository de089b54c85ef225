// What the shops add to start-up: registering the three extra dances' music (made when first played: the
// second figure is that moment, a dance's music made on the spot); and one copy of a character model, as
// the menu's preview and lineup make them.
#include <benchmark/benchmark.h>

#include "content/Content.h"
#include "engine/audio/AudioClip.h"
#include "content/templates/Characters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

static void BM_DanceMusic(benchmark::State& state) {
  for (auto _ : state) content::RegisterDanceMusic();
}
BENCHMARK(BM_DanceMusic)->Unit(benchmark::kMillisecond);

static void BM_DanceMusicFirstPlay(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    content::RegisterDanceMusic();
    auto clip = eng::Resources::Load<eng::AudioClip>("Music/Disco");
    state.ResumeTiming();
    benchmark::DoNotOptimize(clip->frames());
  }
}
BENCHMARK(BM_DanceMusicFirstPlay)->Unit(benchmark::kMillisecond);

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
