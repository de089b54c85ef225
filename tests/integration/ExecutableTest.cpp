// The real executable at its edges: a stop signal in a headless and a windowed run, a command line it
// refuses, and a window with no display to show it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ReadFile.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;

class Executable : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string tmpl = (fs::temp_directory_path() / "leapling-stop-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // `unset`: environment variables the game must not see.
  void Start(std::vector<std::string> extra, const std::vector<std::string>& unset = {}) {
    std::vector<std::string> args = {LEAPLING_BIN, "--data-dir", (dir_ / "data").string(), "--print-prefs"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
      const std::string_view var(*e);
      bool keep = true;
      for (const std::string& u : unset) keep = keep && !(var.starts_with(u) && var.size() > u.size() && var[u.size()] == '=');
      if (keep) env.push_back(*e);
    }
    env.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, (dir_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, (dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&fa);
    ASSERT_EQ(spawned, 0) << "cannot start " << LEAPLING_BIN;
  }

  // Waits until standard error holds `text` (the game is that far), or fails after a generous while.
  void WaitFor(const std::string& text) {
    for (int i = 0; i < 600; ++i) {
      if (ReadFile(dir_ / "err").find(text) != std::string::npos) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FAIL() << "the game never wrote '" << text << "'; stderr:\n" << ReadFile(dir_ / "err");
  }

  // The exit status as a shell reports it (128 + signal when killed).
  int Wait() {
    for (int i = 0; i < 1200; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the game did not stop";
    return -1;
  }

  std::string Err() const { return ReadFile(dir_ / "err"); }
  std::string Log() const { return ReadFile(dir_ / "data" / "leapling.log"); }
  std::string Out() const { return ReadFile(dir_ / "out"); }

  fs::path dir_;
  pid_t pid_ = -1;
};

TEST_F(Executable, StopSignalsEndARunCleanlyWithTheConventionalStatus) {
  struct Case {
    std::vector<std::string> args;
    int signal;
    const char* name;
  };
  // An unbounded headless run of the bot, and a window (SDL's offscreen driver draws it).
  const Case cases[] = {
      {{"--headless", "--scene", "Sci-Fi City", "--autoplay", "--seed", "2"}, SIGTERM, "SIGTERM"},
      {{"--headless", "--scene", "Sci-Fi City", "--autoplay", "--seed", "2"}, SIGINT, "SIGINT"},
      {{"--mute", "--scene", "Sci-Fi City", "--autoplay", "--seed", "2"}, SIGINT, "SIGINT"},
      {{"--mute", "--scene", "Sci-Fi City", "--autoplay", "--seed", "2"}, SIGTERM, "SIGTERM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " " + c.name);
    Start(c.args);
    WaitFor("autoplay: jump 1 ");
    kill(pid_, c.signal);
    EXPECT_EQ(Wait(), 128 + c.signal) << Err();
    const std::string log = Log();
    EXPECT_NE(log.find(std::string("[info] stopping: ") + c.name + " received\n"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with(" frames\n")) << log;  // "Leapling stopped after N frames": the exit path ran
    // The pending writes reached the save: the printed prefs are the last line, as after a quit.
    EXPECT_NE(Out().rfind("{"), std::string::npos);
    EXPECT_TRUE(Out().ends_with("}\n")) << Out();
    fs::remove_all(dir_ / "data");
  }
}

TEST_F(Executable, AbsurdOptionEndsWithStatusTwoAndAMessage) {
  Start({"--headless", "--size", "64x4294967296"});
  EXPECT_EQ(Wait(), 2);
  EXPECT_NE(Err().find("--size needs WIDTHxHEIGHT with sides from 64 to 8192 pixels, not '64x4294967296'"),
            std::string::npos)
      << Err();
}

TEST_F(Executable, WindowWithoutADisplayRunsOffscreenAndSaysSo) {
  // Without XDG_RUNTIME_DIR, Wayland finds no default display either.
  Start({"--mute", "--frames", "3"}, {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"});
  EXPECT_EQ(Wait(), 0) << Err();
  EXPECT_NE(Log().find("[warning] Display: no display found, so SDL draws offscreen and no window is shown; play "
                       "with 'xvfb-run scripts/play' or run '--headless --autoplay'\n"),
            std::string::npos)
      << Log();
}

}  // namespace
