// Start-up: time from starting a process to its first interactive frame, for the game and for the bare
// window (bench_bare_window, the floor), run interleaved so both see the same machine load. The game's
// first interactive frame is the first buffer swap showing a scene other than the launch scene; it
// prints that moment when LEAPLING_FIRST_FRAME_STAMP is set, the bare window prints its one swap. Both
// stamps are CLOCK_MONOTONIC, read here just before the process is started.
//
//   bench_startup [--runs N] [--game PATH] [--bare PATH] [--no-cold]
//
// Warm runs reuse one data folder and one shader cache (warmed by an untimed run of each first); cold
// runs ("true first launch") get an empty data folder and an empty Mesa shader cache each. Without a
// DISPLAY the programs draw with SDL's offscreen driver; sound goes to SDL's dummy driver unless
// SDL_AUDIODRIVER says otherwise. Prints the median and 90th percentile of each, then the ratios.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Starts `argv` with extra environment entries and returns milliseconds from the start to the stamp the
// program prints (any line holding "first ... frame at N" or "first frame N"), or a negative number.
double TimeToFirstFrame(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const std::string& x : env)
      if (std::strncmp(*e, x.c_str(), x.find('=') + 1) == 0) replaced = true;
    if (!replaced) envStrings.emplace_back(*e);
  }
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::vector<char*> envp, args;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings = argv;
  for (std::string& s : argStrings) args.push_back(s.data());
  args.push_back(nullptr);

  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  pid_t pid = 0;
  const long long start = MonotonicNs();
  const int err = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (err != 0) {
    close(pipeFds[0]);
    std::fprintf(stderr, "cannot start %s: %s\n", args[0], std::strerror(err));
    return -1;
  }
  std::string text;
  long long stamp = -1;
  FILE* in = fdopen(pipeFds[0], "r");
  char line[4096];
  while (stamp < 0 && std::fgets(line, sizeof line, in)) {
    text += line;
    if (const char* p = std::strstr(line, "first frame "))
      stamp = std::atoll(p + std::strlen("first frame "));
    else if (const char* q = std::strstr(line, "first interactive frame at "))
      stamp = std::atoll(q + std::strlen("first interactive frame at "));
  }
  kill(pid, SIGTERM);
  // The rest of the output is read so the child never blocks on a full pipe while it shuts down.
  while (std::fgets(line, sizeof line, in)) {
  }
  fclose(in);
  int status = 0;
  waitpid(pid, &status, 0);
  if (stamp < 0) {
    std::fprintf(stderr, "%s printed no first-frame stamp; its output:\n%s\n", args[0], text.c_str());
    return -1;
  }
  return double(stamp - start) / 1e6;
}

struct Figures {
  std::vector<double> ms;
  double Quantile(double q) const {
    if (ms.empty()) return 0;
    std::vector<double> v = ms;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
  }
  double Median() const { return Quantile(0.5); }
};

void Print(const char* name, const Figures& f) {
  std::printf("%-34s median %7.1f ms   p90 %7.1f ms   (%zu runs)\n", name, f.Median(), f.Quantile(0.9), f.ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path here = fs::absolute(fs::path(argv[0])).parent_path();
  std::string game = (here / "leapling").string(), bare = (here / "bench_bare_window").string();
  int runs = 10;
  bool cold = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--game" && i + 1 < argc)
      game = argv[++i];
    else if (a == "--bare" && i + 1 < argc)
      bare = argv[++i];
    else if (a == "--no-cold")
      cold = false;
    else {
      std::fprintf(stderr, "usage: %s [--runs N] [--game PATH] [--bare PATH] [--no-cold]\n", argv[0]);
      return 2;
    }
  }
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);

  const fs::path root = fs::temp_directory_path() / ("leapling-startup-" + std::to_string(getpid()));
  fs::create_directories(root);
  const std::string warmCache = (root / "shader-cache").string();
  const std::string warmData = (root / "data").string();
  const std::vector<std::string> warmEnv = {"MESA_SHADER_CACHE_DIR=" + warmCache, "MESA_SHADER_CACHE_DISABLE=false",
                                            "LEAPLING_FIRST_FRAME_STAMP=1"};
  const std::vector<std::string> gameArgs = {game, "--data-dir", warmData};
  // Untimed: fills the warm shader cache, the data folder and the page cache.
  if (TimeToFirstFrame({bare}, warmEnv) < 0 || TimeToFirstFrame(gameArgs, warmEnv) < 0) return 1;

  Figures bareWarm, gameWarm, bareCold, gameCold;
  for (int r = 0; r < runs; ++r) {
    double b = TimeToFirstFrame({bare}, warmEnv), g = TimeToFirstFrame(gameArgs, warmEnv);
    if (b < 0 || g < 0) return 1;
    bareWarm.ms.push_back(b);
    gameWarm.ms.push_back(g);
    if (!cold) continue;
    const fs::path run = root / ("cold" + std::to_string(r));
    const std::vector<std::string> coldEnv = {"MESA_SHADER_CACHE_DIR=" + (run / "bare-cache").string(),
                                              "MESA_SHADER_CACHE_DISABLE=false", "LEAPLING_FIRST_FRAME_STAMP=1"};
    const std::vector<std::string> coldGameEnv = {"MESA_SHADER_CACHE_DIR=" + (run / "game-cache").string(),
                                                  "MESA_SHADER_CACHE_DISABLE=false", "LEAPLING_FIRST_FRAME_STAMP=1"};
    b = TimeToFirstFrame({bare}, coldEnv);
    g = TimeToFirstFrame({game, "--data-dir", (run / "data").string()}, coldGameEnv);
    if (b < 0 || g < 0) return 1;
    bareCold.ms.push_back(b);
    gameCold.ms.push_back(g);
  }
  std::error_code ec;
  fs::remove_all(root, ec);

  Print("bare window", bareWarm);
  Print("game, warm", gameWarm);
  std::printf("ratio game / bare (medians)        %.2f   (goal: at most 2.2)\n", gameWarm.Median() / bareWarm.Median());
  if (cold) {
    Print("bare window, empty shader cache", bareCold);
    Print("game, true first launch", gameCold);
    std::printf("ratio first launch / bare (medians) %.2f   (goal: at most 4)\n", gameCold.Median() / bareWarm.Median());
  }
  return 0;
}
