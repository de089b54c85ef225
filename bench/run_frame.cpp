// Headless frame cost of five whole levels, and the heap allocations of their frames. The game runs in-process
// as the executable runs it headless: the real scene, the autoplay bot, a save file and the events file in a
// temporary folder. When a run ends the bot presses the result panel's button (claim after a win, retry after a
// fall) until it has left five won levels through their panels; the panels' frames count as play. A level's
// length follows the wins saved, which the claims raise; before the last claim the save is moved on one more win
// (kSavedWins), so the levels run from 2 landings to 100, long enough for every pooled platform to be parked and
// used again.
//
// Counters: frame wall time median, 99th percentile and maximum (microseconds), the main thread's CPU time
// per frame (median and 99th percentile, "cpu_us_"), mean heap allocations per
// frame (operator new and the physics library's allocator), all without the scene loads: the frame that
// carried out a load and the new scene's first two frames (every Start of the scene, and the physics world's
// first build in the first fixed step); their longest time is load_frame_us_max. Every other frame is a
// steady one and should allocate nothing: "steady_alloc_frames" counts those that did, and each of them is
// listed on standard error with the reasons of its allocations, found from their call stacks and named by
// the part of the code that owns them (capturing a stack costs time, so an allocating frame's own time is
// inflated). LEAPLING_ALLOC_TRACE=N prints the whole call stacks of the first N allocations as well.
#include <benchmark/benchmark.h>
#include <bullet/LinearMath/btAlignedAllocator.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "content/Content.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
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
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/ObjectPool.h"
#include "game/core/PlayerPrefsController.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameManager.h"
#include "sdk/Attribution.h"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // the replaced operator new uses malloc

namespace {
std::atomic<long> gAllocations{0};

// Stacks of the allocations of steady frames, kept without allocating and explained after the run.
constexpr int kMaxStacks = 4096, kStackDepth = 64;
struct Stack {
  size_t bytes;
  long frame;  // index of the frame in the run
  int depth;
  void* frames[kStackDepth];
};
Stack gStacks[kMaxStacks];
std::atomic<int> gStackCount{0};
std::atomic<bool> gTracing{false};
std::atomic<long> gFrame{0};
thread_local bool tInTrace = false;

// Kept out of line so a gdb breakpoint on it catches every counted allocation.
[[gnu::noinline]] void CountedNew(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (!gTracing.load(std::memory_order_relaxed) || tInTrace) return;
  const int i = gStackCount.load();
  if (i >= kMaxStacks) return;
  tInTrace = true;
  gStacks[i].bytes = n;
  gStacks[i].frame = gFrame.load(std::memory_order_relaxed);
  gStacks[i].depth = backtrace(gStacks[i].frames, kStackDepth);
  gStackCount.store(i + 1);
  tInTrace = false;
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

// ---- explaining an allocation from its call stack (after the run; this part may allocate) ----

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The demangled name of the function an address is in, or "" when it has no exported symbol (static
// functions and inlined code show as their caller).
std::string FunctionAt(void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_sname) return {};
  int status = 0;
  char* d = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
  std::string name = status == 0 && d ? d : info.dli_sname;
  std::free(d);
  // A lambda called through std::function: named by the function it was written in.
  if (name.starts_with("std::_Function_handler<") && Has(name, "{lambda")) {
    const size_t from = name.find(", ", name.find(')')) + 2;  // after the signature
    name = "a lambda of " + name.substr(from, name.find("::{lambda") - from);
  }
  // "ns::Type::Function(args) const" -> "ns::Type::Function"
  if (size_t paren = name.find('('); paren != std::string::npos) name.resize(paren);
  return name;
}

// Functions of the game and the engine (not the standard library, fmt or the allocator itself).
bool Ours(const std::string& f) {
  return !f.empty() && !f.starts_with("std::") && !f.starts_with("__gnu") && !f.starts_with("fmt::") &&
         !f.starts_with("operator new") && !f.starts_with("void std::") && f != "malloc";
}

// The cause of one allocation, named by the part of the code that owns it. A template copy is named by who
// asked for it (a pool miss); otherwise the innermost owner decides.
std::string Reason(const Stack& st) {
  std::vector<std::string> fs;
  for (int i = 0; i < st.depth; ++i) fs.push_back(FunctionAt(st.frames[i]));
  auto callerOf = [&](size_t i) {
    for (size_t j = i + 1; j < fs.size(); ++j)
      if (Ours(fs[j]) && !Has(fs[j], "Resources::Instantiate") && !Has(fs[j], "ObjectPool::GetObject") && !Has(fs[j], "ObjectPool::MakeCopy")) return fs[j];
    return std::string("?");
  };
  for (size_t i = 0; i < fs.size(); ++i)
    if (Has(fs[i], "eng::Resources::Instantiate")) {
      const bool pooled = i + 1 < fs.size() && Has(fs[i + 1], "ObjectPool::");
      return std::string(pooled ? "pool miss, template copied, for " : "template copied (no pool), for ") + callerOf(i);
    }
  // Otherwise the innermost function that is ours, fmt's or the physics library's owns it.
  size_t i = 0;
  while (i < fs.size() && !(Ours(fs[i]) && !Has(fs[i], "CountedNew")) && !fs[i].starts_with("fmt::") && !fs[i].starts_with("bt"))
    ++i;
  if (i == fs.size()) return "unknown (no named function on the stack)";
  const std::string& f = fs[i];
  if (f.starts_with("fmt::") || Has(f, "eng::Log::")) return "log line formatted into a new string [engine/core/Log], for " + callerOf(i);
  if (Has(f, "eng::World::MarkDestroyed") || Has(f, "eng::World::FlushDestroyed") || f == "eng::Destroy")
    return "engine vector per Destroy [engine/core/World]";
  if (Has(f, "eng::World::EndBuild") || Has(f, "eng::World::BeginBuild")) return "engine vector per build scope [engine/core/World]";
  if (Has(f, "eng::PhysicsWorld::RemoveCollider")) return "engine vector per removed collider [engine/physics]";
  if (Has(f, "eng::PhysicsWorld::Rebuild")) return "physics body rebuilt (vector per rebuild, Bullet objects) [engine/physics]";
  if (f.starts_with("bt")) {
    size_t j = i;
    while (j < fs.size() && !fs[j].starts_with("eng::")) ++j;
    return "physics library (Bullet) in " + f + ", from " + (j < fs.size() ? fs[j] : std::string("?")) + " [engine/physics]";
  }
  if (f.starts_with("eng::PhysicsWorld::")) return "physics world, " + f + " [engine/physics]";
  if (f.starts_with("sdk::") || f.starts_with("AnalyticsEvents::")) return "analytics event [sdk, game/services], in " + f;
  // GameObject::GetComponent remembers its answers in a vector of 24-byte entries, inline in every caller, so
  // its growth has no frame of its own: told by the sizes it grows by.
  for (size_t bytes = 24; bytes <= 24 * 64; bytes *= 2)
    if (st.bytes == bytes) return "GetComponent memo of an object growing (24-byte entries) [engine/core/GameObject], in " + f;
  return f + " < " + callerOf(i);
}

void PrintStack(const Stack& st) {
  std::fprintf(stderr, "--- allocation of %zu bytes in frame %ld:\n", st.bytes, st.frame);
  // Module and offset, for `addr2line -f -C -i -e MODULE OFFSET` (which also names static functions).
  for (int i = 0; i < st.depth; ++i) {
    const std::string f = FunctionAt(st.frames[i]);
    Dl_info info{};
    const bool known = dladdr(st.frames[i], &info) && info.dli_fname;
    const auto offset = known ? size_t(static_cast<char*>(st.frames[i]) - static_cast<char*>(info.dli_fbase)) : 0;
    std::fprintf(stderr, "    %s +0x%zx %s\n", known ? info.dli_fname : "?", offset, f.empty() ? "?" : f.c_str());
  }
}

// ---- the game ----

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
    eng::AudioClip::WaitForAll();  // the sounds' worker threads allocate too, and are not a frame's doing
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


double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  return v[i];
}

constexpr float kDt = 1.0f / 60;
constexpr int kLevels = 5;          // levels to win
// Wins in the save while each level is played: 2, 4, 5, 10 and 100 landings.
constexpr int kSavedWins[kLevels] = {0, 1, 2, 3, 5};
constexpr long kMaxFrames = 60000;
constexpr long kStartFrames = 2;    // frames of a new scene that belong to its load  // a bot that stopped winning ends the run here (and the counters say so)

// The save's win count for the next level to be won (set before its scene loads: platforms read it).
void SeedWins(int level) { PlayerPrefsController::Instance()->SetWinCount(kSavedWins[std::min(level, kLevels - 1)]); }

// Counts the wins the level's own event reports. The win panel's claim adds one win to the save, so the count is
// set one below the next level's saved wins here, before the claim.
struct WinCounter {
  int wins = 0;
  void OnWin() {
    ++wins;
    if (wins < kLevels) PlayerPrefsController::Instance()->SetWinCount(kSavedWins[wins] - 1);
  }
};
WinCounter gWins;

// The p99 frame of each run, by whether the frame caches were on (the loop as it was, side by side): wall
// time, and the main thread's own CPU time, which a machine shared with other work inflates far less.
double gP99[2] = {0, 0}, gCpuP99[2] = {0, 0};

double ThreadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

void BM_RunFrame(benchmark::State& state) {
  eng::FrameCaches::Set(state.range(0) != 0);
  TheGame();
  const char* trace = std::getenv("LEAPLING_ALLOC_TRACE");
  const int printStacks = trace ? std::atoi(trace) : 0;
  {
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside a measured frame
  }
  EventCenter::Instance()->AddEventListener(AllEventName::LevelWin, EventHandler::Of<&WinCounter::OnWin>(&gWins));

  std::vector<double> frameUs, frameCpuUs;
  std::vector<long> allocs;
  std::vector<char> loadFrame;
  std::vector<int> runOf;
  frameUs.reserve(kMaxFrames);
  frameCpuUs.reserve(kMaxFrames);
  allocs.reserve(kMaxFrames);
  loadFrame.reserve(kMaxFrames);
  runOf.reserve(kMaxFrames);
  int runs = 0, falls = 0;
  struct Level {
    int savedWins = 0, landings = 0;
    long frames = 0;
  };
  std::vector<Level> levels;  // one per run
  levels.reserve(1024);

  for (auto _ : state) {
    gWins.wins = 0;
    gStackCount.store(0);
    levels.clear();
    SeedWins(0);
    levels.push_back({kSavedWins[0], 0, 0});
    eng::SceneManager::LoadSceneNow("Sci-Fi City");
    runs = 1;
    falls = 0;
    int progress = 0;
    long framesSinceLoad = 0;
    const int claimedBefore = AutoplayBot::LevelsWon();
    for (long frame = 0; frame < kMaxFrames && AutoplayBot::LevelsWon() - claimedBefore < kLevels; ++frame) {
      const int loadsBefore = eng::SceneManager::LoadCount();
      const int stacksBefore = gStackCount.load();
      gFrame.store(frame);
      gTracing.store(true);
      const long a0 = gAllocations.load(std::memory_order_relaxed);
      const double c0 = ThreadCpuUs();
      const auto t0 = std::chrono::steady_clock::now();
      eng::World::Get().RunFrame(kDt);
      const auto t1 = std::chrono::steady_clock::now();
      const double c1 = ThreadCpuUs();
      const long a1 = gAllocations.load(std::memory_order_relaxed);
      gTracing.store(false);

      bool loaded = eng::SceneManager::LoadCount() != loadsBefore;
      // A load is not a steady frame, nor are the new scene's first frames: every Start of the scene runs in
      // the first, the physics world builds its bodies in the first fixed step (the second frame at 60 Hz).
      const bool starting = framesSinceLoad < kStartFrames;
      framesSinceLoad = loaded ? 0 : framesSinceLoad + 1;
      if (loaded || starting) gStackCount.store(stacksBefore);  // their stacks are not kept
      loaded = loaded || starting;
      frameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      frameCpuUs.push_back(c1 - c0);
      allocs.push_back(a1 - a0);
      loadFrame.push_back(loaded);
      runOf.push_back(runs);
      ++levels.back().frames;
      if (GameManager* gm = GameManager::TryInstance()) {
        if (gm->GroundNumber > progress) ++levels.back().landings;
        progress = gm->GroundNumber;
      }

      if (eng::SceneManager::LoadCount() != loadsBefore) {
        if (gWins.wins + falls < runs) ++falls;  // the run just left ended without a win
        ++runs;
        levels.push_back({kSavedWins[std::min(gWins.wins, kLevels - 1)], 0, 0});
        progress = 0;
      }
    }
  }
  EventCenter::Instance()->RemoveEventListener(AllEventName::LevelWin, EventHandler::Of<&WinCounter::OnWin>(&gWins));

  long counted = 0, allocTotal = 0, steadyAllocFrames = 0, loadAllocs = 0;
  std::vector<double> playUs, loadUs, playCpuUs;
  for (size_t i = 0; i < allocs.size(); ++i) {
    if (loadFrame[i]) {
      loadUs.push_back(frameUs[i]);
      loadAllocs += allocs[i];
      continue;
    }
    playUs.push_back(frameUs[i]);
    playCpuUs.push_back(frameCpuUs[i]);
    ++counted;
    allocTotal += allocs[i];
    steadyAllocFrames += allocs[i] > 0;
  }

  // The list: every steady frame that allocated, with the reasons of its allocations.
  const int stacks = gStackCount.load();
  std::map<std::string, long> byReason;
  std::fprintf(stderr, "\n%d levels won, %d falls, %zu frames; the %zu frames of scene loads made %ld allocations.\n",
               gWins.wins, falls, allocs.size(), loadUs.size(), loadAllocs);
  for (size_t r = 0; r < levels.size(); ++r)
    std::fprintf(stderr, "  run %zu: %d wins saved, %d landings, %ld frames\n", r + 1, levels[r].savedWins,
                 levels[r].landings, levels[r].frames);
  std::fprintf(stderr, "%ld of %ld steady frames allocated (%ld allocations)%s\n", steadyAllocFrames, counted,
               allocTotal, steadyAllocFrames ? ":" : ".");
  for (int s = 0; s < stacks;) {
    const long frame = gStacks[s].frame;
    std::map<std::string, int> reasons;
    int e = s;
    for (; e < stacks && gStacks[e].frame == frame; ++e) ++reasons[Reason(gStacks[e])];
    std::fprintf(stderr, "  frame %ld (run %d): %ld allocations\n", frame, runOf[size_t(frame)], allocs[size_t(frame)]);
    for (const auto& [why, n] : reasons) {
      std::fprintf(stderr, "      %4d  %s\n", n, why.c_str());
      byReason[why] += n;
    }
    s = e;
  }
  if (stacks == kMaxStacks) std::fprintf(stderr, "  (only the first %d allocations were traced)\n", kMaxStacks);
  if (!byReason.empty()) {
    std::fprintf(stderr, "by reason:\n");
    for (const auto& [why, n] : byReason) std::fprintf(stderr, "  %6ld  %s\n", n, why.c_str());
  }
  for (int s = 0; s < std::min(stacks, printStacks); ++s) PrintStack(gStacks[s]);

  state.counters["frames"] = double(allocs.size());
  state.counters["levels_won"] = gWins.wins;
  state.counters["falls"] = falls;
  int landings = 0;
  for (const Level& l : levels) landings += l.landings;
  state.counters["landings"] = landings;
  state.counters["frame_us_median"] = Percentile(playUs, 0.5);
  state.counters["frame_us_p99"] = Percentile(playUs, 0.99);
  gP99[state.range(0) != 0] = Percentile(playUs, 0.99);
  state.counters["cpu_us_median"] = Percentile(playCpuUs, 0.5);
  state.counters["cpu_us_p99"] = gCpuP99[state.range(0) != 0] = Percentile(playCpuUs, 0.99);
  state.counters["frame_us_max"] = Percentile(playUs, 1.0);
  state.counters["load_frame_us_max"] = Percentile(loadUs, 1.0);
  state.counters["allocs_per_frame"] = counted ? double(allocTotal) / double(counted) : 0;
  state.counters["steady_alloc_frames"] = double(steadyAllocFrames);
  state.counters["steady_allocs"] = double(allocTotal);
  if (gWins.wins < kLevels) state.SkipWithError("the bot did not win five levels within the frame limit");
  eng::World::Get().DestroyAll();
  eng::FrameCaches::Set(true);
}

}  // namespace

// One iteration plays the five levels, the same sequence every time: with the frame caches (kept world
// placements, behaviours resolved once per walk), then without them.
BENCHMARK(BM_RunFrame)->ArgName("caches")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gP99[0] > 0 && gP99[1] > 0)
    std::printf("frame p99 without the caches / with them: %.2f (%.1f us / %.1f us); main thread CPU p99: %.2f "
                "(%.1f us / %.1f us)\n",
                gP99[0] / gP99[1], gP99[0], gP99[1], gCpuP99[0] / gCpuP99[1], gCpuP99[0], gCpuP99[1]);
  if (gGame) {
    gGame->Close();
    delete gGame;
  }
  return 0;
}
