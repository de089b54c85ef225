// A whole first level played headless by the autoplay bot, start-up and exit included, as a separate
// process: its game time (frames at the fixed 1/60 s) against the wall time it took. Runs on a fresh
// data folder each time (a first level is the first level of a new player).
//
//   bench_first_level [--runs N] [--game PATH] [--data-root DIR]
//
// The data folders go under DIR (default: the temporary folder); the save's syncs at opening and at scene
// loads cost what that disk makes them cost (nothing on tmpfs such as /dev/shm).
// Prints the median wall time, the game time and their ratio (the goal: 200 times real time or more), and the
// process's CPU time (user and system, every thread), which a machine busy with other work inflates less.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::string game = (fs::absolute(fs::path(argv[0])).parent_path() / "leapling").string();
  int runs = 5;
  fs::path dataRoot = fs::temp_directory_path();
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--game") && i + 1 < argc)
      game = argv[++i];
    else if (!std::strcmp(argv[i], "--data-root") && i + 1 < argc)
      dataRoot = argv[++i];
    else {
      std::fprintf(stderr, "usage: %s [--runs N] [--game PATH] [--data-root DIR]\n", argv[0]);
      return 2;
    }
  }
  const fs::path root = dataRoot / ("leapling-first-level-" + std::to_string(getpid()));
  std::vector<double> wall, cpu;
  auto childCpu = [] {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  long frames = 0;
  for (int r = 0; r < runs; ++r) {
    const fs::path data = root / std::to_string(r);
    fs::create_directories(data);
    const std::string cmd = "exec '" + game + "' --headless --autoplay --autoplay-levels 1 --data-dir '" +
                            data.string() + "' 2>&1";
    const double cpu0 = childCpu();
    const auto t0 = std::chrono::steady_clock::now();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return 1;
    char line[4096];
    long n = -1;
    while (std::fgets(line, sizeof line, p))
      if (const char* s = std::strstr(line, "stopped after ")) n = std::atol(s + std::strlen("stopped after "));
    const int status = pclose(p);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "run %d: the game did not finish the level (status %d)\n", r, status);
      return 1;
    }
    frames = n;
    wall.push_back(seconds);
    cpu.push_back(childCpu() - cpu0);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  const double median = wall[wall.size() / 2], gameSeconds = double(frames) / 60.0;
  std::printf("first level: %ld frames, %.1f s of game time; wall time median %.3f s (min %.3f, max %.3f, %d runs, "
              "saves in %s)\n",
              frames, gameSeconds, median, wall.front(), wall.back(), runs, dataRoot.c_str());
  std::printf("times real time (median): %.0f   (goal: at least 200)\n", gameSeconds / median);
  std::printf("CPU time median %.3f s (min %.3f): %.0f times real time\n", cpu[cpu.size() / 2], cpu.front(),
              gameSeconds / cpu[cpu.size() / 2]);
  return 0;
}
