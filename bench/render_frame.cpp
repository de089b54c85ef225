// Frame time of the engine gallery's scene (lit, shadowed and fogged primitives, a jump arc, two
// particle systems, the widget panel with text, an 11-body ragdoll, an animated character) drawn
// offscreen by Mesa's software rasteriser: World::RunFrame (every phase, 3D and UI drawing) plus
// Display::Present, at the gallery's landscape size and at the game's portrait size, with and without
// the UI drawn. Wall-clock time: the rasteriser works on threads of its own. "newPerFrame" counts
// operator new calls per frame (the GL driver's own mallocs are not seen): a steady frame should make
// none.
//
//   SDL_VIDEODRIVER=offscreen bench_render_frame
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "tools/engine-gallery/GalleryScene.h"

#include "tests/support/AllocationCounter.h"

namespace {

constexpr float kDt = 1.0f / 60;

void BM_GalleryFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const bool drawUi = state.range(2) != 0;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // no X server needed; an explicit choice is kept

  eng::World& world = eng::World::Get();
  world.DestroyAll();
  eng::Time::Reset();
  eng::Screen::SetSize(w, h);
  eng::Input::Install();
  eng::Physics::Install();
  eng::Display display;
  if (!display.Open(w, h, "bench", false)) {
    state.SkipWithError("no GL context on this machine");
    return;
  }
  eng::Renderer::Install();
  eng::UiSystem::Install(drawUi);
  gallery::BuildScene({});
  // Two seconds in: every text is rasterised, the particles are at their steady count and the ragdoll
  // has landed, so the loop measures a steady frame.
  for (int i = 0; i < 120; ++i) {
    world.RunFrame(kDt);
    display.Present();
  }

  const long newsBefore = g_allocations.load();
  for (auto _ : state) {
    world.RunFrame(kDt);
    display.Present();
  }
  state.counters["newPerFrame"] =
      benchmark::Counter(double(g_allocations.load() - newsBefore), benchmark::Counter::kAvgIterations);

  const eng::Renderer::Stats& s = eng::Renderer::LastStats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  world.DestroyAll();
  eng::UiSystem::Uninstall();
  eng::Renderer::Uninstall();
  display.Close();
}

}  // namespace

BENCHMARK(BM_GalleryFrame)
    ->ArgNames({"w", "h", "ui"})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 0})
    ->Args({540, 960, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK_MAIN();
