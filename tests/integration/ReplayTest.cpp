// Determinism of the real executable: a recorded play replays to the same state, events and save; runs
// of the same seed and input agree headless and in an offscreen window; a bad recording is refused.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/ReadFile.h"

// POSIX leaves this declaration to the program. Play passes it to the child, which so inherits the
// SDL settings made in SetUp.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;

// What a run leaves behind. A run that never started keeps -1 and empty strings, and a missing
// output line leaves its field empty, so a test should rule out an empty hash before comparing
// two.
struct Outcome {
  int exitCode = -1;
  std::string hash;    // the state-hash line
  std::string prefs;   // the printed save
  std::string err;
};

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a value that the environment already has.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // mkdtemp replaces the X characters in place, so it needs a writable string, and root_ can be
    // set only afterwards.
    std::string tmpl = (fs::temp_directory_path() / "leapling-replay-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    // A person's play: a mouse jump, a key jump, a jump held too short, then the fail panel.
    std::ofstream(root_ / "play.txt") << "wait 1\nhold 270 600 1.25\nwait 3\nkey space 1.15\nwait 3\nhold 270 600 0.4\nwait 4\n";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Runs the game to its end, with its data in root_/name and its output beside that folder. A new
  // name therefore starts without a save, while a repeated name reuses the folder and overwrites
  // the output files.
  Outcome Play(const std::string& name, std::vector<std::string> extra) {
    std::vector<std::string> args = {LEAPLING_BIN, "--data-dir", (root_ / name).string(), "--state-hash", "--print-prefs"};
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers refer into the strings of args, so args must not change until the spawn is
    // done. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (root_ / (name + ".out")).string(), err = (root_ / (name + ".err")).string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Outcome r;
    const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The comma returns r after recording the failure. ADD_FAILURE is used because a fatal
    // assertion works only in a function that returns void.
    if (spawned != 0) return ADD_FAILURE() << "cannot start " << LEAPLING_BIN, r;
    int status = 0;
    waitpid(pid, &status, 0);
    // A killed game is reported as a shell does it: signal 9 gives 128 + 9 = 137.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = ReadFile(err);
    std::istringstream in(ReadFile(out));
    // Other output is skipped, and if several lines match, the last one wins.
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("state-hash ", 0) == 0) r.hash = l;
      if (!l.empty() && l[0] == '{') r.prefs = l;
    }
    return r;
  }

  // events.jsonl without the wall-clock time of each line.
  std::vector<nlohmann::json> Events(const std::string& name) {
    std::vector<nlohmann::json> events;
    std::istringstream in(ReadFile(root_ / name / "events.jsonl"));
    for (std::string l; std::getline(in, l);) {
      // With exceptions off, a line that does not parse becomes a discarded value. It is still
      // added, so the list has one entry for each line.
      nlohmann::json j = nlohmann::json::parse(l, nullptr, false);
      if (j.is_object()) j.erase("time");
      events.push_back(j);
    }
    return events;
  }

  fs::path root_;
};

TEST_F(Replay, RecordedPlayReplaysToTheSameStateEventsAndSave) {
  const std::string rec = (root_ / "play.rec").string(), script = (root_ / "play.txt").string();
  const Outcome played = Play("played", {"--headless", "--scene", "Sci-Fi City", "--seed", "11", "--frames", "900",
                                     "--input-script", script, "--record", rec});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const std::string text = ReadFile(rec);
  EXPECT_EQ(text.rfind("leapling-input 1\n", 0), 0u) << text;
  // For 900 frames this allows about two bytes a frame, so a file with a line for each frame would
  // fail.
  EXPECT_LT(text.size(), 2000u) << "a recording keeps the events only";
  // The replay takes seed, scene and length from the recording.
  const Outcome replayed = Play("replayed", {"--headless", "--replay", rec});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  // Two empty hashes would compare equal, so the first must be known to exist.
  EXPECT_FALSE(played.hash.empty());
  EXPECT_EQ(replayed.hash, played.hash);
  EXPECT_EQ(replayed.prefs, played.prefs);
  EXPECT_NE(played.prefs.find("\"Money\""), std::string::npos) << "the play earned nothing: " << played.prefs;
  EXPECT_EQ(Events("replayed"), Events("played"));
  EXPECT_GE(Events("played").size(), 3u);

  // A second play of another seed ends elsewhere: the hash sees the difference.
  const Outcome other = Play("other", {"--headless", "--scene", "Sci-Fi City", "--seed", "12", "--frames", "900",
                                   "--input-script", script});
  EXPECT_NE(other.hash, played.hash);
}

TEST_F(Replay, HeadlessAndAnOffscreenWindowAgreeBitForBit) {
  const std::string script = (root_ / "play.txt").string();
  // Both runs share these arguments and differ only in --headless. The step and size are pinned so
  // that neither can differ between them; 150 frames of this step make 2.5 s.
  const std::vector<std::string> same = {"--scene", "Sci-Fi City", "--seed", "5", "--frames", "150", "--input-script",
                                         script, "--fixed-dt", "0.0166666675", "--size", "540x960"};
  std::vector<std::string> headless = same;
  headless.push_back("--headless");
  const Outcome a = Play("headless", headless), b = Play("window", same);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  EXPECT_FALSE(a.hash.empty());
  EXPECT_EQ(a.hash, b.hash);
}

TEST_F(Replay, DamagedOrForeignRecordingIsRefusedWithStatusTwo) {
  struct Case {
    const char* text;
    const char* message;
  } const cases[] = {
      {"wait 1\nhold 270 600 1\n", "not a Leapling input recording"},
      {"leapling-input 9\n", "version '9' is not supported"},
      {"leapling-input 1\nseed 1\nscene Sci-Fi City\nsize 540 960\ndt 0.0166666675\nframes 10\n3 down 0 0 1\n",
       "7: expected 'FRAME KIND BUTTON FINGER X Y'"},
  };
  const fs::path good = root_ / "good.rec";
  // This recording has a complete header and no events, which leaves the extra --seed as the
  // reason for the refusal.
  std::ofstream(good) << "leapling-input 1\nseed 1\nscene Sci-Fi City\nsize 540 960\ndt 0.0166666675\nframes 10\n";
  // What the recording decides cannot be asked for a second time on the command line.
  const Outcome twice = Play("twice", {"--headless", "--replay", good.string(), "--seed", "2"});
  EXPECT_EQ(twice.exitCode, 2);
  EXPECT_NE(twice.err.find("--replay takes its seed, scene"), std::string::npos) << twice.err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fs::path file = root_ / "bad.rec";
    // Each round overwrites the same file, and the stream is closed before the game opens it.
    std::ofstream(file) << c.text;
    const Outcome r = Play("bad", {"--headless", "--replay", file.string()});
    // Status and message are checked together, so an exit for another reason does not pass as a
    // refusal.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("refused: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
