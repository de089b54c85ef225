// Frame cost of each theme map against "Sci-Fi City", the map the others must match. The real scene plays
// with the autoplay bot on the same seed (so the same platforms come in every map; only the scenery differs),
// from a fresh save in a temporary folder:
//   BM_ThemeRun     headless, as the executable runs with --headless: World::RunFrame only, no drawing.
//   BM_ThemeRender  drawn offscreen at 540x960 by Mesa's software rasteriser: RunFrame (3D and UI drawing)
//                   plus Display::Present. Wall-clock time: the rasteriser has threads of its own.
// Counters: the median and 99th percentile of the frame time (microseconds), the first frames after each
// scene load left out; for the drawn frames the draw calls and triangles of the last frame. The figure to
// compare is median_us against the "Sci-Fi City" row.
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/bin/bench_theme_frame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/AutoplayBot.h"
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
#include "engine/ui/UiSystem.h"
#include "game/core/ObjectPool.h"
#include "game/scenes/DecorationRandom.h"
#include "sdk/Attribution.h"

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kSkipAfterLoad = 3;  // the load frame, every Start, the physics world's first build
const char* const kScenes[] = {"Sci-Fi City", "WinterFall Town", "Western", "Pirate Island"};

struct Game {
  std::filesystem::path dir;
  eng::KeyValueStore* store = nullptr;
  Game() {
    char tmpl[] = "/tmp/leapling-theme-bench-XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    store = new eng::KeyValueStore((dir / "save.db").string());
    eng::Prefs::Use(store);
    eng::Screen::SetSize(540, 960);
    eng::Input::Install();
    eng::TweenManager::Install();
    eng::Physics::Install();
    eng::Audio::Init(false);
    content::RegisterAll();
    sdk::Attribution::SetFolder(dir.string());
    AutoplayBot::Install(3);
  }
  ~Game() {
    eng::World::Get().DestroyAll();
    eng::Audio::Shutdown();
    eng::Prefs::Use(nullptr);
    delete store;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
Game& TheGame() {
  static Game game;
  return game;
}

// Every map starts the same: a fresh save, the same seeds, the scene just loaded.
void StartScene(const char* scene) {
  eng::World::Get().DestroyAll();
  ObjectPool::Instance()->ClearPoll();
  eng::Prefs::DeleteAll();
  eng::Time::Reset();
  eng::Random::Seed(3);
  DecorationRandom::Seed(3);
  eng::SceneManager::LoadSceneNow(scene);
}

// Plays `frames` frames, timing each with `frame`; reports the median and 99th percentile of the steady ones.
template <class Frame>
void Play(benchmark::State& state, int frames, Frame frame) {
  std::vector<double> us;
  us.reserve(size_t(frames) * 4);
  for (auto _ : state) {
    int sinceLoad = 0;
    for (int i = 0; i < frames; ++i) {
      const int loads = eng::SceneManager::LoadCount();
      const auto t0 = std::chrono::steady_clock::now();
      frame();
      const auto t1 = std::chrono::steady_clock::now();
      sinceLoad = eng::SceneManager::LoadCount() != loads ? 0 : sinceLoad + 1;
      if (sinceLoad >= kSkipAfterLoad) us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
  }
  std::sort(us.begin(), us.end());
  if (us.empty()) return;
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_ThemeRun(benchmark::State& state) {
  const char* scene = kScenes[state.range(0)];
  state.SetLabel(scene);
  TheGame();
  eng::UiSystem::Install(false);
  StartScene(scene);
  // Two whole first levels and their panels, at 60 frames a second of game time.
  Play(state, 1800, [] { eng::World::Get().RunFrame(kDt); });
  eng::World::Get().DestroyAll();
}

void BM_ThemeRender(benchmark::State& state) {
  const char* scene = kScenes[state.range(0)];
  state.SetLabel(scene);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // no X server needed; an explicit choice is kept
  TheGame();
  eng::Display display;
  if (!display.Open(540, 960, "bench", false)) {
    state.SkipWithError("no GL context on this machine");
    return;
  }
  eng::Renderer::Install();
  eng::UiSystem::Install(true);
  StartScene(scene);
  // The first level: the start, three jumps with the camera gliding, the win and its panel.
  Play(state, 600, [&display] {
    eng::World::Get().RunFrame(kDt);
    display.Present();
  });
  const eng::Renderer::Stats& s = eng::Renderer::LastStats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  eng::World::Get().DestroyAll();
  eng::UiSystem::Uninstall();
  eng::Renderer::Uninstall();
  display.Close();
}

}  // namespace

BENCHMARK(BM_ThemeRun)->ArgName("map")->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThemeRender)->ArgName("map")->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
