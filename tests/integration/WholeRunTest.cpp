// Whole runs of the game: the executable plays a first level headless with the autoplay bot, and the
// tests read what it leaves behind (the printed save, events.jsonl, the log) as a player's device would.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/ReadFile.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Enough frames to finish a first level (three jumps, then the win platform) with room to spare, and
// too few for the bot to get far into the second level its claim on the win panel starts.
constexpr const char* kFrames = "900";

struct GameRun {
  int exitCode = -1;
  std::string out;  // standard output
  json prefs = json::object();  // its last line: every saved key
};

struct Event {
  std::string name;
  json params;
  bool operator==(const Event&) const = default;
};

using testsupport::ReadFile;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) lines.push_back(l);
  return lines;
}

// Money and run score that the log's reward traces add up to: a perfect landing raises the combo and,
// on a coin platform, pays clamp(combo + 1, 2, 10); a ring landing pays 1 and ends the combo. The run
// score only ever rises within a run, so the best of a fresh save is the largest run score.
struct Earned {
  int coins = 0;      // landing coins over every run in the log part read
  int bestScore = 0;  // largest run score
  int perfect = 0;
  int ring = 0;
  int tools = 0;  // tool and oil-drum pickups
  int oils = 0;
};
Earned EarnedFromLog(const std::vector<std::string>& lines) {
  Earned e;
  int combo = 0, score = 0;
  for (const std::string& l : lines) {
    if (l.find("loading scene") != std::string::npos) {
      combo = 0;
      score = 0;
    } else if (l.find("奖励类型") != std::string::npos) {
      ++combo;
      ++e.perfect;
    } else if (l.find("奖励了金币") != std::string::npos) {
      const int n = std::clamp(combo + 1, 2, 10);
      e.coins += n;
      score += n;
    } else if (l.find("奖励了螺母") != std::string::npos) {
      ++e.tools;
    } else if (l.find("奖励了汽油") != std::string::npos) {
      ++e.oils;
    } else if (l.find("外圈，单独生成金币") != std::string::npos) {
      combo = 0;
      ++e.ring;
      ++e.coins;
      ++score;
    }
    e.bestScore = std::max(e.bestScore, score);
  }
  return e;
}

class WholeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string tmpl = (fs::temp_directory_path() / "leapling-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // A data folder of its own under this test's temporary folder.
  fs::path Folder(const std::string& name) { return root_ / name; }

  // Runs the game headless on `dir`; stdout and stderr go to files beside it.
  GameRun Play(const fs::path& dir, std::vector<std::string> extra = {"--autoplay"}, const std::string& frames = kFrames,
               const std::string& seed = "3", const std::string& scene = "Sci-Fi City") {
    std::vector<std::string> args = {LEAPLING_BIN, "--headless", "--scene", scene, "--frames", frames,
                                     "--seed",      seed,         "--data-dir", dir.string(), "--print-prefs"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string outPath = (root_ / ("out-" + std::to_string(++runs_))).string();
    const std::string errPath = outPath + ".err";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);

    GameRun r;
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << LEAPLING_BIN << ": " << std::strerror(spawned);
      return r;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadFile(outPath);
    const std::vector<std::string> lines = Lines(r.out);
    if (!lines.empty()) r.prefs = json::parse(lines.back(), nullptr, false);
    if (!r.prefs.is_object()) {
      ADD_FAILURE() << "the last line of standard output is not a JSON object:\n" << r.out;
      r.prefs = json::object();
    }
    if (r.exitCode != 0) ADD_FAILURE() << "exit " << r.exitCode << "; stderr:\n" << ReadFile(errPath);
    return r;
  }

  static std::vector<Event> Events(const fs::path& dir) {
    std::vector<Event> events;
    for (const std::string& l : Lines(ReadFile(dir / "events.jsonl"))) {
      json j = json::parse(l, nullptr, false);
      EXPECT_TRUE(j.is_object() && j.contains("event") && j.contains("params") && j.contains("time")) << l;
      if (j.is_object()) events.push_back({j.value("event", ""), j.value("params", json::object())});
    }
    return events;
  }

  static int CountOf(const std::vector<Event>& events, const std::string& name) {
    return int(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.name == name; }));
  }

  static std::vector<std::string> LogLines(const fs::path& dir) { return Lines(ReadFile(dir / "leapling.log")); }

  // The log lines of the last start of the game on this folder (the log file is appended to).
  static std::vector<std::string> LastSessionLog(const fs::path& dir) {
    std::vector<std::string> lines = LogLines(dir);
    auto it = std::find_if(lines.rbegin(), lines.rend(),
                           [](const std::string& l) { return l.find("Leapling starting") != std::string::npos; });
    if (it == lines.rend()) return lines;
    return {std::prev(it.base()), lines.end()};
  }

  static std::vector<std::string> BotJumps(const fs::path& dir) {
    std::vector<std::string> jumps;
    for (const std::string& l : LogLines(dir))
      if (l.find("autoplay: jump") != std::string::npos) jumps.push_back(l);
    return jumps;
  }

  fs::path root_;
  int runs_ = 0;
};

TEST_F(WholeRun, BotWinsTheFirstLevelAndTheSaveHoldsEveryCoin) {
  const fs::path dir = Folder("a");
  const GameRun r = Play(dir);
  ASSERT_EQ(r.exitCode, 0);

  const std::vector<Event> events = Events(dir);
  EXPECT_EQ(CountOf(events, "Win"), 1);
  EXPECT_EQ(CountOf(events, "Fail"), 0);
  for (const Event& e : events) {
    if (e.name == "Win") {
      EXPECT_EQ(e.params, json({{"Win", "0"}})) << "a fresh save has no stars yet";
    }
  }

  const Earned earned = EarnedFromLog(LogLines(dir));
  // The bot aims at the centre: a run without one perfect landing means the judgement or the bot broke.
  EXPECT_GE(earned.perfect, 1);
  EXPECT_EQ(r.prefs.value("Money", -1), 200 + earned.coins) << r.prefs.dump();
  EXPECT_EQ(r.prefs.value("Best", 0), earned.bestScore) << r.prefs.dump();
  EXPECT_GE(earned.bestScore, 2) << "the first perfect landing pays 2";
}

TEST_F(WholeRun, SameSeedPlaysTheSameRun) {
  const fs::path a = Folder("a"), b = Folder("b");
  const GameRun first = Play(a), second = Play(b);
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(second.exitCode, 0);
  EXPECT_EQ(first.prefs, second.prefs);
  EXPECT_EQ(Events(a), Events(b));
  const std::vector<std::string> jumps = BotJumps(a);
  EXPECT_FALSE(jumps.empty());
  EXPECT_EQ(jumps, BotJumps(b)) << "the bot's aim and hold times differ between identical runs";
}

TEST_F(WholeRun, ShortSecondJumpFailsAtHalfProgress) {
  const fs::path dir = Folder("miss");
  const GameRun r = Play(dir, {"--autoplay-miss", "2"});
  ASSERT_EQ(r.exitCode, 0);
  const std::vector<Event> events = Events(dir);
  ASSERT_EQ(CountOf(events, "Fail"), 1);
  EXPECT_EQ(CountOf(events, "Win"), 0);
  for (const Event& e : events) {
    if (e.name == "Fail") {
      EXPECT_EQ(e.params, json({{"Fail", "50"}}));
    }
  }
  // Only the first landing paid; the win platform's 200 coins never came.
  EXPECT_EQ(r.prefs.value("Money", 0), EarnedFromLog(LogLines(dir)).coins) << r.prefs.dump();
  EXPECT_LT(r.prefs.value("Money", 0), 200);
}

TEST_F(WholeRun, AJumpThatEndsOnARimCountsAndFalls) {
  // On seed 1 this hold comes down with the character's centre just past the first platform's edge,
  // its capsule resting on the rim: the landing counts, then the ragdoll falls to the fail area.
  const fs::path dir = Folder("rim");
  fs::create_directories(dir);
  const fs::path script = root_ / "rim-script";
  std::ofstream(script) << "wait 2\nhold 270 600 1.14\nwait 10\n";
  const GameRun r = Play(dir, {"--seed", "1", "--input-script", script.string()});
  ASSERT_EQ(r.exitCode, 0);
  const std::vector<Event> events = Events(dir);
  ASSERT_EQ(CountOf(events, "Fail"), 1) << "the run must end, not hang on the rim";
  // Other events (the ad controller's requests) come too; the fail is the one that counts here.
  const auto fail = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.name == "Fail"; });
  ASSERT_NE(fail, events.end());
  EXPECT_EQ(fail->params, json({{"Fail", "50"}})) << "with the rim landing counted";
}

TEST_F(WholeRun, SecondRunOnTheSameSaveAddsToTheFirst) {
  const fs::path dir = Folder("kept");
  const GameRun first = Play(dir);
  const GameRun second = Play(dir);
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(second.exitCode, 0);
  const int money1 = first.prefs.value("Money", 0), money2 = second.prefs.value("Money", 0);
  EXPECT_GT(money2, money1) << "the save lost the first run's coins";
  const Earned earned2 = EarnedFromLog(LastSessionLog(dir));
  const int won2 = CountOf(Events(dir), "Win") - 1;
  EXPECT_EQ(money2, money1 + earned2.coins + 200 * won2);
  EXPECT_GE(second.prefs.value("Best", 0), first.prefs.value("Best", 0));
}

// The bot claims three won levels and quits: three stars and wins, the landings' coins and three win
// platforms' 200 each in the balance, and every pickup of the three runs cashed in.
TEST_F(WholeRun, ThreeClaimedLevelsPayTheirCoinsAndPickups) {
  const fs::path dir = Folder("three");
  const GameRun r = Play(dir, {"--autoplay", "--autoplay-levels", "3"}, "40000", "5");
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.prefs.value("HaveStar", 0), 3) << r.prefs.dump();
  EXPECT_EQ(r.prefs.value("WinCount", 0), 3);
  const std::vector<Event> events = Events(dir);
  EXPECT_EQ(CountOf(events, "Win"), 3);
  EXPECT_EQ(CountOf(events, "Fail"), 0);
  const Earned earned = EarnedFromLog(LogLines(dir));
  EXPECT_EQ(r.prefs.value("Money", -1), 3 * 200 + earned.coins);
  EXPECT_EQ(r.prefs.value("Tool", 0), earned.tools);
  EXPECT_EQ(r.prefs.value("OllDrum", 0), earned.oils);
  const std::vector<std::string> log = LogLines(dir);
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("autoplay: pressing ClaimButton") != std::string::npos; }),
            3);
}

// Every theme map is a whole run scene: it builds without a failing part, the bot wins its first level
// there, and the save holds the win's coins.
TEST_F(WholeRun, EveryThemeMapPlaysALevelAndWins) {
  for (const char* scene : {"WinterFall Town", "Western", "Pirate Island"}) {
    SCOPED_TRACE(scene);
    const fs::path dir = Folder(scene);
    const GameRun r = Play(dir, {"--autoplay"}, kFrames, "3", scene);
    ASSERT_EQ(r.exitCode, 0);
    const std::vector<std::string> log = LogLines(dir);
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& l) {
      return l.find("failed") != std::string::npos;
    })) << "a part of the scene failed";
    const std::vector<Event> events = Events(dir);
    EXPECT_EQ(CountOf(events, "Win"), 1);
    EXPECT_EQ(CountOf(events, "Fail"), 0);
    EXPECT_EQ(r.prefs.value("Money", -1), 200 + EarnedFromLog(log).coins) << r.prefs.dump();
  }
}

// Whatever the distances of a seed, the missed jump falls between the platforms (it once landed back on
// the platform it left on some seeds); the bot retries, and the run's second miss comes after the frames.
TEST_F(WholeRun, MissedJumpFallsIntoTheGapOnEverySeed) {
  for (int seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    const fs::path dir = Folder("gap-" + std::to_string(seed));
    const GameRun r = Play(dir, {"--autoplay", "--autoplay-miss", "2"}, "600", std::to_string(seed));
    ASSERT_EQ(r.exitCode, 0);
    const std::vector<Event> events = Events(dir);
    EXPECT_EQ(CountOf(events, "Fail"), 1);
    EXPECT_EQ(CountOf(events, "Win"), 0);
  }
}

// With the video ways the bot continues a fall: the reloaded run starts from the progress it fell at.
TEST_F(WholeRun, ContinuingByVideoCarriesTheFailedRunOn) {
  const fs::path dir = Folder("video");
  const GameRun r = Play(dir, {"--autoplay", "--autoplay-video", "--autoplay-miss", "2"}, "3000", "3");
  ASSERT_EQ(r.exitCode, 0);
  const std::vector<std::string> log = LogLines(dir);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("autoplay: pressing ContinueButton") != std::string::npos; }));
  std::vector<std::pair<std::string, std::string>> ends;  // falls and wins, in order
  for (const Event& e : Events(dir))
    if (e.name == "Fail" || e.name == "Win") ends.emplace_back(e.name, e.params.value(e.name, ""));
  // The first fall at 50 (one landing of 50); after the 15 s video the continued run starts from 50, so its
  // next landing reaches 100 and the win platform: a win, and no fall reported behind it.
  ASSERT_GE(ends.size(), 2u);
  EXPECT_EQ(ends[0], std::make_pair(std::string("Fail"), std::string("50")));
  EXPECT_EQ(ends[1].first, "Win") << "the continued run did not start from 50";
}

// The endless scene plays the same run without ever moving the progress on, and ends on the game-over panel.
TEST_F(WholeRun, EndlessRunNeverProgresses) {
  const fs::path dir = Folder("endless");
  const GameRun r = Play(dir, {"--autoplay", "--autoplay-miss", "4"}, "1500", "3", "EndlessModel");
  ASSERT_EQ(r.exitCode, 0);
  const std::vector<Event> events = Events(dir);
  EXPECT_EQ(CountOf(events, "Win"), 0);
  ASSERT_EQ(CountOf(events, "Fail"), 1);
  for (const Event& e : events)
    if (e.name == "Fail") {
      EXPECT_EQ(e.params, json({{"Fail", "0"}})) << "three landings, no progress";
    }
  const std::vector<std::string> log = LogLines(dir);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("autoplay: pressing RetryButton") != std::string::npos; }));
}

TEST_F(WholeRun, CorruptSaveIsKeptAsideAndTheGameStartsAfresh) {
  const fs::path dir = Folder("corrupt");
  fs::create_directories(dir);
  {
    std::mt19937 gen(7);
    std::ofstream bad(dir / "save.db", std::ios::binary);
    for (int i = 0; i < 4096; ++i) bad.put(char(gen() & 0xFF));
  }
  const std::string badBytes = ReadFile(dir / "save.db");

  const GameRun r = Play(dir);
  ASSERT_EQ(r.exitCode, 0);
  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("save.db.corrupt-", 0) == 0) aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(aside[0]), badBytes) << "the bad save must be kept as it was";
  // Started from defaults and played on: the run's coins are in the new save.
  EXPECT_EQ(r.prefs.value("Money", -1), 200 + EarnedFromLog(LogLines(dir)).coins) << r.prefs.dump();
  const std::vector<std::string> log = LogLines(dir);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("save.db.corrupt-") != std::string::npos; }))
      << "the move aside must be logged";
}

}  // namespace

// The space bar, the Enter key, a gamepad's South button and the mouse are the same finger: the same hold
// makes the same jump, wherever the mouse rests.
TEST_F(WholeRun, KeyPadAndMouseHoldsMakeTheSameJump) {
  auto playerAfter = [&](const std::string& press) {
    const fs::path dir = Folder("press-" + std::to_string(runs_));
    const fs::path script = root_ / ("script-" + std::to_string(runs_) + ".txt");
    const fs::path dump = root_ / ("dump-" + std::to_string(runs_) + ".json");
    std::ofstream(script) << "wait 1\n" << press << "\n";
    Play(dir, {"--input-script", script.string(), "--dump-scene", dump.string()});
    json scene = json::parse(ReadFile(dump), nullptr, false);
    for (const json& o : scene.value("objects", json::array()))
      if (o.value("path", "") == "Player") return o["position"];
    ADD_FAILURE() << "no Player in the dump of: " << press;
    return json();
  };
  const json still = playerAfter("wait 0.7");
  const json byMouse = playerAfter("hold 270 600 0.7");
  EXPECT_NE(byMouse, still) << "the hold made no jump";
  for (const char* press : {"key space 0.7", "key enter 0.7", "pad a 0.7"}) EXPECT_EQ(playerAfter(press), byMouse) << press;
}

namespace {
TEST_F(WholeRun, FromTheLaunchTheBotWatchesTheIntroPassesTheMenuWinsAndComesHome) {
  const fs::path dir = Folder("launch");
  const GameRun r = Play(dir, {"--autoplay", "--autoplay-levels", "1"}, "6000", "3", "StartBlack");
  ASSERT_EQ(r.exitCode, 0);
  std::vector<std::string> scenes;
  bool quitInMenu = false;
  for (const std::string& l : LastSessionLog(dir)) {
    if (auto at = l.find("loading scene \""); at != std::string::npos) scenes.push_back(l.substr(at + 15, l.find('"', at + 15) - at - 15));
    if (l.find("back in the start menu, quitting") != std::string::npos) quitInMenu = true;
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"StartBlack", "Movie", "StartMenu", "Sci-Fi City", "StartBlack", "StartMenu"}));
  EXPECT_TRUE(quitInMenu);
  const std::vector<Event> events = Events(dir);
  EXPECT_EQ(CountOf(events, "PlayMovie"), 1) << "the intro played to its end once";
  EXPECT_EQ(CountOf(events, "Play"), 1);
  EXPECT_EQ(CountOf(events, "Win"), 1);
  EXPECT_EQ(r.prefs.value("PlayMovie", 0), 1);
  EXPECT_EQ(r.prefs.value("HaveStar", 0), 1) << "the level was left with its home button";
  EXPECT_EQ(r.prefs.value("WinCount", 0), 1);
  const Earned earned = EarnedFromLog(LogLines(dir));
  EXPECT_EQ(r.prefs.value("Money", -1), 200 + earned.coins) << r.prefs.dump();
}
}  // namespace
