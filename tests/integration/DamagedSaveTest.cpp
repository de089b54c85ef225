// The game started on saves that cannot be used as they are: it must start (never block), play, say in one
// line why the save is read-only or in memory, show the notice while writes fail, and name at exit the keys
// whose changes are lost.
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/ReadFile.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;

struct Outcome {
  int exitCode = -1;
  std::string err;        // standard error: the log, which a read-only folder cannot take as a file
  nlohmann::json prefs;  // the printed save, as the session ended
};

// Runs one headless level on dir, as a user that file permissions bind (root ignores them), with a time
// limit: a start-up that blocks fails instead of hanging the suite. The session ends with the win panel up,
// before the bot claims, so every session on a save plays the same first level.
Outcome Play(const fs::path& dir, const fs::path& scratch, const char* scene = "Sci-Fi City") {
  const std::string out = (scratch / "out").string(), err = (scratch / "err").string();
  pid_t pid = fork();
  if (pid == 0) {
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(o, 1);
    dup2(e, 2);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    execl(LEAPLING_BIN, LEAPLING_BIN, "--headless", "--scene", scene, "--frames", "720", "--seed", "3",
          "--autoplay", "--data-dir", dir.c_str(), "--print-prefs", static_cast<char*>(nullptr));
    _exit(91);
  }
  Outcome r;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the game did not finish within a minute (blocked at start-up?)";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.err = ReadFile(err);
  std::string text = ReadFile(out);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  r.prefs = nlohmann::json::parse(text.substr(text.rfind('\n') + 1), nullptr, false);
  return r;
}

void Sql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A data folder that the game's user may write.
void Folder(const fs::path& dir) {
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::all);
}

// A save of this game holding 205 coins, made by a first session.
void MakeSave(const fs::path& dir, const fs::path& scratch) {
  Folder(dir);
  const Outcome first = Play(dir, scratch);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(first.prefs.value("Money", -1), 205) << "the reference level pays 205 coins";
}

class DamagedSave : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "leapling-damaged-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    fs::permissions(root_, fs::perms::all);
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root_, ec))
      if (!e.is_symlink()) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  fs::path root_;
};

TEST_F(DamagedSave, GameStartsOnEachAndSaysWhy) {
  const fs::perms roDir = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& scratch)> make;
    const char* line;    // of the log at opening
    const char* notice;  // the reason the notice gives, or nullptr when the session saves
    int money;           // the coins at the end of the session
  } const cases[] = {
      {"a directory", [](auto& d, auto&) { Folder(d); fs::create_directories(d / "save.db"); },
       "is a directory, not a save file; moved it to", nullptr, 205},
      {"a named pipe", [](auto& d, auto&) { Folder(d); ASSERT_EQ(mkfifo((d / "save.db").c_str(), 0666), 0); },
       "is a named pipe, not a save file; moved it to", nullptr, 205},
      {"a dangling link", [](auto& d, auto&) { Folder(d); fs::create_symlink("nowhere.db", d / "save.db"); },
       "is a dangling symbolic link, not a save file; moved it to", nullptr, 205},
      {"a read-only save file",
       [](auto& d, auto& s) { MakeSave(d, s); fs::permissions(d / "save.db", fs::perms::owner_read | fs::perms::others_read); },
       "can be read but not written (the save file is read-only)", "the save file is read-only", 410},
      {"a read-only folder", [roDir](auto& d, auto& s) { MakeSave(d, s); fs::permissions(d, roDir); },
       "can be read but not written (the save folder is read-only)", "the save folder is read-only", 410},
      {"money as text, best as a number beyond 32 bits",
       [](auto& d, auto& s) {
         MakeSave(d, s);
         Sql(d / "save.db", "UPDATE kv SET value='205' WHERE key='Money'; UPDATE kv SET value=1099511627776 WHERE key='Best'");
       },
       "\"Best\" cannot be read as a 32-bit integer: it holds 1099511627776", nullptr, 410},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = root_ / c.name, scratch = root_;
    c.make(dir, scratch);
    const Outcome r = Play(dir, scratch);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("disk I/O error"), std::string::npos) << r.err;
    EXPECT_EQ(r.prefs.value("Money", -1), c.money) << r.prefs.dump();
    const std::string shown = std::string("save notice shown: \"Progress cannot be saved: ") + (c.notice ? c.notice : "");
    EXPECT_EQ(r.err.find(shown) != std::string::npos, c.notice != nullptr) << r.err;
    if (c.notice) {
      EXPECT_NE(r.err.find("lost changes of 1 key: \"Money\""), std::string::npos) << r.err;
    }
  }
}

TEST_F(DamagedSave, SaveHeldByAnotherProcessRunsInMemoryWithTheNotice) {
  const fs::path dir = root_ / "held";
  MakeSave(dir, root_);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "save.db").c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // From the start menu, so that the notice has a scene load to live through (the bot presses start).
  const Outcome r = Play(dir, root_, "StartMenu");
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("is in use by another process"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("save notice shown: \"Progress cannot be saved: another copy of the game is using the save\""),
            std::string::npos)
      << r.err;
  // The menu's endless lock starts at its first sight.
  EXPECT_NE(r.err.find("lost changes of 3 keys: \"Best\", \"LastSignTIme\", \"Money\""), std::string::npos) << r.err;
  // One notice, kept across the load: a second one would say it again.
  const size_t shown = r.err.find("save notice shown");
  EXPECT_EQ(r.err.find("save notice shown", shown + 1), std::string::npos) << r.err;
  EXPECT_GT(r.err.find("loading scene \"Sci-Fi City\""), shown) << r.err;
}

}  // namespace
