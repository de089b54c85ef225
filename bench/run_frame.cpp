// Headless frame cost of a whole run, and the heap allocations of its frames. The game runs in-process as
// the executable runs it headless: the real scene, the autoplay bot, a save file and the events file in a
// temporary folder. When a run ends (the end prompt is up) the level is started again as its button does.
//
// Counters: frame wall time median, 99th percentile and maximum (microseconds), mean heap allocations per
// frame (operator new and the physics library's allocator) and the number of frames that allocated, all without the frames that carried out a scene load
// (their longest time is load_frame_us_max);
// "steady_alloc_frames" leaves out the first second after each load as well (templates copied in, first
// tweens and pools filled). LEAPLING_ALLOC_TRACE=N prints the call stacks of the first N allocations of
// steady frames to standard error (build with debug info and feed the addresses to addr2line, or break
// on CountedNew in gdb).
#include <benchmark/benchmark.h>
#include <bullet/LinearMath/btAlignedAllocator.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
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
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "game/core/ObjectPool.h"
#include "game/gameplay/ContinueGame.h"
#include "game/gameplay/GameController.h"
#include "sdk/Attribution.h"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // the replaced operator new uses malloc

namespace {
std::atomic<long> gAllocations{0};

// Stacks of the allocations of the current frame, kept without allocating, printed once the frame has
// turned out to be a steady one (a frame learns only at its end whether it carried out a scene load).
constexpr int kMaxStacks = 1024, kStackDepth = 40;
struct Stack {
  size_t bytes;
  int depth;
  void* frames[kStackDepth];
};
Stack gStacks[kMaxStacks];
std::atomic<int> gStackCount{0};
std::atomic<int> gTraceLeft{0};  // stacks still to print (LEAPLING_ALLOC_TRACE)
std::atomic<bool> gTracing{false};
thread_local bool tInTrace = false;

// Kept out of line so a gdb breakpoint on it catches every counted allocation.
[[gnu::noinline]] void CountedNew(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (!gTracing.load(std::memory_order_relaxed) || tInTrace) return;
  const int i = gStackCount.load();
  if (i >= kMaxStacks) return;
  tInTrace = true;
  gStacks[i].bytes = n;
  gStacks[i].depth = backtrace(gStacks[i].frames, kStackDepth);
  gStackCount.store(i + 1);
  tInTrace = false;
}

void PrintStacks(long frameSinceLoad) {
  const int n = gStackCount.exchange(0);
  for (int i = 0; i < n && gTraceLeft.load() > 0; ++i) {
    gTraceLeft.fetch_sub(1);
    std::fprintf(stderr, "--- allocation of %zu bytes, frame %ld after the load:\n", gStacks[i].bytes, frameSinceLoad);
    backtrace_symbols_fd(gStacks[i].frames, gStacks[i].depth, 2);
  }
}
}  // namespace

void* operator new(std::size_t n) {
  CountedNew(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  CountedNew(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
// The physics library allocates through its own hook, not operator new; count those too.
void* CountedBulletAlloc(size_t n) {
  CountedNew(n);
  return std::malloc(n);
}
void BulletFree(void* p) { std::free(p); }
}  // namespace

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kFrames = 3000;       // 50 s of game time: several whole levels with their restarts
constexpr long kWarmFrames = 60;    // the first second after a load is not counted as steady

// The game's modules and save, set up once per process as the executable does for a headless run.
struct Game {
  std::filesystem::path dir;
  eng::KeyValueStore* store = nullptr;

  Game() {
    btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
    char tmpl[] = "/tmp/leapling-bench-XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    store = new eng::KeyValueStore((dir / "save.db").string());
    eng::Prefs::Use(store);
    eng::Random::Seed(3);
    eng::Time::Reset();
    eng::Screen::SetSize(540, 960);
    eng::Input::Install();
    eng::TweenManager::Install();
    eng::Physics::Install();
    eng::Audio::Init(false);
    eng::UiSystem::Install(false);
    content::RegisterAll();
    sdk::Attribution::SetFolder(dir.string());
    AutoplayBot::Install(3);
  }
  // Called from main, before static destruction takes the modules away.
  void Close() {
    eng::World::Get().DestroyAll();
    eng::Audio::Shutdown();
    eng::Prefs::Use(nullptr);
    delete store;
    store = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Game* gGame = nullptr;
Game& TheGame() {
  if (!gGame) gGame = new Game;
  return *gGame;
}

// What the end prompt's button does: pool emptied, carry-over cleared, the level loaded again.
void RestartLevel() {
  ObjectPool::Instance()->ClearPoll();
  ContinueGame::ClearTemp();
  eng::SceneManager::LoadScene(eng::SceneManager::ActiveSceneBuildIndex());
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  return v[i];
}

void BM_RunFrame(benchmark::State& state) {
  TheGame();
  const char* trace = std::getenv("LEAPLING_ALLOC_TRACE");
  gTraceLeft.store(trace ? std::atoi(trace) : 0);
  {
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside a measured frame
  }

  std::vector<double> frameUs;
  std::vector<long> allocs;
  std::vector<char> loadFrame, steady;
  frameUs.reserve(kFrames);
  allocs.reserve(kFrames);
  loadFrame.reserve(kFrames);
  steady.reserve(kFrames);

  eng::SceneManager::LoadSceneNow("Sci-Fi City");
  long framesSinceLoad = 0;
  int runs = 1;

  for (auto _ : state) {
    const int loadsBefore = eng::SceneManager::LoadCount();
    const bool isSteady = framesSinceLoad >= kWarmFrames;
    gTracing.store(isSteady && gTraceLeft.load() > 0);
    const long a0 = gAllocations.load(std::memory_order_relaxed);
    const auto t0 = std::chrono::steady_clock::now();
    eng::World::Get().RunFrame(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    const long a1 = gAllocations.load(std::memory_order_relaxed);
    gTracing.store(false);

    frameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    allocs.push_back(a1 - a0);
    const bool loaded = eng::SceneManager::LoadCount() != loadsBefore;
    loadFrame.push_back(loaded);
    steady.push_back(isSteady && !loaded);
    if (isSteady && !loaded)
      PrintStacks(framesSinceLoad);
    else
      gStackCount.store(0);
    framesSinceLoad = loaded ? 0 : framesSinceLoad + 1;

    GameController* gc = GameController::TryInstance();
    if (gc && gc->isGameOver && !eng::SceneManager::LoadPending()) {
      RestartLevel();
      ++runs;
    }
  }

  long counted = 0, allocTotal = 0, allocFrames = 0, steadyAllocFrames = 0, steadyAllocs = 0;
  std::vector<double> playUs, loadUs;
  for (size_t i = 0; i < allocs.size(); ++i) {
    if (loadFrame[i]) {
      loadUs.push_back(frameUs[i]);
      continue;
    }
    playUs.push_back(frameUs[i]);
    ++counted;
    allocTotal += allocs[i];
    allocFrames += allocs[i] > 0;
    if (steady[i]) {
      steadyAllocFrames += allocs[i] > 0;
      steadyAllocs += allocs[i];
    }
  }
  state.counters["frame_us_median"] = Percentile(playUs, 0.5);
  state.counters["frame_us_p99"] = Percentile(playUs, 0.99);
  state.counters["frame_us_max"] = Percentile(playUs, 1.0);
  state.counters["load_frame_us_max"] = Percentile(loadUs, 1.0);
  state.counters["allocs_per_frame"] = counted ? double(allocTotal) / double(counted) : 0;
  state.counters["alloc_frames"] = double(allocFrames);
  state.counters["steady_alloc_frames"] = double(steadyAllocFrames);
  state.counters["steady_allocs"] = double(steadyAllocs);
  state.counters["runs"] = runs;
  eng::World::Get().DestroyAll();
}

}  // namespace

// One iteration is one frame, so the run is the same whole-level sequence every time.
BENCHMARK(BM_RunFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gGame) {
    gGame->Close();
    delete gGame;
  }
  return 0;
}
