// Cost and heap allocations of one log line of normal length (a landing's trace line): to the rotating
// file, to standard error, and to a sink. Steady lines must allocate nothing (allocs_per_line 0); file
// rotation (every ~1 MB) is the only exception and is counted in the file case.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"

using namespace eng;

#include "tests/support/AllocationCounter.h"

namespace {

void Line(long i) { Log::Info("{}号平台 at ({:.3f}, {:.3f}), reward {} x{}", i, 1.5f * float(i), -0.25, "coins", 3); }

void Measure(benchmark::State& state) {
  for (long i = 0; i < 100; ++i) Line(i);  // warm the reused buffers
  long lines = 0, allocations = 0;
  for (auto _ : state) {
    const long before = g_allocations.load(std::memory_order_relaxed);
    Line(lines);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    ++lines;
  }
  state.counters["allocs_per_line"] = double(allocations) / double(lines ? lines : 1);
  state.counters["allocations"] = double(allocations);
}

void BM_LogLineToFile(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / ("leapling-bench-" + std::to_string(getpid()) + ".log")).string();
  Log::SetStderr(false);
  Log::OpenFile(path);
  Measure(state);
  Log::OpenFile("");
  Log::SetStderr(true);
  std::filesystem::remove(path);
  std::filesystem::remove(path.substr(0, path.size() - 4) + ".1.log");
}

void BM_LogLineToStandardError(benchmark::State& state) {
  // Standard error goes to /dev/null for the measurement, so the terminal stays readable.
  std::fflush(stderr);
  const int saved = dup(2);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 2);
  Measure(state);
  dup2(saved, 2);
  close(null);
  close(saved);
}

void BM_LogLineToSink(benchmark::State& state) {
  Log::SetStderr(false);
  std::size_t bytes = 0;
  const int id = Log::AddSink([&bytes](LogLevel, std::string_view m) { bytes += m.size(); });
  Measure(state);
  Log::RemoveSink(id);
  Log::SetStderr(true);
  benchmark::DoNotOptimize(bytes);
}

}  // namespace

BENCHMARK(BM_LogLineToFile);
BENCHMARK(BM_LogLineToStandardError);
BENCHMARK(BM_LogLineToSink);
BENCHMARK_MAIN();
