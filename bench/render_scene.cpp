// Draw calls and render cost per frame of the game's scenes at the portrait size (540×960), drawn offscreen
// by the software rasteriser, with static batching and culling on and off (off is how the game drew before
// them). Each scene is built twice per round, once each way, and the rounds alternate, so both sides see the
// same machine load; the summary prints both sides and their ratio.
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
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiDrawer.h"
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
  int drawCalls = 0, uiDraws = 0, culled = 0;
};
std::map<std::string, Side> gSides;  // "scene|on" / "scene|off"

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Builds the scene with batching on or off and measures kFrames steady frames.
void Measure(const std::string& scene, bool batching) {
  eng::Renderer::SetBatching(batching);
  eng::Random::Seed(3);
  eng::SceneManager::LoadSceneNow(scene);
  eng::World& world = eng::World::Get();
  for (int i = 0; i < kWarmFrames; ++i) {
    world.RunFrame(kDt);
    gGame->display.Present();
  }
  Side& side = gSides[scene + (batching ? "|on" : "|off")];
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
}

void BM_Scene(benchmark::State& state, const char* scene) {
  if (!gGame) gGame = new Game;
  if (!gGame->ok) {
    state.SkipWithError("no GL context on this machine");
    return;
  }
  for (auto _ : state)
    for (int round = 0; round < kRounds; ++round) {
      Measure(scene, false);
      Measure(scene, true);
    }
  const Side& off = gSides[std::string(scene) + "|off"];
  const Side& on = gSides[std::string(scene) + "|on"];
  state.counters["drawCalls_off"] = off.drawCalls;
  state.counters["drawCalls_on"] = on.drawCalls;
  state.counters["cpu_ms_off"] = Median(off.cpuMs);
  state.counters["cpu_ms_on"] = Median(on.cpuMs);
  state.counters["wall_ms_off"] = Median(off.wallMs);
  state.counters["wall_ms_on"] = Median(on.wallMs);
  state.counters["cpu_ratio"] = Median(on.cpuMs) > 0 ? Median(off.cpuMs) / Median(on.cpuMs) : 0;
  eng::Renderer::SetBatching(true);
}

BENCHMARK_CAPTURE(BM_Scene, run_scene, "Sci-Fi City")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scene, endless, "EndlessModel")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scene, start, "StartBlack")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!gSides.empty()) {
    std::printf("\nper frame at 540x960 (median of %d frames x %d rounds), batching and culling off | on:\n", kFrames, kRounds);
    std::printf("%-16s %13s %19s %19s %9s\n", "scene", "draw calls", "cpu ms", "wall ms", "cpu ratio");
    std::map<std::string, bool> seen;
    for (const auto& [k, v] : gSides) {
      std::string scene = k.substr(0, k.find('|'));
      if (seen[scene]) continue;
      seen[scene] = true;
      const Side& off = gSides[scene + "|off"];
      const Side& on = gSides[scene + "|on"];
      const double a = Median(off.cpuMs), b = Median(on.cpuMs);
      std::printf("%-16s %5d | %5d %8.2f | %8.2f %8.2f | %8.2f %8.2fx\n", scene.c_str(), off.drawCalls, on.drawCalls, a, b,
                  Median(off.wallMs), Median(on.wallMs), b > 0 ? a / b : 0.0);
    }
  }
  if (gGame) {
    gGame->Close();
    delete gGame;
  }
  return 0;
}
