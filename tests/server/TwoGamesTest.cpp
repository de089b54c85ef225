// Two games with two data folders, both pointed at one board server, play the endless scene headless
// and then see each other on the board screen.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/BoardFixture.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr const char* kBoard = "CgkIlp7ek4cYEAIQAQ";  // the endless mode's board id

// A file that does not exist yet reads as an empty string, which lets SetUp poll for the server's
// output.
std::string Read(const fs::path& p) {
  std::stringstream s;
  s << std::ifstream(p).rdbuf();
  return s.str();
}

// Starts args[0], which must be a path as PATH is not searched, with its output in out and its
// errors in out.err. Returns -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& out) {
  std::vector<char*> argv, envp;
  // argv and envp need writable strings, hence the copies. Pointers are taken only once each
  // vector is complete, because growing it could move the strings they point to.
  std::vector<std::string> a = args, e = env;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  // The inherited variables go after the given ones, as getenv commonly returns the first entry of
  // a name.
  for (char** v = environ; *v; ++v) e.emplace_back(*v);
  for (auto& s : e) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, (out.string() + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Blocks until the process ends. Death by a signal gives 128 plus its number, as in a shell, so a
// crash with signal 11 returns 139 and cannot pass for success.
int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class TwoGames : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a value that is already set. The games inherit both through environ.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Port 0 lets the system pick a free one, so the address has to be read from the server's
    // output.
    server_ = Spawn({BOARD_BIN, "--db", (dir_.path() / "board.sqlite").string(), "--port", "0"}, {},
                    dir_.path() / "server.out");
    ASSERT_GT(server_, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (url_.empty() && std::chrono::steady_clock::now() < deadline) {
      const std::string out = Read(dir_.path() / "server.out");
      // The output may be read while half written. Waiting for a ) after the address makes sure
      // the address is complete; it is then cut at the next space.
      if (auto at = out.find("http://"); at != std::string::npos && out.find(')', at) != std::string::npos)
        url_ = out.substr(at, out.find(' ', at) - at);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(url_.empty()) << "the server did not start: " << Read(dir_.path() / "server.out.err");
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, and kill with -1 would signal every process this
    // user may signal.
    if (server_ > 0) {
      kill(server_, SIGTERM);
      EXPECT_EQ(Wait(server_), 0) << "the server stops cleanly on SIGTERM";
    }
  }

  // Plays one run to its end and returns its exit code. The name picks the data folder, so a
  // second run as Bo continues with Bo's data, while runs_ keeps the outputs apart: Bo-2.out, then
  // Bo-3.out.
  int Game(const std::string& name, std::vector<std::string> extra) {
    std::vector<std::string> args = {LEAPLING_BIN, "--headless", "--scene", "EndlessModel", "--data-dir",
                                     (dir_.path() / name).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t pid = Spawn(args, {"LEAPLING_BOARD_URL=" + url_, "LEAPLING_BOARD_NAME=" + name},
                            dir_.path() / (name + "-" + std::to_string(++runs_) + ".out"));
    return pid > 0 ? Wait(pid) : -1;
  }

  testsupport::ScratchDir dir_{"two-games"};
  pid_t server_ = -1;
  std::string url_;
  int runs_ = 0;
};

TEST_F(TwoGames, SeeEachOtherOnTheEndlessBoard) {
  // Each plays the endless run a few times (the bot falls on its fourth or fifth jump and retries).
  ASSERT_EQ(Game("Ada", {"--frames", "3000", "--seed", "3", "--autoplay", "--autoplay-miss", "4"}), 0);
  ASSERT_EQ(Game("Bo", {"--frames", "3000", "--seed", "5", "--autoplay", "--autoplay-miss", "5"}), 0);

  httplib::Client http(url_);
  auto page = http.Get((std::string("/v1/boards/") + kBoard + "/page?top=10").c_str());
  ASSERT_TRUE(page);
  const json board = json::parse(page->body);
  // Keyed by name, so a size of 2 means each player is there under a name of their own.
  std::map<std::string, std::int64_t> scores;
  for (const json& row : board["top"]) scores[row.value("name", "")] = row.value("score", -1);
  ASSERT_EQ(scores.size(), 2u) << board;
  EXPECT_GT(scores["Ada"], 0) << board;
  EXPECT_GT(scores["Bo"], 0) << board;

  // Bo comes back and opens the board screen: both players are on it, with the server's scores.
  const fs::path script = dir_.path() / "open-board.txt", dump = dir_.path() / "scene.json";
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before the game reads it.
  std::ofstream(script) << "wait 60\nclick LeaderboardButton\nwait 60\n";
  ASSERT_EQ(Game("Bo", {"--frames", "7500", "--input-script", script.string(), "--dump-scene", dump.string()}), 0);
  std::map<std::string, std::string> rows;  // name -> score text
  const json scene = json::parse(Read(dump));
  for (int i = 0; i < 10; ++i) {
    const std::string row = "LeaderboardScreen/Card/Row" + std::to_string(i);
    std::string name, score;
    bool shown = false;
    // The parts of a row may come in any order in the dump, so they are gathered first and used
    // after the loop. A row that is not active in the scene is left out, whatever its texts hold.
    for (const json& o : scene["objects"]) {
      const std::string path = o.value("path", "");
      if (path == row) shown = o.value("activeInHierarchy", false);
      if (path == row + "/Name") name = o.value("text", "");
      if (path == row + "/Score") score = o.value("text", "");
    }
    if (shown) rows[name] = score;
  }
  EXPECT_EQ(rows, (std::map<std::string, std::string>{{"Ada", std::to_string(scores["Ada"])},
                                                      {"Bo", std::to_string(scores["Bo"])}}))
      << "the board screen in Bo's game; its log:\n" << Read(dir_.path() / "Bo" / "leapling.log");
}

}  // namespace
