// Resident memory of the game while it plays in a window, against the bare window program (the floor: SDL2
// and an OpenGL ES 3 context with the same multisampling, nothing of the engine) in the same run. Both run
// on the display in DISPLAY (start this under xvfb-run or scripts/play-window's display); the game plays by
// itself (--autoplay) in a scratch data folder whose settings.json holds the context settings measured.
// Resident memory (VmRSS) is sampled every 100 ms from 3 s to 20 s after the start (the intro, the menu
// and the first run, which autoplay reaches at about 10 s), and the largest sample is kept; the runs
// alternate, twice each, and the smaller of the two is reported.
// A second floor, "drawing", is the bare program drawing one lit, textured triangle (bench_bare_window
// --draw): what any program that draws in 3D makes the driver hold (its shader compiler, code generator and
// a compiled variant). A third, "+libs", is that program with every shared library the game had mapped and it
// had not preloaded (LD_PRELOAD): loading the game's libraries alone, before the game uses them or holds
// anything. So "game - drawing" is what the game adds to drawing, and "game - +libs" what its own code and
// data and its use of the libraries add.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/bench_memory_window [--previous GAME] [SAMPLES SHADOWMAP]...
//
// With no settings it measures the defaults and the previous build's settings (4x MSAA, 2048 shadow map).
// --previous measures another build's game binary too, in the same rounds, in a column of its own.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/app/Settings.h"

namespace {
namespace fs = std::filesystem;

long ResidentKiB(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

constexpr int kUntil = 20;  // seconds of sampling after the start

// The shared libraries a process has mapped.
std::set<std::string> Libraries(pid_t pid) {
  std::set<std::string> out;
  std::ifstream f("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(f, line)) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.find(".so") != std::string::npos) out.insert(path);
  }
  return out;
}

// Starts argv (with preload as LD_PRELOAD when not empty), samples its resident memory, stops it; the
// largest sample in KiB. libraries, when given, gets what the process had mapped at the last sample.
long PeakKiB(const std::vector<std::string>& args, const std::string& preload = {},
             std::set<std::string>* libraries = nullptr) {
  std::fflush(stdout);  // or the child's copy of the buffer is written again
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    if (!preload.empty()) setenv("LD_PRELOAD", preload.c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return 0;
  using namespace std::chrono;
  const auto start = steady_clock::now();
  long peak = 0;
  while (steady_clock::now() - start < seconds(kUntil)) {
    std::this_thread::sleep_for(milliseconds(100));
    if (steady_clock::now() - start >= seconds(3)) {
      peak = std::max(peak, ResidentKiB(pid));
      if (libraries) *libraries = Libraries(pid);
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return 0;  // it ended early: no figure
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return peak;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_memory_window: no DISPLAY; run it under xvfb-run\n");
    return 2;
  }
  const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
  const std::string game = (bin / "leapling").string(), bare = (bin / "bench_bare_window").string();
  std::vector<std::pair<int, int>> cases;
  std::string previous;
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "--previous") {
    previous = argv[2];
    first = 3;
    if (access(previous.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "bench_memory_window: %s is not an executable game\n", previous.c_str());
      return 2;
    }
  }
  for (int i = first; i + 1 < argc; i += 2) cases.push_back({std::atoi(argv[i]), std::atoi(argv[i + 1])});
  if (cases.empty()) {
    eng::SettingsValues defaults;
    cases = {{defaults.msaaSamples, defaults.shadowMapSize}, {4, 2048}};
  }
  std::printf("resident memory while playing in a window, MiB (largest sample 3-%d s after start, best of 2)\n", kUntil);
  std::printf("%6s %10s %8s %8s %12s %8s %15s %8s %13s", "MSAA", "shadowmap", "game", "bare", "game - bare", "drawing",
              "game - drawing", "+libs", "game - +libs");
  if (!previous.empty()) std::printf(" %10s %12s", "previous", "prev - bare");
  std::printf("\n");
  const std::string hold = std::to_string(kUntil + 1);
  // Best of two rounds; a run that gave no figure (0) does not count.
  auto best = [](long have, long got, int round) { return round == 0 || (got && got < have) ? got : have; };
  for (auto [samples, shadow] : cases) {
    char tmpl[] = "/tmp/leapling-mem-XXXXXX";
    const std::string dir = mkdtemp(tmpl) ? tmpl : "/tmp/leapling-mem";
    std::ofstream(dir + "/settings.json") << "{\"msaaSamples\": " << samples << ", \"shadowMapSize\": " << shadow << "}\n";
    // Every game starts from the same empty save: the data folder holds the settings only.
    auto fresh = [&dir] {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename() != "settings.json") fs::remove_all(e.path(), ec);
    };
    long g = 0, b = 0, d = 0, l = 0, p = 0;
    std::set<std::string> gameLibraries, drawingLibraries;
    for (int round = 0; round < 2; ++round) {
      fresh();
      g = best(g, PeakKiB({game, "--data-dir", dir, "--mute", "--seed", "3", "--autoplay"}, {}, &gameLibraries), round);
      b = best(b, PeakKiB({bare, "--samples", std::to_string(samples), "--hold", hold}), round);
      const std::vector<std::string> drawing = {bare, "--samples", std::to_string(samples), "--hold", hold, "--draw"};
      d = best(d, PeakKiB(drawing, {}, &drawingLibraries), round);
      std::ostringstream preload;
      for (const std::string& lib : gameLibraries)
        if (!drawingLibraries.count(lib)) preload << (preload.tellp() > 0 ? ":" : "") << lib;
      l = best(l, PeakKiB(drawing, preload.str()), round);
      if (!previous.empty()) {
        fresh();
        p = best(p, PeakKiB({previous, "--data-dir", dir, "--mute", "--seed", "3", "--autoplay"}), round);
      }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::printf("%5dx %10d %8.1f %8.1f %+12.1f %8.1f %+15.1f %8.1f %+13.1f", samples, shadow, g / 1024.0, b / 1024.0,
                (g - b) / 1024.0, d / 1024.0, (g - d) / 1024.0, l / 1024.0, (g - l) / 1024.0);
    if (!previous.empty()) std::printf(" %10.1f %+12.1f", p / 1024.0, (p - b) / 1024.0);
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}
