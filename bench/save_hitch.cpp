// Main-thread cost of each save write during play, the store as it is (the log made ready while loading,
// checkpoints at scene loads) side by side with SQLite's own upkeep (a checkpoint inside whichever write
// fills 1,000 pages, the log made afresh by the first write after launch and after each checkpoint).
// Each launch opens a save of a previous session, then plays: writes of the game's keys, with a scene load
// (Checkpoint) every 250 writes. The two kinds of launch alternate so both see the same disk and load.
//
//   bench_save_hitch [--launches N] [--writes N]
//
// Files go to a fresh folder under $LEAPLING_BENCH_DIR (default /tmp); on tmpfs syncs cost nothing, so
// point it at a real disk. Prints the first write after launch, the 99th percentile and the longest
// write (and the longest in CPU time), how many writes took over 2 ms, and the longest checkpoint (paid at a
// scene load).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace {
using Clock = std::chrono::steady_clock;
using eng::KeyValueStore;

const char* const kKeys[] = {"Money", "Tool", "OllDrum", "HaveStar", "Best", "WinCount", "SignNumber", "Extra"};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Figures {
  std::vector<double> writes, firsts;
  double cpuMax = 0;  // the longest write in CPU time: a write long in wall time but not here waited (a sync, or
                      // another process holding the core)
  double checkpointMax = 0;
  void Print(const char* name) {
    std::sort(writes.begin(), writes.end());
    const double p99 = writes[std::min(writes.size() - 1, size_t(0.99 * double(writes.size())))];
    const long over = long(writes.end() - std::upper_bound(writes.begin(), writes.end(), 2.0));
    std::printf("%-22s first write max %6.2f ms   p99 %6.3f ms   max %6.2f ms (CPU %5.2f ms)   over 2 ms: %ld of %zu   "
                "checkpoint at a load max %6.2f ms\n",
                name, *std::max_element(firsts.begin(), firsts.end()), p99, writes.back(), cpuMax, over, writes.size(),
                checkpointMax);
  }
};

void Launch(const std::string& path, KeyValueStore::LogUpkeep upkeep, int writes, Figures& f) {
  KeyValueStore store(path, upkeep);
  for (int i = 0; i < writes; ++i) {
    if (i > 0 && i % 250 == 0) {
      const auto t = Clock::now();
      store.Checkpoint();
      f.checkpointMax = std::max(f.checkpointMax, Ms(Clock::now() - t));
    }
    const auto t = Clock::now();
    const double cpu = CpuMs();
    store.SetInt(kKeys[i % std::size(kKeys)], i);
    const double ms = Ms(Clock::now() - t);
    f.cpuMax = std::max(f.cpuMax, CpuMs() - cpu);
    (i == 0 ? f.firsts : f.writes).push_back(ms);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int launches = 8, writes = 3000;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--launches") && i + 1 < argc)
      launches = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--writes") && i + 1 < argc)
      writes = std::max(2, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: %s [--launches N] [--writes N]\n", argv[0]);
      return 2;
    }
  }
  const char* base = std::getenv("LEAPLING_BENCH_DIR");
  std::string dir = std::string(base && *base ? base : "/tmp") + "/leapling-save-hitch-XXXXXX";
  if (!mkdtemp(dir.data())) return 1;
  Figures now, before;
  for (int l = 0; l < launches; ++l) {
    Launch(dir + "/now.db", KeyValueStore::LogUpkeep::AtLoads, writes, now);
    Launch(dir + "/before.db", KeyValueStore::LogUpkeep::Automatic, writes, before);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::printf("%d launches of %d writes each, save in %s\n", launches, writes, base && *base ? base : "/tmp");
  now.Print("checkpoints at loads");
  before.Print("SQLite's own upkeep");
  return 0;
}
