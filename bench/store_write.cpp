// Main-thread cost of one saved write: our store (one WAL commit per write) next to a naive preference file
// that rewrites all of its 20 keys and fsyncs on every write. allocs/op counts our heap allocations per write
// (zero for a steady SetInt); sqlite_allocs/op counts those SQLite makes through its own allocator.
// Files go to a fresh folder under $LEAPLING_BENCH_DIR (default /tmp); on tmpfs fsync costs nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>

#include "engine/storage/KeyValueStore.h"

namespace {

std::atomic<long> allocations{0};
std::atomic<long> sqliteAllocations{0};
sqlite3_mem_methods defaultMethods;

void* CountingMalloc(int n) {
  sqliteAllocations.fetch_add(1, std::memory_order_relaxed);
  return defaultMethods.xMalloc(n);
}
void* CountingRealloc(void* p, int n) {
  sqliteAllocations.fetch_add(1, std::memory_order_relaxed);
  return defaultMethods.xRealloc(p, n);
}

std::string MakeDir() {
  const char* base = std::getenv("LEAPLING_BENCH_DIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/leapling-bench-XXXXXX";
  if (!mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

// The 20 keys a save of this game holds, roughly.
const char* const kKeys[20] = {"Money",        "Tool",         "OllDrum",      "HaveStar",  "CurrentModelPath",
                               "BuyedModel",   "CurrentDance", "BuyedDance",   "Best",      "WinCount",
                               "Achievement",  "Help",         "HelpImage",    "AllHaveScene", "CurrentScene",
                               "PlayMovie",    "SignNumber",   "LastReceiveTime", "LastSignTIme", "Extra"};

struct AllocsBefore {
  long ours = allocations.load(), sqlite = sqliteAllocations.load();
};

void Counters(benchmark::State& state, AllocsBefore before) {
  double n = double(state.iterations());
  state.counters["allocs/op"] = double(allocations.load() - before.ours) / n;
  state.counters["sqlite_allocs/op"] = double(sqliteAllocations.load() - before.sqlite) / n;
}

void BM_StoreSetInt(benchmark::State& state) {
  std::string dir = MakeDir();
  {
    eng::KeyValueStore store(dir + "/save.db");
    for (const char* k : kKeys) store.SetInt(k, 1);
    int32_t v = 0;
    AllocsBefore before;
    for (auto _ : state) store.SetInt("Money", ++v);
    Counters(state, before);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreSetInt);

void BM_StoreGetInt(benchmark::State& state) {
  std::string dir = MakeDir();
  {
    eng::KeyValueStore store(dir + "/save.db");
    for (const char* k : kKeys) store.SetInt(k, 1);
    AllocsBefore before;
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Money", 0));
    Counters(state, before);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreGetInt);

// A preference file the simple way: every write serialises all keys, writes a temporary file, fsyncs it and
// renames it over the old one.
class NaiveFileStore {
 public:
  explicit NaiveFileStore(std::string path) : path_(std::move(path)), tmp_(path_ + ".tmp") {
    for (const char* k : kKeys) values_[k] = 1;
    text_.reserve(1024);
  }
  void SetInt(const std::string& key, int32_t v) {
    values_[key] = v;
    text_.clear();
    for (const auto& [k, value] : values_) {
      text_ += k;
      text_ += '=';
      text_ += std::to_string(value);
      text_ += '\n';
    }
    int fd = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, text_.data(), text_.size()) != ssize_t(text_.size()) || ::fsync(fd) != 0) std::abort();
    ::close(fd);
    if (::rename(tmp_.c_str(), path_.c_str()) != 0) std::abort();
  }

 private:
  std::string path_, tmp_, text_;
  std::map<std::string, int32_t> values_;
};

void BM_NaiveFileSetInt(benchmark::State& state) {
  std::string dir = MakeDir();
  {
    NaiveFileStore store(dir + "/prefs.txt");
    const std::string key = "Money";
    int32_t v = 0;
    AllocsBefore before;
    for (auto _ : state) store.SetInt(key, ++v);
    Counters(state, before);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NaiveFileSetInt);

}  // namespace

// GCC 12 pairs the replaced new with free() and warns falsely.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  // Wrap SQLite's allocator before anything initialises it.
  sqlite3_config(SQLITE_CONFIG_GETMALLOC, &defaultMethods);
  sqlite3_mem_methods counting = defaultMethods;
  counting.xMalloc = CountingMalloc;
  counting.xRealloc = CountingRealloc;
  sqlite3_config(SQLITE_CONFIG_MALLOC, &counting);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
