// Draw calls and render cost per frame of the game's scenes at the portrait size (540×960), drawn offscreen
// by the software rasteriser, as the game draws now against how it drew before: "before" is static batching
// and culling off (LEAPLING_BATCHING=off) with the old context and shadow map (4x MSAA, 2048²), "now" is
// batching and culling on with the default settings (SettingsValues). Each scene is built once each way per
// round, in a window of its own, and the rounds alternate, so both sides see the same machine load; the
// summary prints both sides and their ratio. LEAPLING_BENCH_SAMPLES / LEAPLING_BENCH_SHADOW set the "now"
// side's context and shadow map instead, to measure other settings. LEAPLING_BENCH_BEFORE=static makes
// "before" the "now" side without dynamic batches (static batching and culling on, the same settings), to
// measure what batching the moving parts saves. Both sides draw with the same shaders, so a cheaper shader
// lowers "before" too: to see a shader change, compare the "now" figures of two builds.
//
// Per frame: World::RunFrame (every phase, 3D and UI drawing) plus Display::Present and a glFinish, so the
// rasteriser's threads have done the frame's work. "cpu" is the process's CPU time (all threads: the
// rasteriser draws on threads of its own), "wall" the elapsed time; drawCalls is 3D plus UI.
//
//   SDL_VIDEODRIVER=offscreen build/bin/bench_render_scene [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Display.h"
#include "engine/render/DynamicBatch.h"
#include "engine/render/Renderer.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiDrawer.h"
#include "engine/app/Settings.h"
#include "engine/ui/UiSystem.h"
#include "sdk/Attribution.h"

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kWarmFrames = 90;  // texts rasterised, tweens and the camera settled
constexpr int kFrames = 120;     // measured per scene and side in a round
constexpr int kRounds = 3;

struct Game {
  std::filesystem::path dir;
  eng::KeyValueStore* store = nullptr;
  eng::Display display;
  bool ok = false;
  Game() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    char tmpl[] = "/tmp/leapling-bench-XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    store = new eng::KeyValueStore((dir / "save.db").string());
    eng::Prefs::Use(store);
    eng::Time::Reset();
    eng::Screen::SetSize(540, 960);
    eng::Input::Install();
    eng::TweenManager::Install();
    eng::Physics::Install();
    eng::Audio::Init(false);
    ok = display.Open(540, 960, "bench", false);
    if (!ok) return;
    display.Close();
    eng::Renderer::Install();
    eng::UiSystem::Install(true);
    content::RegisterAll();
    sdk::Attribution::SetFolder(dir.string());
  }
  void Close() {
    eng::World::Get().DestroyAll();
    eng::UiSystem::Uninstall();
    eng::Renderer::Uninstall();
    display.Close();
    eng::Audio::Shutdown();
    eng::Prefs::Use(nullptr);
    delete store;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
Game* gGame = nullptr;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Side {
  std::vector<double> cpuMs, wallMs;
  int drawCalls = 0, uiDraws = 0, culled = 0, triangles = 0;
};

struct Look {
  bool batching;
  int samples, shadowMap;
  bool dynamic = true;
};
Look Now() {
  eng::SettingsValues defaults;
  Look l{true, defaults.msaaSamples, defaults.shadowMapSize};
  if (const char* v = std::getenv("LEAPLING_BENCH_SAMPLES")) l.samples = std::atoi(v);
  if (const char* v = std::getenv("LEAPLING_BENCH_SHADOW")) l.shadowMap = std::atoi(v);
  return l;
}
bool StaticBefore() {
  const char* v = std::getenv("LEAPLING_BENCH_BEFORE");
  return v && std::string(v) == "static";
}
Look Before() {
  if (!StaticBefore()) return {false, 4, 2048};
  Look l = Now();
  l.dynamic = false;
  return l;
}
std::map<std::string, Side> gSides;  // "scene|on" / "scene|off"

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Builds the scene drawn one way and measures kFrames steady frames.
void Measure(const std::string& scene, const std::string& panel, const Look& look, bool before) {
  eng::World::Get().DestroyAll();
  gGame->display.Close();
  eng::Display::SetMsaaSamples(look.samples);
  eng::Renderer::SetShadowResolution(look.shadowMap);
  if (!gGame->display.Open(540, 960, "bench", false)) return;
  eng::Renderer::SetBatching(look.batching);
  eng::DynamicBatch::SetOn(look.dynamic);
  eng::Random::Seed(3);
  eng::SceneManager::LoadSceneNow(scene);
  eng::World& world = eng::World::Get();
  for (int i = 0; i < kWarmFrames; ++i) {
    world.RunFrame(kDt);
    gGame->display.Present();
    // A result panel over the run, as when a run has ended.
    if (i == kWarmFrames / 2 && !panel.empty())
      if (eng::GameObject* canvas = eng::GameObject::Find("Canvas"))
        if (eng::Transform* t = canvas->transform().Find(panel)) t->gameObject()->SetActive(true);
  }
  const std::string name = panel.empty() ? scene : scene + " + " + panel;
  Side& side = gSides[name + (before ? "|off" : "|on")];
  for (int i = 0; i < kFrames; ++i) {
    const double c0 = CpuSeconds();
    const auto w0 = std::chrono::steady_clock::now();
    world.RunFrame(kDt);
    glFinish();
    gGame->display.Present();
    const auto w1 = std::chrono::steady_clock::now();
    side.cpuMs.push_back((CpuSeconds() - c0) * 1e3);
    side.wallMs.push_back(std::chrono::duration<double, std::milli>(w1 - w0).count());
  }
  const eng::Renderer::Stats& s = eng::Renderer::LastStats();
  side.uiDraws = eng::UiDrawer::Get().lastDrawCount();
  side.drawCalls = s.drawCalls + side.uiDraws;
  side.culled = s.culled;
  side.triangles = s.triangles;
}

void BM_Scene(benchmark::State& state, const char* scene, const char* panel) {
  if (!gGame) gGame = new Game;
  if (!gGame->ok) {
    state.SkipWithError("no GL context on this machine");
    return;
  }
  for (auto _ : state)
    for (int round = 0; round < kRounds; ++round) {
      Measure(scene, panel, Before(), true);
      Measure(scene, panel, Now(), false);
    }
  const std::string name = *panel ? std::string(scene) + " + " + panel : std::string(scene);
  const Side& off = gSides[name + "|off"];
  const Side& on = gSides[name + "|on"];
  state.counters["triangles_off"] = off.triangles;
  state.counters["triangles_on"] = on.triangles;
  state.counters["drawCalls_off"] = off.drawCalls;
  state.counters["drawCalls_on"] = on.drawCalls;
  state.counters["cpu_ms_off"] = Median(off.cpuMs);
  state.counters["cpu_ms_on"] = Median(on.cpuMs);
  state.counters["wall_ms_off"] = Median(off.wallMs);
  state.counters["wall_ms_on"] = Median(on.wallMs);
  state.counters["cpu_ratio"] = Median(on.cpuMs) > 0 ? Median(off.cpuMs) / Median(on.cpuMs) : 0;
  eng::Renderer::SetBatching(true);
  eng::DynamicBatch::SetOn(true);
  eng::World::Get().DestroyAll();
}

BENCHMARK_CAPTURE(BM_Scene, run_scene, "Sci-Fi City", "")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scene, result_panel, "Sci-Fi City", "GameOverPanel")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scene, endless, "EndlessModel", "")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scene, winterfall, "WinterFall Town", "")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scene, western, "Western", "")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scene, pirate, "Pirate Island", "")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scene, start_menu, "StartMenu", "")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!gSides.empty()) {
    const Look now = Now();
    if (StaticBefore())
      std::printf("\nper frame at 540x960 (median of %d frames x %d rounds), before (static batching and culling, no "
                  "dynamic batches) | now (both), %dx MSAA, %d shadow map:\n",
                  kFrames, kRounds, now.samples, now.shadowMap);
    else
      std::printf("\nper frame at 540x960 (median of %d frames x %d rounds), before (batching and culling off, 4x MSAA, "
                  "2048 shadow map) | now (on, %dx MSAA, %d shadow map):\n",
                  kFrames, kRounds, now.samples, now.shadowMap);
    std::printf("%-28s %13s %19s %19s %10s\n", "scene", "draw calls", "cpu ms", "wall ms", "cpu ratio");
    std::map<std::string, bool> seen;
    for (const auto& [k, v] : gSides) {
      std::string scene = k.substr(0, k.find('|'));
      if (seen[scene]) continue;
      seen[scene] = true;
      const Side& off = gSides[scene + "|off"];
      const Side& on = gSides[scene + "|on"];
      const double a = Median(off.cpuMs), b = Median(on.cpuMs);
      std::printf("%-28s %5d | %5d %8.2f | %8.2f %8.2f | %8.2f %8.2fx\n", scene.c_str(), off.drawCalls, on.drawCalls, a, b,
                  Median(off.wallMs), Median(on.wallMs), b > 0 ? a / b : 0.0);
    }
  }
  if (gGame) {
    gGame->Close();
    delete gGame;
  }
  return 0;
}
