/*
 * Checks the key-value save store against real SQLite files in a throwaway folder, from plain
 * reads and writes to damaged files, full disks and killed processes. A typical test opens a store
 * in an inner block, lets the closing brace shut it, then opens the same path again, so that the
 * second store answers from disk alone. What would disturb the test process, such as a file size
 * limit, a kill or a change of user, happens in a forked child that reports through its exit code
 * or a pipe. A child opens its own store after the fork, because an SQLite connection must not be
 * carried across one. Log lines are part of what is checked, so captures are cleared before a step
 * whose own lines matter.
 */
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"

namespace fs = std::filesystem;
using eng::KeyValueStore;

namespace {

// A file that cannot be opened reads as an empty string, not as an error. Binary mode and the
// iterator pair keep NUL bytes, so two results can be compared byte for byte.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The length comes from the string and not from a terminator, so
// 8192 zero bytes are written as 8192 bytes.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Anything at p, a dangling link included.
bool Exists(const std::string& p) {
  // lstat looks at the link itself. stat would follow it and fail once the target is gone.
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Goes to SQLite directly, past the store, to plant schemas and values the store would not write
// itself. sqlite3_open creates a missing file, so a save can be built from nothing. A failed
// ASSERT returns from this helper only, not from the test that called it.
void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Runs body in a forked child and answers its exit code (0: every check held; otherwise the failed check).
int RunInChild(const std::function<int()>& body) {
  pid_t pid = fork();
  // _exit leaves without running the exit handlers or flushing the stream buffers inherited from
  // the test process, which would otherwise act twice. Stores declared inside body are already
  // closed, since body has returned by then.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal answers 100 plus its number, such as 109 for SIGKILL (9), which
  // stays clear of the small codes the bodies return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Runs body in a forked child as a user that file permissions bind (root ignores them), and answers what the
// child found wrong ("" when every check held). An alarm turns a blocked open into a failure, not a hang.
std::string AsPlainUser(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    alarm(20);
    std::string result;
    // The order matters: groups first, then the group id, then the user id. Once setuid has given
    // up root, the process may no longer change its groups. When the tests don't run as root, the
    // first condition is false and body runs as the current user.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      result = "cannot leave root";
    else
      result = body();
    if (write(fds[1], result.data(), result.size()) < 0) _exit(2);
    _exit(0);
  }
  // The parent must drop its own write end, or the read loop below would never see the end of the
  // pipe.
  close(fds[1]);
  std::string out;
  char buf[512];
  // Reads to the end before waiting for the child. The other way round, a message larger than the
  // pipe's buffer would leave the child stuck in write and the parent stuck in waitpid.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // SIGALRM is left at its default action, so a child still running after 20 seconds dies here
  // with signal 14. The added text makes the answer non-empty, which the caller takes as a
  // failure.
  if (WIFSIGNALED(status)) out += fmt::format("child killed by signal {} (blocked?)", WTERMSIG(status));
  return out;
}

// Gives a test its own empty folder and the path of a save in it that does not exist yet. Nothing
// is opened here: when and in which process the store opens is part of what the tests check.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/leapling-store-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/save.db";
  }
  void TearDown() override {
    std::error_code ec;
    // Tests leave read-only files and folders behind, and an ordinary user can't delete entries
    // from a folder without write permission. Permissions are therefore opened up before
    // remove_all. Errors go to ec and are ignored, as a missing folder is no reason to fail a
    // test.
    fs::permissions(dir_, fs::perms::all, fs::perm_options::add, ec);
    // An entry is made accessible in the loop body before the iterator steps down into it. Links
    // are skipped because fs::permissions follows them and would change the target, or fail on a
    // dangling one.
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
      if (!e.is_symlink()) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // Every file in the folder but the live save and its log and index.
  std::vector<std::string> AsideFiles() const {
    // Whatever else lies in the folder counts, so a test that puts its own files there can't use
    // this to count saves moved aside. The order is that of the directory, which is unspecified.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::string name = e.path().filename().string();
      if (name != "save.db" && name != "save.db-wal" && name != "save.db-shm") out.push_back(e.path().string());
    }
    return out;
  }

  std::string dir_, path_;
};

// Reading with a default must not store that default. Had GetInt("Money", -7) written -7, the
// reopened store would list an entry.
TEST_F(StoreTest, ReadsAnswerDefaultsAndCreateNothing) {
  {
    KeyValueStore store(path_);
    EXPECT_FALSE(store.InMemory());
    EXPECT_EQ(store.GetInt("Money", 0), 0);
    EXPECT_EQ(store.GetInt("Money", -7), -7);
    EXPECT_EQ(store.GetString("CurrentDance", "Swing"), "Swing");
    EXPECT_EQ(store.GetString("LastSignTIme"), "");
    EXPECT_FALSE(store.HasKey("Money"));
    EXPECT_TRUE(store.Entries().empty());
  }
  KeyValueStore reopened(path_);
  EXPECT_TRUE(reopened.Entries().empty());
  EXPECT_TRUE(reopened.AsidePath().empty());
}

TEST_F(StoreTest, ValuesRoundTripAcrossReopenAndKindsDoNotMix) {
  const std::string utf8 = "Caf\xC3\xA9 \xE2\x98\x83";
  // The explicit length keeps all three bytes; built from the literal alone, the string would end
  // after "a".
  const std::string withNul("a\0b", 3);
  {
    KeyValueStore store(path_);
    store.SetInt("Max", INT32_MAX);
    store.SetInt("Min", INT32_MIN);
    store.SetString("Text", utf8);
    store.SetString("Nul", withNul);
    store.SetString("Empty", "");
    store.SetString("Number", "12");
    store.SetInt("LastSignTIme", 5);  // differs from "LastSignTime" only by case
    store.SetString("Swapped", "first a string");
    store.SetInt("Swapped", 3);
  }
  KeyValueStore store(path_);
  EXPECT_EQ(store.GetInt("Max", 0), INT32_MAX);
  EXPECT_EQ(store.GetInt("Min", 0), INT32_MIN);
  EXPECT_EQ(store.GetString("Text"), utf8);
  EXPECT_EQ(store.GetString("Nul"), withNul);
  // A stored empty string is a value, not an absent key.
  EXPECT_TRUE(store.HasKey("Empty"));
  EXPECT_EQ(store.GetString("Empty", "def"), "");

  struct Case {
    const char* key;
    int32_t intRead;
    std::string stringRead;
  } const cases[] = {
      {"Number", 12, "12"},       // integer text reads as its number too (a save edited by hand)
      {"Max", INT32_MAX, "def"},  // an integer read as text answers the default
      {"LastSignTIme", 5, "def"},
      {"LastSignTime", -1, "def"},
      {"Swapped", 3, "def"},      // the last write decides the kind
  };
  // The -1 and "def" defaults are values none of these keys was given, so a default in the answer
  // can't be mistaken for stored data. "LastSignTime" was never written and answers both defaults,
  // which shows that keys are compared with case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.GetInt(c.key, -1), c.intRead);
    EXPECT_EQ(store.GetString(c.key, "def"), c.stringRead);
  }
}

TEST_F(StoreTest, DeleteHasAndEntriesInKeyOrder) {
  KeyValueStore store(path_);
  store.SetString("b", "two");
  store.SetInt("a", 1);
  store.SetInt("B", 3);
  store.SetInt("gone", 4);
  store.DeleteKey("gone");
  // Deleting a key that is not there has to pass quietly and leave the others as they are.
  store.DeleteKey("never-there");
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_EQ(store.GetInt("gone", 9), 9);
  EXPECT_TRUE(store.HasKey("b"));

  auto entries = store.Entries();
  ASSERT_EQ(entries.size(), 3u);
  // 'B' is 0x42, 'a' 0x61 and 'b' 0x62, so the order is B, a, b, whatever the order of the writes.
  // An order that ignored case would put "a" first.
  EXPECT_EQ(entries[0].key, "B");  // byte order: capitals first
  EXPECT_TRUE(entries[0].isInt);
  EXPECT_EQ(entries[0].intValue, 3);
  EXPECT_EQ(entries[1].key, "a");
  EXPECT_EQ(entries[2].key, "b");
  EXPECT_FALSE(entries[2].isInt);
  EXPECT_EQ(entries[2].stringValue, "two");

  store.DeleteAll();
  EXPECT_TRUE(store.Entries().empty());
  // DeleteAll empties the store but leaves it usable: the next write needs no reopening.
  store.SetInt("a", 2);
  EXPECT_EQ(store.GetInt("a", 0), 2);
}

// Prefs is a static front that forwards to the store handed to Use, or to an in-memory one after
// Use(nullptr). The fallback keeps its values while another store is in use, which is why Money
// reads 5, then 0, then 5 again.
TEST_F(StoreTest, PrefsReachesTheStoreInUseOrAnInMemoryOne) {
  eng::Prefs::Use(nullptr);
  EXPECT_TRUE(eng::Prefs::Store().InMemory());
  eng::Prefs::SetInt("Money", 5);
  EXPECT_EQ(eng::Prefs::GetInt("Money", 0), 5);

  KeyValueStore store(path_);
  eng::Prefs::Use(&store);
  EXPECT_EQ(eng::Prefs::GetInt("Money", 0), 0);  // the fallback's values stay with the fallback
  eng::Prefs::SetString("CurrentScene", "Western");
  eng::Prefs::SetInt("SignNumber", 7);
  eng::Prefs::DeleteKey("SignNumber");
  EXPECT_EQ(store.GetString("CurrentScene"), "Western");
  EXPECT_FALSE(store.HasKey("SignNumber"));
  EXPECT_FALSE(eng::Prefs::HasKey("SignNumber"));
  EXPECT_EQ(eng::Prefs::GetString("Nothing"), "");
  // Must come before the end of the test, where store is destroyed while Prefs could still be
  // pointed at it.
  eng::Prefs::Use(nullptr);
  EXPECT_EQ(eng::Prefs::GetInt("Money", 0), 5);
  // The fallback is not tied to this test's store, so the Money value left in it is cleared by
  // hand.
  eng::Prefs::DeleteAll();
}

// The child sends a number through the pipe only after the write of that key has returned. The
// parent kills it in mid-run and then demands from the save each key up to the last number
// received. A write that was under way when the kill came was never announced, so nothing is
// expected of it.
TEST_F(StoreTest, KilledWriterKeepsEveryWriteThatReturned) {
  // Once with the log folded in now and then (as scene loads do), once without.
  for (int checkpointEvery : {0, 37}) {
    SCOPED_TRACE(fmt::format("checkpoint every {} writes", checkpointEvery));
    std::error_code ec;
    // Clears the save, log and index of the previous round, whose keys would otherwise satisfy the
    // checks of this one.
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(path_ + side, ec);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      KeyValueStore store(path_);
      for (int32_t i = 0; i < 1000000; ++i) {
        std::string key = fmt::format("k{}", i);
        if (i % 2)
          store.SetString(key, fmt::format("v{}", i));
        else
          store.SetInt(key, i);
        // With 37 the log is folded in at i = 0, 37, 74 and so on, before the number is sent. The
        // kill can therefore also land inside a checkpoint. With 0 the first condition keeps the
        // remainder from dividing by zero.
        if (checkpointEvery && i % checkpointEvery == 0) store.Checkpoint();
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
      }
      _exit(0);
    }
    // With this copy of the write end closed, the child's death alone ends the read loop.
    close(fds[1]);
    int32_t last = -1, i = 0;
    while (read(fds[0], &i, sizeof i) == sizeof i) {
      last = i;
      // The kill is sent once, at 300, but reading goes on: numbers already in the pipe are also
      // writes that returned, so last often ends above 300.
      if (last == 300) kill(pid, SIGKILL);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A writer that reached its own _exit would have proved nothing about being killed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it was killed";
    ASSERT_GE(last, 300);

    KeyValueStore store(path_);
    // A log left behind by a killed process is normal and has to be recovered, not taken for a
    // damaged save.
    EXPECT_TRUE(store.AsidePath().empty());
    // Follows the writer's pattern: k7 must hold the text "v7" and k8 the integer 8.
    for (int32_t k = 0; k <= last; ++k) {
      std::string key = fmt::format("k{}", k);
      if (k % 2)
        ASSERT_EQ(store.GetString(key), fmt::format("v{}", k)) << key;
      else
        ASSERT_EQ(store.GetInt(key, -1), k) << key;
    }
  }
}

// The save file alone, as a copy without its log: what has been folded into it.
std::vector<std::string> KeysInFileAlone(const std::string& path, const std::string& copy) {
  std::error_code ec;
  fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec);
  // Opening the previous copy may have left a log at the same path. SQLite could apply it to the
  // new copy and show keys that the file alone does not hold.
  for (const char* side : {"-wal", "-shm"}) fs::remove(copy + side, ec);
  KeyValueStore store(copy);
  std::vector<std::string> keys;
  for (const auto& e : store.Entries()) keys.push_back(e.key);
  return keys;
}

TEST_F(StoreTest, TheLogIsFoldedInAtCheckpointsOrWhenItGrowsTooLongButNotInTheMiddleOfPlay) {
  const std::string copy = dir_ + "/copy.db";
  KeyValueStore store(path_);
  // Each SetInt commits on its own and adds at least one page to the log, so 1,500 of them pass
  // the 1,000 pages at which SQLite by default checkpoints inside a commit. An empty copy
  // afterwards shows that this did not happen.
  for (int i = 0; i < 1500; ++i) store.SetInt(fmt::format("k{}", i), i);  // past SQLite's own 1,000 pages
  EXPECT_TRUE(KeysInFileAlone(path_, copy).empty()) << "a checkpoint ran inside a write";
  store.Checkpoint();
  EXPECT_EQ(KeysInFileAlone(path_, copy).size(), 1500u);
  store.SetInt("after", 1);
  EXPECT_EQ(store.GetInt("after", 0), 1);
  EXPECT_EQ(store.GetInt("k1499", 0), 1499);

  // A session without loads still keeps its log bounded.
  for (int i = 0; i < KeyValueStore::kLogFramesLimit + 10; ++i) store.SetInt("busy", i);
  // The 1,500 numbered keys plus "after" and "busy" make 1,502. Finding them in the file alone
  // proves that the log was folded in without a call to Checkpoint.
  EXPECT_GE(KeysInFileAlone(path_, copy).size(), 1502u);
  // A log frame is one page and a 24-byte header, 4,120 bytes at SQLite's default page size of
  // 4,096. Allowing 4,200 for each leaves a little room for the log's own header.
  EXPECT_LE(fs::file_size(path_ + "-wal"), uintmax_t(KeyValueStore::kLogFramesLimit + 10) * 4200u);
}

// A save that can't be used is moved aside byte for byte and replaced by an empty store that
// works. The cases run from bytes that are no database to valid databases of the wrong shape. None
// of their values may leak into the fresh store, so Money must read 0 even where the old file held
// a 9.
TEST_F(StoreTest, UnreadableSaveIsKeptAsideAndAFreshStoreWorks) {
  // A fixed seed gives the same bytes in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string random(8192, '\0');
  for (char& c : random) c = char(rng());

  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  } const cases[] = {
      {"random bytes", [&](const std::string& p) { WriteFile(p, random); }},
      {"zero-filled", [](const std::string& p) { WriteFile(p, std::string(8192, '\0')); }},
      {"truncated",
       [](const std::string& p) {
         {
           KeyValueStore real(p);
           for (int i = 0; i < 300; ++i) real.SetString(fmt::format("key{}", i), std::string(200, 'x'));
         }
         // The store above is closed by its block first, so the file is cut while nothing has it
         // open.
         fs::resize_file(p, fs::file_size(p) / 2);
       }},
      {"wrong schema",
       [](const std::string& p) { Sql(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)"); }},
      {"a key table without its primary key",
       [](const std::string& p) {
         // Without a primary key the table can hold Money twice, as 9 and as 10, and no single
         // answer would be right.
         Sql(p, "PRAGMA application_id=1281716332; PRAGMA user_version=1; CREATE TABLE kv(key TEXT NOT NULL, value NOT NULL); "
                "INSERT INTO kv VALUES('Money', 9); INSERT INTO kv VALUES('Money', 10)");
       }},
      {"another application",
       [](const std::string& p) {
         // Here the table has a primary key and a Money that could be read, yet the file must
         // still be refused.
         Sql(p, "PRAGMA application_id=305419896; CREATE TABLE kv(key TEXT PRIMARY KEY, value); INSERT INTO kv VALUES('Money', 9)");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so the count of files moved aside at the end covers this case
    // alone.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(path_);
    // Has to be read before the store opens, since opening moves the file away.
    const std::string original = ReadFile(path_);

    eng::LogCapture log;
    {
      KeyValueStore store(path_);
      EXPECT_FALSE(store.InMemory());
      ASSERT_FALSE(store.AsidePath().empty());
      // rfind with start position 0 can match at the beginning only, which makes this a test for a
      // prefix.
      EXPECT_EQ(store.AsidePath().rfind(path_ + ".corrupt-", 0), 0u) << store.AsidePath();
      EXPECT_EQ(ReadFile(store.AsidePath()), original);
      EXPECT_TRUE(log.Contains(path_));
      EXPECT_TRUE(log.Contains(store.AsidePath()));
      EXPECT_EQ(store.GetInt("Money", 0), 0);
      EXPECT_TRUE(store.Entries().empty());
      store.SetInt("Money", 12);
    }
    // The second opening shows that the replacement is itself a valid save: it keeps the 12 and
    // moves nothing more aside.
    KeyValueStore reopened(path_);
    EXPECT_TRUE(reopened.AsidePath().empty());
    EXPECT_EQ(reopened.GetInt("Money", 0), 12);
    EXPECT_EQ(AsideFiles().size(), 1u);
  }
}

TEST_F(StoreTest, AsideFilesAreNeverOverwrittenAndTakeTheLogAlong) {
  // Two bad saves within the same second, the first with a log file beside it.
  WriteFile(path_, "first bad save");
  WriteFile(path_ + "-wal", "its log");
  std::string first;
  {
    KeyValueStore store(path_);
    first = store.AsidePath();
  }
  // The log goes along under the same new name with "-wal" added, so SQLite would still find the
  // two as a pair.
  EXPECT_EQ(ReadFile(first + "-wal"), "its log");
  // Removes any log and index left beside the first replacement, so that the second bad save
  // stands alone.
  fs::remove(path_ + "-wal");
  fs::remove(path_ + "-shm");
  WriteFile(path_, "second bad save");
  KeyValueStore store(path_);
  ASSERT_NE(store.AsidePath(), first);
  EXPECT_EQ(ReadFile(first), "first bad save");
  EXPECT_EQ(ReadFile(store.AsidePath()), "second bad save");
  store.SetInt("Money", 1);
  EXPECT_EQ(store.GetInt("Money", 0), 1);
}

TEST_F(StoreTest, UnopenableSaveFallsBackToMemory) {
  WriteFile(dir_ + "/file", "a file where the folder should be");
  // A regular file stands where a folder is needed, so the path can't be created by any user. A
  // permission would not do here, because root ignores it.
  const std::string path = dir_ + "/file/save.db";
  eng::LogCapture log;
  KeyValueStore store(path);
  EXPECT_TRUE(store.InMemory());
  EXPECT_TRUE(log.Contains("cannot open " + path));
  store.SetString("CurrentScene", "Western");
  // The default differs from the value written, so "Western" can only have come from the memory
  // store.
  EXPECT_EQ(store.GetString("CurrentScene", "Sci-Fi City"), "Western");
  EXPECT_EQ(ReadFile(dir_ + "/file"), "a file where the folder should be");
}

TEST_F(StoreTest, SaveInUseByAnotherProcessIsLeftAloneAndSecondRunsInMemory) {
  // The second process is forked before the save is opened, so it shares no SQLite state with the first.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t pid = fork();
  if (pid == 0) {
    char c;
    // Blocks until the first store has opened and written, so the second surely finds the save in
    // use. The exit codes 1 to 4 tell which check failed.
    if (read(go[0], &c, 1) != 1) _exit(3);
    KeyValueStore second(path_);
    if (!second.InMemory()) _exit(1);
    if (second.Problem() != "another copy of the game is using the save") _exit(4);
    // Being locked out must not pass for damage: moving the file aside here would take the save
    // from the running game.
    if (!second.AsidePath().empty() || !AsideFiles().empty()) _exit(2);
    _exit(0);
  }
  KeyValueStore first(path_);
  first.SetInt("Money", 3);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The first store has to go on working after the second one's attempt.
  first.SetInt("Money", 4);
  EXPECT_EQ(first.GetInt("Money", 0), 4);
}

TEST_F(StoreTest, FailedWriteIsKeptInMemoryAndSavedOnceWritesWorkAgain) {
  const std::string big(1 << 20, 'z');
  // The size limit and the ignored signal apply to a whole process, so they are set in a child and
  // end with it. Each check returns its own number, which shows up as code.
  int code = RunInChild([&]() -> int {
    // Writing past the limit raises SIGXFSZ, which kills the process by default. Ignored, it lets
    // the write fail with an error that the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    eng::LogCapture log;
    {
      KeyValueStore store(path_);
      store.SetInt("before", 1);
      // A full disk, as far as this process can tell: no file may grow past its current size.
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      rlimit full = limit;
      // Only the soft limit is lowered, so the process may raise it again later. The spare 1,024
      // bytes are far too few for the 1 MiB value.
      full.rlim_cur = rlim_t(fs::file_size(path_ + "-wal") + 1024);
      if (setrlimit(RLIMIT_FSIZE, &full) != 0) return 2;

      store.SetString("big", big);
      store.SetInt("after", 2);
      store.DeleteKey("before");
      if (!log.Contains("cannot write key \"big\"")) return 3;
      // Reads see the pending changes before the disk does. That includes the deletion: "before"
      // is still in the file but must be hidden, which leaves "big" and "after" as the two
      // entries.
      if (store.GetString("big") != big || store.GetInt("after", 0) != 2) return 4;
      if (store.HasKey("before") || store.Entries().size() != 2) return 5;
      // A failed write sets the message for the player but does not change the state, so later
      // writes are still tried.
      if (store.Problem().empty() || store.state() != KeyValueStore::State::Writable) return 10;

      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 6;
      // No call asks for a retry: the next write that works takes the pending changes along, and
      // clears the problem.
      store.SetInt("later", 3);
      if (!log.Contains("work again")) return 7;
      if (!store.Problem().empty()) return 11;

      // At exit the pending values get one more try: saved when the disk has room again...
      if (setrlimit(RLIMIT_FSIZE, &full) != 0) return 2;
      store.SetString("big2", big);
      if (store.Problem().empty()) return 12;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 6;
      // Finish tries the pending values again without any new write. It does not close the store,
      // which takes further writes below.
      store.Finish();
      if (!log.Contains("saved to " + path_ + " at the last try") || !store.Problem().empty()) return 13;

      // ...and otherwise named in one error line.
      full.rlim_cur = rlim_t(fs::file_size(path_ + "-wal") + 1024);
      if (setrlimit(RLIMIT_FSIZE, &full) != 0) return 2;
      store.SetString("big3", big);
      store.SetInt("after", 5);
      log.Clear();
      store.Finish();
      // The keys are named in key order, "after" before "big3", although "big3" was written first.
      if (!log.Contains("lost changes of 2 keys: \"after\", \"big3\"")) return 14;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 6;
    }
    KeyValueStore reopened(path_);
    if (reopened.GetString("big") != big || reopened.GetInt("after", 0) != 2 || reopened.GetInt("later", 0) != 3)
      return 8;
    if (reopened.HasKey("before")) return 9;
    // Changes reported as lost have to stay lost. The limit was lifted before the store was
    // destroyed, yet "big3" is absent and "after" still has the 2 that reached the disk, not the
    // 5.
    if (reopened.GetString("big2") != big || reopened.HasKey("big3") || reopened.GetInt("after", 0) != 2) return 15;
    return 0;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(StoreTest, WhatIsNotASaveAtThePathGoesAsideAndAnUnwritableSaveIsStillRead) {
  using State = KeyValueStore::State;
  // Writes a real save holding Money 7 and sets its permissions only after the store has closed,
  // since the store needs write access to make it.
  const auto save = [](const std::string& p, fs::perms perms) {
    {
      KeyValueStore s(p);
      s.SetInt("Money", 7);
    }
    fs::permissions(p, perms);
  };
  // Others get access too, because the file may be made by root and then opened by the plain user
  // of the child.
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                       fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
  const fs::perms ro = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  // Without the execute bits the folder could not be entered at all, and the case would test an
  // unreachable save instead of a read-only folder.
  const fs::perms roDir = ro | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  struct Case {
    const char* name;
    const char* file;  // the save's path below the test folder
    std::function<void(const std::string& dir, const std::string& path)> make;
    State state;
    int32_t money;        // what the save answers before this session writes
    bool asideMade;       // the thing at the path was moved aside
    const char* logLine;  // a fragment of the one line said at opening
    const char* problem;  // a fragment of what the player is told; "" when nothing
  } const cases[] = {
      {"a directory", "save.db", [](auto&, auto& p) { fs::create_directory(p); WriteFile(p + "/x", "kept"); },
       State::Writable, 0, true, "is a directory, not a save file; moved it to", ""},
      {"a named pipe", "save.db", [](auto&, auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); },
       State::Writable, 0, true, "is a named pipe, not a save file; moved it to", ""},
      {"a dangling link", "save.db", [](auto&, auto& p) { fs::create_symlink("gone.db", p); },
       State::Writable, 0, true, "is a dangling symbolic link, not a save file; moved it to", ""},
      {"a link to a directory", "save.db",
       [](auto& d, auto& p) { fs::create_directory(d + "/elsewhere"); fs::create_symlink(d + "/elsewhere", p); },
       State::Writable, 0, true, "is a symbolic link to a directory, not a save file", ""},
      {"a link to a save", "save.db",
       [&](auto& d, auto& p) { save(d + "/real.db", rw); fs::create_symlink(d + "/real.db", p); },
       State::Writable, 7, false, nullptr, ""},
      {"a read-only file", "save.db", [&](auto&, auto& p) { save(p, ro); },
       State::ReadOnly, 7, false, "can be read but not written (the save file is read-only)", "the save file is read-only"},
      {"a read-only folder", "ro/save.db",
       [&](auto& d, auto& p) { fs::create_directory(d + "/ro"); save(p, rw); fs::permissions(d + "/ro", roDir); },
       State::ReadOnly, 7, false, "can be read but not written (the save folder is read-only)",
       "the save folder is read-only"},
      {"an unreadable file", "save.db", [&](auto&, auto& p) { save(p, fs::perms::none); },
       State::InMemory, 0, false, "cannot open", "the save file cannot be read"},
      {"no save in a read-only folder", "ro/save.db",
       [&](auto& d, auto&) { fs::create_directory(d + "/ro"); fs::permissions(d + "/ro", roDir); },
       State::InMemory, 0, false, "cannot open", "the save folder is read-only"},
      {"a directory in a read-only folder", "ro/save.db",
       [&](auto& d, auto& p) { fs::create_directories(p); fs::permissions(d + "/ro", roDir); },
       State::InMemory, 0, false, "is a directory, not a save file, and cannot be moved aside",
       "the save is a directory that cannot be moved aside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called by hand because the previous case may have left a read-only folder, which has to be
    // opened up before it can be deleted.
    TearDown();
    fs::create_directories(dir_);
    // Moving a file aside takes write permission on the folder, which the child's user needs here
    // even when root made it.
    fs::permissions(dir_, fs::perms::all);
    const std::string path = dir_ + "/" + c.file;
    c.make(dir_, path);
    // A save this session could not write must come out unchanged.
    const bool kept = c.state != State::Writable && fs::is_regular_file(fs::symlink_status(path));
    const std::string before = kept ? ReadFile(path) : "";

    // The case is prepared in the parent and opened in the child, where permissions bind. Failures
    // are gathered as text, since a failed EXPECT in the child would not reach the parent's
    // result.
    std::string failure = AsPlainUser([&]() -> std::string {
      std::string why;
      auto expect = [&](bool ok, const std::string& what) {
        if (!ok) why += what + "; ";
      };
      eng::LogCapture log;
      {
        KeyValueStore store(path);
        int said = 0;
        // Adds 1 for each line that contains "save:". Opening has to say exactly one such line, or
        // none when the case names no fragment.
        for (const std::string& l : log.Lines()) said += l.find("save:") != std::string::npos;
        expect(said == (c.logLine ? 1 : 0), fmt::format("{} lines at opening", said));
        if (c.logLine) expect(log.Contains(c.logLine), "no line with: " + std::string(c.logLine));
        expect(!log.Contains("disk I/O error"), "SQLite's own reason");
        expect(store.state() == c.state, fmt::format("state {}", int(store.state())));
        expect(store.GetInt("Money", 0) == c.money, fmt::format("Money {}", store.GetInt("Money", 0)));
        // An empty fragment is found in any text, so the first half alone would accept any
        // message. The second half demands that the problem be empty exactly when the fragment is.
        expect(store.Problem().find(c.problem) != std::string::npos && store.Problem().empty() == !*c.problem,
               "problem '" + store.Problem() + "'");
        expect(store.AsidePath().empty() != c.asideMade, "aside '" + store.AsidePath() + "'");
        // Exists is used because the thing moved aside can be a dangling link, which a check that
        // follows links would call missing.
        if (c.asideMade) expect(Exists(store.AsidePath()), "nothing at the aside path");
        store.SetInt("Money", 99);
        // A store that is read-only or in memory still takes writes for the session; they are
        // reported as lost at Finish.
        expect(store.GetInt("Money", 0) == 99, "the write does not answer reads");
        log.Clear();
        store.Finish();
        const bool lost = c.state != State::Writable;
        expect(log.Contains("lost changes of 1 key: \"Money\"") == lost, "exit line");
      }
      if (c.state == State::Writable) {
        KeyValueStore reopened(path);
        expect(reopened.GetInt("Money", 0) == 99, "the write did not reach the disk");
      }
      return why;
    });
    EXPECT_EQ(failure, "");
    if (kept) {
      EXPECT_EQ(ReadFile(path), before) << "a save this session could not write was changed";
    }
  }
}

TEST_F(StoreTest, UnwritableSaveThatCanBeWrittenByTheEndTakesTheSessionAtExit) {
  {
    KeyValueStore made(path_);
    made.SetInt("Money", 7);
  }
  // mkdtemp makes a folder for its owner alone, so the plain user could not enter it or create a
  // log there.
  fs::permissions(dir_, fs::perms::all);
  // The player's own file, made read-only: the player (not the game) may make it writable again.
  if (geteuid() == 0) {
    // Only a file's owner or root may change its permissions, so the child's user has to own the
    // save for the change it makes below. The ids are those AsPlainUser switches to.
    ASSERT_EQ(chown(path_.c_str(), 65534, 65534), 0);
  }
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::string failure = AsPlainUser([&]() -> std::string {
    eng::LogCapture log;
    {
      KeyValueStore store(path_);
      if (store.state() != KeyValueStore::State::ReadOnly) return "not read-only";
      // 7 from the disk plus 5 makes 12. The sum is held in memory until the file becomes
      // writable.
      store.SetInt("Money", store.GetInt("Money", 0) + 5);
      fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
      // Permission came back after the store had opened as read-only, so Finish has to gain write
      // access anew. On success the state turns from ReadOnly to Writable.
      store.Finish();
      if (!log.Contains("at the last try")) return "no last try: " + (log.Lines().empty() ? "" : log.Lines().back());
      if (!store.Problem().empty() || store.state() != KeyValueStore::State::Writable) return "still failing";
    }
    KeyValueStore reopened(path_);
    return reopened.GetInt("Money", 0) == 12 ? "" : fmt::format("Money {}", reopened.GetInt("Money", 0));
  });
  EXPECT_EQ(failure, "");
}

// A stored value converts when it is exactly a 32-bit integer, whether kept as text or as a real
// number. So '205' and 205.0 read as 205, while 205.5 has a fraction, ' 205' has a leading space,
// and 2147483648 is one more than INT32_MAX. Those answer the default and log one line, and the
// stored value stays as it is.
TEST_F(StoreTest, WrongTypedValueReadsAsItsNumberWhenExactAndOtherwiseAsTheDefaultWithALine) {
  struct Case {
    const char* sql;  // the stored value
    int32_t read;     // GetInt("Money", -1)
    const char* line;  // a fragment of the line naming the key, or nullptr when the value converts
  } const cases[] = {
      {"'205'", 205, nullptr},
      {"205.0", 205, nullptr},
      {"'-2147483648'", INT32_MIN, nullptr},
      {"-2147483648.0", INT32_MIN, nullptr},
      {"1099511627776", -1, "\"Money\" cannot be read as a 32-bit integer: it holds 1099511627776"},
      {"'2147483648'", -1, "\"Money\" cannot be read as a 32-bit integer: it holds the text '2147483648'"},
      {"2147483648.0", -1, "\"Money\" cannot be read as a 32-bit integer: it holds the real number 2147483648"},
      {"205.5", -1, "\"Money\" cannot be read as a 32-bit integer: it holds the real number 205.5"},
      {"'205 coins'", -1, "\"Money\" cannot be read as a 32-bit integer: it holds the text '205 coins'"},
      {"' 205'", -1, "\"Money\" cannot be read as a 32-bit integer: it holds the text ' 205'"},
      {"''", -1, "\"Money\" cannot be read as a 32-bit integer: it holds the text ''"},
      {"X'00cd'", -1, "\"Money\" cannot be read as a 32-bit integer: it holds 2 bytes of binary data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    { KeyValueStore made(path_); made.SetInt("Best", 3); }
    // A store has already made the table and closed. The value goes in as raw SQL because SetInt
    // and SetString could not store a real number or binary data.
    Sql(path_, fmt::format("INSERT INTO kv VALUES('Money', {})", c.sql).c_str());

    eng::LogCapture log;
    KeyValueStore store(path_);
    EXPECT_EQ(store.GetInt("Money", -1), c.read);
    // The same read again, to show that the line about an unreadable value is not repeated.
    EXPECT_EQ(store.GetInt("Money", -1), c.read);
    EXPECT_EQ(store.GetInt("Best", -1), 3);
    int lines = 0;
    for (const std::string& l : log.Lines()) lines += l.find("\"Money\"") != std::string::npos;
    EXPECT_EQ(lines, c.line ? 1 : 0) << "one line per key, whatever the number of reads";
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line));
    }
    // A read leaves the value as it was; the write that replaces a value nobody could read says so.
    EXPECT_TRUE(store.HasKey("Money"));
    log.Clear();
    store.SetInt("Money", 12);
    // Overwriting '205' loses nothing and stays silent. Overwriting '205 coins' replaces something
    // that could not be read, so it is logged.
    EXPECT_EQ(log.Contains("\"Money\" is written"), c.line != nullptr);
    EXPECT_EQ(store.GetInt("Money", -1), 12);
  }
}

TEST_F(StoreTest, TextKeyReadAsNumberOrNumberReadAsTextSaysSo) {
  { KeyValueStore made(path_); made.SetInt("CurrentScene", 4); }
  eng::LogCapture log;
  KeyValueStore store(path_);
  // A number is not turned into the text "4", although text such as '205' does read as a number.
  // The default comes back, and a line tells why.
  EXPECT_EQ(store.GetString("CurrentScene", "Sci-Fi City"), "Sci-Fi City");
  EXPECT_TRUE(log.Contains("\"CurrentScene\" cannot be read as text: it holds the number 4"));
}

}  // namespace

// The journal gets a "try" line before a write and an "ok" line once it is committed, so a "try"
// without an "ok" marks a change that may not be on disk. A line holds the key, a kind (i, s or d
// for a deletion) and the value, parted by tabs.
TEST_F(StoreTest, WriteJournalNamesEveryWriteTriedAndEveryWriteCommitted) {
  const std::string big(8000, 'z');
  const std::string journal = dir_ + "/journal";
  int code = RunInChild([&]() -> int {
    signal(SIGXFSZ, SIG_IGN);
    KeyValueStore store(path_);
    if (!store.OpenWriteJournal(journal)) return 2;
    store.SetInt("Money", 5);
    store.SetString("Name", "a\tb\nc\\");
    store.DeleteKey("Money");
    // A write that fails is tried, not committed, until a later write gets it to disk.
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    rlimit full = limit;
    // Leaves 1,024 bytes of room in the log, too few for the 8,000-byte value.
    full.rlim_cur = rlim_t(fs::file_size(path_ + "-wal") + 1024);
    if (setrlimit(RLIMIT_FSIZE, &full) != 0) return 3;
    store.SetString("big", big);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    // This write takes the pending "big" along. The journal therefore shows "try later", then "ok
    // big", then "ok later": the older change is confirmed first.
    store.SetInt("later", 3);
    return 0;
  });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(ReadFile(journal),
            "try\tMoney\ti\t5\nok\tMoney\ti\t5\n"
            "try\tName\ts\ta\\tb\\nc\\\\\nok\tName\ts\ta\\tb\\nc\\\\\n"
            "try\tMoney\td\t\nok\tMoney\td\t\n"
            "try\tbig\ts\t" + big + "\n"
            "try\tlater\ti\t3\nok\tbig\ts\t" + big + "\nok\tlater\ti\t3\n");
  // The save is the same as one written without a journal.
  KeyValueStore reopened(path_);
  // Escaping belongs to the journal alone; the save holds the original characters.
  EXPECT_EQ(reopened.GetString("Name"), "a\tb\nc\\");
  EXPECT_EQ(reopened.GetString("big"), big);
  EXPECT_FALSE(reopened.HasKey("Money"));
}
