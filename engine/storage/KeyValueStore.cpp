#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {
namespace {
namespace fs = std::filesystem;

constexpr const char* kSideFiles[2] = {"-wal", "-shm"};

// Marks the file as this game's save ("Lepl"); any other id means the file belongs to someone else.
constexpr int32_t kApplicationId = 0x4C65706C;
constexpr int32_t kSchemaVersion = 1;

// No type on value: integers stay integers and text stays text, which is how the two kinds are told apart.
constexpr const char* kSchema = "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

// A null pointer would bind SQL NULL; an empty view must bind the empty string.
const char* Text(std::string_view s) { return s.data() ? s.data() : ""; }

void BindText(sqlite3_stmt* stmt, int index, std::string_view s) {
  sqlite3_bind_text(stmt, index, Text(s), int(s.size()), SQLITE_STATIC);
}

// The file is not a database, or a damaged one: it is not ours to read.
bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The system's error behind a failed file operation; 0 for other failures, whose recorded errno may be stale.
int SystemError(sqlite3* db, int rc) {
  const int primary = rc & 0xff;
  if (!db || (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN && primary != SQLITE_FULL)) return 0;
  return sqlite3_system_errno(db);
}

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db && text != sqlite3_errmsg(db)) text = fmt::format("{}: {}", text, sqlite3_errmsg(db));
  // SQLite's own words ("disk I/O error") hide the cause; the system's error names it.
  if (int e = SystemError(db, rc)) text += fmt::format(" ({})", std::strerror(e));
  if ((rc & 0xff) == SQLITE_BUSY) text += "; another copy of the game may be running";
  return text;
}

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Why a write failed, in words for the player.
std::string PlainReason(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY: return "the save is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another copy of the game is using the save";
    default: break;
  }
  if (int e = SystemError(db, rc)) {
    if (e == ENOSPC || e == EFBIG || e == EDQUOT) return "the disk is full";
    if (e == EROFS) return "the disk is read-only";
    return std::strerror(e);
  }
  return sqlite3_errstr(rc);
}

// Runs a statement that answers one integer (count, pragma).
int QueryInt(sqlite3* db, const char* sql, int& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    out = sqlite3_column_int(stmt, 0);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

// Runs a statement that answers one text (pragma).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(stmt, 0);
    out = t ? reinterpret_cast<const char*>(t) : "";
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// True for anything at p, a dangling link included (aside names must never land on one).
bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

const char* KindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

// What lies at the save's path, found without opening it: opening a named pipe would block for ever.
enum class Found { Nothing, File, Other, Unreachable };
Found Inspect(const std::string& path, std::string& what) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return Found::Nothing;
    what = std::strerror(errno);
    return Found::Unreachable;
  }
  if (S_ISREG(st.st_mode)) return Found::File;
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    if (stat(path.c_str(), &target) != 0) {
      what = errno == ENOENT ? std::string("a dangling symbolic link")
                             : fmt::format("a symbolic link that cannot be followed ({})", std::strerror(errno));
      return Found::Other;
    }
    if (S_ISREG(target.st_mode)) return Found::File;  // a save kept elsewhere on purpose
    what = fmt::format("a symbolic link to {}", KindName(target.st_mode));
    return Found::Other;
  }
  what = KindName(st.st_mode);
  return Found::Other;
}

// Why the save cannot be written, as the file system sees it (empty when it can be).
std::string WriteBlocker(const std::string& path) {
  auto said = [](const char* what) {
    return errno == EROFS ? std::string("the disk holding the save is read-only") : std::string(what);
  };
  if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), R_OK) != 0) return "the save file cannot be read";
  if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0) return said("the save file is read-only");
  std::string dir = fs::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  if (access(dir.c_str(), W_OK | X_OK) != 0) return said("the save folder is read-only");
  return {};
}

// A file: URI for path, for the query parameters of a read-only open.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f)
      uri += fmt::format("%{:02X}", c);
    else
      uri += char(c);
  }
  return uri + "?" + query;
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &t);
  return buf;
}

bool Fits(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

// The stored value as a 32-bit integer: an integer, a whole real number or integer text (edited by hand or
// by another tool) that fits. Otherwise false, with what was found in found.
bool ColumnInt(sqlite3_stmt* stmt, int col, int32_t& out, std::string* found = nullptr) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 v = sqlite3_column_int64(stmt, col);
      if (Fits(v)) {
        out = int32_t(v);
        return true;
      }
      if (found) *found = fmt::format("{}", v);
      return false;
    }
    case SQLITE_FLOAT: {
      double d = sqlite3_column_double(stmt, col);
      if (std::isfinite(d) && d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0) {
        out = int32_t(d);
        return true;
      }
      if (found) *found = fmt::format("the real number {}", d);
      return false;
    }
    case SQLITE_TEXT: {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
      const char* end = t + sqlite3_column_bytes(stmt, col);
      int64_t v = 0;
      auto [ptr, ec] = std::from_chars(t, end, v);
      if (ec == std::errc() && ptr == end && ptr != t && Fits(v)) {
        out = int32_t(v);
        return true;
      }
      if (found) *found = fmt::format("the text '{}'", std::string_view(t, size_t(end - t)));
      return false;
    }
    case SQLITE_BLOB:
      if (found) *found = fmt::format("{} bytes of binary data", sqlite3_column_bytes(stmt, col));
      return false;
    default:
      if (found) *found = "no value";
      return false;
  }
}

bool ColumnString(sqlite3_stmt* stmt, int col, std::string& out) {
  if (sqlite3_column_type(stmt, col) != SQLITE_TEXT) return false;
  const unsigned char* t = sqlite3_column_text(stmt, col);
  out.assign(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(stmt, col)));
  return true;
}

}  // namespace

KeyValueStore::KeyValueStore() { OpenInMemory(); }

KeyValueStore::KeyValueStore(const std::string& path, LogUpkeep upkeep) : upkeep_(upkeep), path_(path) {
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  const bool hadSideFile[2] = {Exists(path + kSideFiles[0]), Exists(path + kSideFiles[1])};
  hadSideFile_[0] = hadSideFile[0];
  hadSideFile_[1] = hadSideFile[1];
  std::string what;
  Found found = Inspect(path, what);
  if (found == Found::Unreachable) {
    FailToMemory(fmt::format("cannot open {} ({})", path, what), fmt::format("the save cannot be reached ({})", what));
    return;
  }
  if (found == Found::Other) {
    // Nothing but a regular file can ever be our save; it goes aside so that this run and the next can save.
    std::string aside, whyMove;
    if (!MoveAside(hadSideFile, aside, whyMove)) {
      FailToMemory(fmt::format("{} is {}, not a save file, and cannot be moved aside ({})", path, what, whyMove),
                   fmt::format("the save is {} that cannot be moved aside", what));
      return;
    }
    asidePath_ = aside;
    Log::Error("save: {} is {}, not a save file; moved it to {} and started from defaults", path, what, aside);
    found = Found::Nothing;
  }

  // An existing save is first read without writing, so a bad one goes aside exactly as it was found
  // (a read-write connection would replay and truncate its log).
  std::string why;
  std::error_code sizeError;
  OpenResult r = OpenResult::Ok;
  const bool existing = found == Found::File && fs::file_size(path, sizeError) > 0;
  if (existing) {
    r = TryOpen(path.c_str(), OpenMode::Check, why);
    Close();
    DropOurSideFiles();
  }
  // A reading connection needs an index file that a writing one (holding the save alone) does without: when
  // only that failed (a full disk, say), the writing connection still checks the save before using it.
  if (r == OpenResult::Ok || r == OpenResult::CannotOpen) r = TryOpen(path.c_str(), OpenMode::Open, why);
  if (r == OpenResult::NotOurs) {
    Close();
    std::string aside, whyMove;
    if (MoveAside(hadSideFile, aside, whyMove)) {
      asidePath_ = aside;
      Log::Error("save: {} is not a readable save ({}); moved it to {} and started from defaults", path, why, aside);
      r = TryOpen(path.c_str(), OpenMode::Open, why);
    } else {
      why = fmt::format("{}, and it cannot be moved aside: {}", why, whyMove);
      r = OpenResult::CannotOpen;
    }
  }
  if (r == OpenResult::Ok) {
    state_ = State::Writable;
    return;
  }
  Close();
  if (r == OpenResult::Busy) {
    FailToMemory(fmt::format("{} is in use by another process ({})", path, why),
                 "another copy of the game is using the save");
    return;
  }
  const std::string blocker = WriteBlocker(path);
  const std::string reason = lastReason_;  // of the failed open, before a read-only try replaces it
  if (existing && asidePath_.empty()) {
    // A save we cannot write is still the player's progress: show it, and keep this session's changes in memory.
    std::string whyRead;
    OpenResult rr = TryOpen(path.c_str(), OpenMode::ReadOnly, whyRead);
    if (rr == OpenResult::Ok) {
      state_ = State::ReadOnly;
      keepAll_ = failing_ = retryAtExit_ = true;
      SetProblem(blocker.empty() ? reason : blocker);
      Log::Error("save: {} can be read but not written ({}); progress is read from it and changes of this session "
                 "are kept in memory only",
                 path, problem_);
      return;
    }
    Close();
    if (rr == OpenResult::Busy) {
      FailToMemory(fmt::format("{} is in use by another process ({})", path, whyRead),
                   "another copy of the game is using the save");
      return;
    }
  }
  FailToMemory(fmt::format("cannot open {} ({})", path, blocker.empty() ? why : blocker),
               blocker.empty() ? reason : blocker);
  // With no save found, this session's values are the whole progress: worth one more try at exit.
  retryAtExit_ = found == Found::Nothing;
}

KeyValueStore::~KeyValueStore() {
  if (!finished_) Finish();
  Close();
  if (state_ == State::ReadOnly) DropOurSideFiles();
  if (journalFd_ >= 0) ::close(journalFd_);
}

void KeyValueStore::DropOurSideFiles() {
  // A reading connection leaves an index (and an empty log) with the save's own permissions: on a read-only
  // save they would stay read-only after the save itself is made writable again, and keep it unwritable.
  std::error_code ec;
  if (!hadSideFile_[1]) fs::remove(path_ + kSideFiles[1], ec);
  if (!hadSideFile_[0] && fs::file_size(path_ + kSideFiles[0], ec) == 0 && !ec) fs::remove(path_ + kSideFiles[0], ec);
}

void KeyValueStore::FailToMemory(std::string_view logWhy, std::string problem) {
  Close();
  Log::Error("save: {}; progress of this session is kept in memory only", logWhy);
  OpenInMemory();
  keepAll_ = failing_ = true;
  SetProblem(std::move(problem));
}

void KeyValueStore::SetProblem(std::string problem) { problem_ = std::move(problem); }

std::string KeyValueStore::OpenError(int rc) {
  lastReason_ = PlainReason(db_, rc);
  return ErrorText(db_, rc);
}

void KeyValueStore::OpenInMemory() {
  state_ = State::InMemory;
  std::string why;
  if (TryOpen(":memory:", OpenMode::Memory, why) != OpenResult::Ok) {
    // Without even an in-memory database every value lives in the pending map, which still answers reads.
    Close();
    keepAll_ = true;
    Log::Error("save: cannot create an in-memory store ({}); values are kept in a plain map", why);
  }
}

void KeyValueStore::Close() {
  for (sqlite3_stmt** s : {&get_, &set_, &delete_, &all_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

KeyValueStore::OpenResult KeyValueStore::TryOpen(const char* name, OpenMode mode, std::string& why) {
  const bool memory = mode == OpenMode::Memory;
  const bool readOnly = mode == OpenMode::Check || mode == OpenMode::ReadOnly;
  int flags = SQLITE_OPEN_NOMUTEX | (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (mode == OpenMode::ReadOnly) flags |= SQLITE_OPEN_URI;
  int rc = sqlite3_open_v2(name, &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    why = OpenError(rc);
    return IsBusy(rc) ? OpenResult::Busy : OpenResult::CannotOpen;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 250);  // brief waits for a passing reader, not for another game process

  // One process owns the save while it runs: exclusive locking set before the first WAL access keeps the
  // log index in private memory and halves the cost of a read. A second game process finds the save busy
  // and runs on memory instead of sharing it.
  if (mode == OpenMode::Open) Exec(db_, "PRAGMA locking_mode=EXCLUSIVE");

  // The first read of the file: garbage and damaged headers fail here.
  int tables = 0, appId = 0, version = 0;
  rc = QueryInt(db_, "SELECT count(*) FROM sqlite_master", tables);
  if (rc == SQLITE_OK) rc = QueryInt(db_, "PRAGMA application_id", appId);
  if (rc == SQLITE_OK) rc = QueryInt(db_, "PRAGMA user_version", version);
  if (rc != SQLITE_OK) {
    why = OpenError(rc);
    if (IsBusy(rc)) return OpenResult::Busy;
    if (mode == OpenMode::ReadOnly && !IsDamage(rc) && std::string_view(name).substr(0, 5) != "file:") {
      // A read-only folder holds no index file for a logged save, and none can be made: read the file as it
      // stands (nothing else writes it, or the open would have found it busy).
      Close();
      return TryOpen(FileUri(name, "immutable=1").c_str(), mode, why);
    }
    return IsDamage(rc) ? OpenResult::NotOurs : OpenResult::CannotOpen;
  }

  bool fresh = tables == 0 && appId == 0 && version == 0;
  if (!fresh) {
    if (appId != kApplicationId) {
      why = appId == 0 ? std::string("a database of another program, without this game's application id")
                       : fmt::format("a database of another program, application id {:#010x}", uint32_t(appId));
      return OpenResult::NotOurs;
    }
    if (version != kSchemaVersion) {
      why = fmt::format("schema version {}, this game reads {}", version, kSchemaVersion);
      return OpenResult::NotOurs;
    }
    // Our one table, keyed by the key: a table without that key can hold a key twice and answer stale values.
    std::string columns;
    rc = QueryText(db_,
                   "SELECT group_concat(name || ':' || pk, ',') FROM "
                   "(SELECT name, pk FROM pragma_table_info('kv') ORDER BY cid)",
                   columns);
    if (rc != SQLITE_OK) {
      why = OpenError(rc);
      if (IsBusy(rc)) return OpenResult::Busy;
      return IsDamage(rc) ? OpenResult::NotOurs : OpenResult::CannotOpen;
    }
    if (columns != "key:1,value:0") {
      why = columns.empty() ? std::string("no table of values")
                            : fmt::format("a table of values that is not this game's (columns {})", columns);
      return OpenResult::NotOurs;
    }
    std::string verdict;
    rc = QueryText(db_, "PRAGMA quick_check(1)", verdict);
    if (rc != SQLITE_OK) {
      why = OpenError(rc);
      if (IsBusy(rc)) return OpenResult::Busy;
      return IsDamage(rc) ? OpenResult::NotOurs : OpenResult::CannotOpen;
    }
    if (verdict != "ok") {
      why = "damaged: " + verdict;
      return OpenResult::NotOurs;
    }
  }

  if (mode == OpenMode::Check) return fresh || Prepare(why) ? OpenResult::Ok : OpenResult::NotOurs;
  if (mode == OpenMode::ReadOnly) return Prepare(why) ? OpenResult::Ok : OpenResult::NotOurs;

  if (!memory) {
    // WAL with synchronous=NORMAL: each commit is one append to the log, and a commit that returned
    // survives the process being killed (only a power cut can lose the last ones).
    std::string journal;
    rc = QueryText(db_, "PRAGMA journal_mode=WAL", journal);
    if (rc != SQLITE_OK) {
      why = OpenError(rc);
      if (IsBusy(rc)) return OpenResult::Busy;
      return IsDamage(rc) ? OpenResult::NotOurs : OpenResult::CannotOpen;
    }
    if (journal != "wal") Log::Warning("save: {} stays in journal mode {}; writes are slower", name, journal);
    Exec(db_, "PRAGMA synchronous=NORMAL");
  }

  if (fresh && !CreateSchema(why)) return OpenResult::CannotOpen;
  if (!Prepare(why)) return OpenResult::NotOurs;

  if (!memory) {
    // Reading works on a file we cannot write (read-only folder or file); find out now, not at the first write.
    // This also takes the exclusive lock for the life of the store.
    rc = Exec(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
      why = OpenError(rc);
      return IsBusy(rc) ? OpenResult::Busy : OpenResult::CannotOpen;
    }
    Exec(db_, "ROLLBACK");
    if (upkeep_ == LogUpkeep::AtLoads) {
      // Our hook replaces SQLite's automatic checkpoint, which would land in the middle of a frame.
      sqlite3_wal_hook(db_, &KeyValueStore::OnLogCommit, this);
      PrepareLog();
    }
  }
  return OpenResult::Ok;
}

void KeyValueStore::PrepareLog() {
  const std::string sql = fmt::format("BEGIN IMMEDIATE; PRAGMA user_version={}; COMMIT", kSchemaVersion);
  // A failure here changes nothing saved; the next write of a value meets the same cause and reports it.
  if (Exec(db_, sql.c_str()) != SQLITE_OK && !sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
}

int KeyValueStore::OnLogCommit(void* self, sqlite3* db, const char* name, int frames) {
  auto* store = static_cast<KeyValueStore*>(self);
  store->logFrames_ = frames;
  // Only a session without scene loads gets here: the log would otherwise grow without end.
  if (frames < kLogFramesLimit) return SQLITE_OK;
  Log::Info("save: the log of {} holds {} pages without a scene load; checkpointing now", store->path_, frames);
  sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  return SQLITE_OK;
}

void KeyValueStore::Checkpoint() {
  if (!db_ || keepAll_ || state_ != State::Writable || upkeep_ != LogUpkeep::AtLoads) return;
  if (logFrames_ < kCheckpointFrames) return;
  int logFrames = 0, copied = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
  if (rc != SQLITE_OK) {
    Log::Warning("save: checkpoint of {} failed ({}); the log stays as it is", path_, ErrorText(db_, rc));
    return;
  }
  // Everything is in the save file, so the next write rewinds the log: let that be this one.
  if (logFrames > 0 && copied == logFrames) PrepareLog();
}

bool KeyValueStore::CreateSchema(std::string& why) {
  std::string sql = fmt::format("BEGIN IMMEDIATE; PRAGMA application_id={}; PRAGMA user_version={}; {}; COMMIT",
                                kApplicationId, kSchemaVersion, kSchema);
  int rc = Exec(db_, sql.c_str());
  if (rc != SQLITE_OK) {
    why = OpenError(rc);
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return false;
  }
  return true;
}

bool KeyValueStore::Prepare(std::string& why) {
  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } const statements[] = {
      {&get_, "SELECT value FROM kv WHERE key=?1"},
      {&set_, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)"},
      {&delete_, "DELETE FROM kv WHERE key=?1"},
      {&all_, "SELECT key, value FROM kv ORDER BY key"},
      {&deleteAll_, "DELETE FROM kv"},
  };
  for (const auto& s : statements) {
    int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) {
      why = fmt::format("no usable table of values: {}", ErrorText(db_, rc));
      return false;
    }
  }
  return true;
}

bool KeyValueStore::MoveAside(const bool hadSideFile[2], std::string& aside, std::string& why) {
  std::string base = path_ + ".corrupt-" + TimeStamp();
  aside = base;
  // Never overwrite an earlier aside file, not even one made in the same second.
  for (int n = 2; Exists(aside) || Exists(aside + kSideFiles[0]) || Exists(aside + kSideFiles[1]); ++n)
    aside = fmt::format("{}-{}", base, n);

  std::error_code ec;
  fs::rename(path_, aside, ec);
  if (ec) {
    why = fmt::format("rename to {}: {}", aside, ec.message());
    return false;
  }
  // The log and index files go with it: a fresh database would otherwise replay the old log. Those that
  // did not exist before our check are empty leftovers of it and are simply deleted.
  for (int i = 0; i < 2; ++i) {
    std::string from = path_ + kSideFiles[i];
    if (!Exists(from)) continue;
    if (hadSideFile[i]) {
      fs::rename(from, aside + kSideFiles[i], ec);
      if (!ec) continue;
      Log::Warning("save: cannot move {} aside ({}); deleting it", from, ec.message());
    }
    fs::remove(from, ec);
    if (ec) {
      why = fmt::format("cannot move or delete {}: {}", from, ec.message());
      return false;
    }
  }
  return true;
}

bool KeyValueStore::Step(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc == SQLITE_DONE) return true;
  lastError_ = ErrorText(db_, rc);
  lastReason_ = PlainReason(db_, rc);
  // A failed write may leave its transaction open; close it so the next write starts clean.
  if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
  return false;
}

bool KeyValueStore::WriteInt(std::string_view key, int32_t value) {
  if (!set_) return false;
  BindText(set_, 1, key);
  sqlite3_bind_int(set_, 2, value);
  return Step(set_);
}

bool KeyValueStore::WriteString(std::string_view key, std::string_view value) {
  if (!set_) return false;
  BindText(set_, 1, key);
  BindText(set_, 2, value);
  return Step(set_);
}

bool KeyValueStore::WriteDelete(std::string_view key) {
  if (!delete_) return false;
  BindText(delete_, 1, key);
  return Step(delete_);
}

void KeyValueStore::ReportWriteFailure(std::string_view what) {
  if (failing_) return;
  failing_ = true;
  SetProblem(db_ ? lastReason_ : std::string("the save cannot be opened"));
  Log::Error("save: cannot write {} to {} ({}); keeping it in memory and retrying with the next write", what,
             path_.empty() ? ":memory:" : path_, db_ ? lastError_ : "no database");
}

void KeyValueStore::KeepPending(std::string_view key, Pending value) {
  finished_ = false;
  auto it = pending_.find(key);
  if (it == pending_.end())
    pending_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
  if (keepAll_) return;  // said once when the store opened
  if (FlushPending()) {
    if (journalFd_ >= 0) JournalCommitted();
    if (failing_) Log::Info("save: writes to {} work again; the values kept in memory are saved", path_);
    failing_ = false;
    SetProblem({});
    pending_.clear();
  } else {
    ReportWriteFailure(fmt::format("key \"{}\"", key));
  }
}

bool KeyValueStore::FlushPending() {
  if (!db_) return false;
  if (int rc = Exec(db_, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
    lastError_ = ErrorText(db_, rc);
    lastReason_ = PlainReason(db_, rc);
    return false;
  }
  for (const auto& [key, p] : pending_) {
    bool ok = p.kind == Pending::Kind::Int      ? WriteInt(key, p.intValue)
              : p.kind == Pending::Kind::String ? WriteString(key, p.stringValue)
                                                : WriteDelete(key);
    if (!ok) return false;  // Step has rolled the transaction back
  }
  int rc = Exec(db_, "COMMIT");
  if (rc == SQLITE_OK) return true;
  lastError_ = ErrorText(db_, rc);
  lastReason_ = PlainReason(db_, rc);
  if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
  return false;
}

const KeyValueStore::Pending* KeyValueStore::FindPending(std::string_view key) const {
  if (pending_.empty()) return nullptr;
  auto it = pending_.find(key);
  return it == pending_.end() ? nullptr : &it->second;
}

int KeyValueStore::StepRead(std::string_view key) const {
  BindText(get_, 1, key);
  int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
    readFailing_ = false;
  } else if (!readFailing_) {
    readFailing_ = true;
    Log::Error("save: cannot read key \"{}\" from {} ({}); answering its default", key, path_, ErrorText(db_, rc));
  }
  return rc;
}

void KeyValueStore::ReportBadValue(std::string_view key, std::string_view found, std::string_view wanted) const {
  if (badKeys_.count(key)) return;
  badKeys_.emplace(key);
  Log::Error("save: \"{}\" cannot be read as {}: it holds {}; answering its default (the value stays in the save "
             "until the key is written again)",
             key, wanted, found);
}

void KeyValueStore::NoteReplaced(std::string_view key) {
  if (badKeys_.empty()) return;
  auto it = badKeys_.find(key);
  if (it == badKeys_.end()) return;
  badKeys_.erase(it);
  Log::Warning("save: \"{}\" is written; the value it held before (logged when it was read) is replaced", key);
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t def) const {
  if (const Pending* p = FindPending(key)) return p->kind == Pending::Kind::Int ? p->intValue : def;
  if (!get_) return def;
  int32_t v = def;
  if (StepRead(key) == SQLITE_ROW && !ColumnInt(get_, 0, v)) {
    std::string found;
    ColumnInt(get_, 0, v, &found);
    ReportBadValue(key, found, "a 32-bit integer");
    v = def;
  }
  sqlite3_reset(get_);
  return v;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
  if (const Pending* p = FindPending(key))
    return p->kind == Pending::Kind::String ? p->stringValue : std::string(def);
  std::string v;
  if (!get_) return std::string(def);
  if (StepRead(key) != SQLITE_ROW) {
    v.assign(def);
  } else if (!ColumnString(get_, 0, v)) {
    int32_t n = 0;
    std::string found;
    ColumnInt(get_, 0, n, &found);
    ReportBadValue(key, found.empty() ? fmt::format("the number {}", n) : found, "text");
    v.assign(def);
  }
  sqlite3_reset(get_);
  return v;
}

bool KeyValueStore::HasKey(std::string_view key) const {
  if (const Pending* p = FindPending(key)) return p->kind != Pending::Kind::Deleted;
  if (!get_) return false;
  bool found = StepRead(key) == SQLITE_ROW;
  sqlite3_reset(get_);
  return found;
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
  NoteReplaced(key);
  if (journalFd_ >= 0) Journal("try", key, Pending{Pending::Kind::Int, value, {}});
  if (!keepAll_ && pending_.empty() && WriteInt(key, value)) {
    if (journalFd_ >= 0) Journal("ok", key, Pending{Pending::Kind::Int, value, {}});
    return;
  }
  KeepPending(key, Pending{Pending::Kind::Int, value, {}});
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  NoteReplaced(key);
  if (journalFd_ >= 0) Journal("try", key, Pending{Pending::Kind::String, 0, std::string(value)});
  if (!keepAll_ && pending_.empty() && WriteString(key, value)) {
    if (journalFd_ >= 0) Journal("ok", key, Pending{Pending::Kind::String, 0, std::string(value)});
    return;
  }
  KeepPending(key, Pending{Pending::Kind::String, 0, std::string(value)});
}

void KeyValueStore::DeleteKey(std::string_view key) {
  NoteReplaced(key);
  if (journalFd_ >= 0) Journal("try", key, Pending{});
  if (!keepAll_ && pending_.empty() && WriteDelete(key)) {
    if (journalFd_ >= 0) Journal("ok", key, Pending{});
    return;
  }
  KeepPending(key, Pending{});
}

void KeyValueStore::DeleteAll() {
  pending_.clear();
  badKeys_.clear();
  finished_ = false;
  if (journalFd_ >= 0) Journal("try", "*", Pending{});
  if (!keepAll_ && deleteAll_ && Step(deleteAll_)) {
    if (journalFd_ >= 0) Journal("ok", "*", Pending{});
    if (failing_) Log::Info("save: writes to {} work again", path_);
    failing_ = false;
    SetProblem({});
    return;
  }
  // Remember every stored key as deleted so reads already answer their defaults.
  if (all_) {
    while (sqlite3_step(all_) == SQLITE_ROW) {
      const unsigned char* k = sqlite3_column_text(all_, 0);
      pending_.emplace(std::string(reinterpret_cast<const char*>(k), size_t(sqlite3_column_bytes(all_, 0))),
                       Pending{});
    }
    sqlite3_reset(all_);
  }
  ReportWriteFailure("the deletion of every key");
}

bool KeyValueStore::OpenWriteJournal(const std::string& path) {
  if (journalFd_ >= 0) ::close(journalFd_);
  journalFd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (journalFd_ < 0) {
    Log::Error("save: cannot open the write journal {}: {}", path, std::strerror(errno));
    return false;
  }
  Log::Info("save: keeping a write journal in {}", path);
  return true;
}

void KeyValueStore::Journal(std::string_view phase, std::string_view key, const Pending& value) {
  // One line a write: PHASE KEY KIND VALUE, tab-separated; text values escape \\, tab and newline.
  std::string& l = journalLine_;
  l.assign(phase);
  l += '\t';
  l += key;
  if (value.kind == Pending::Kind::Int) {
    l += "\ti\t";
    l += std::to_string(value.intValue);
  } else if (value.kind == Pending::Kind::String) {
    l += "\ts\t";
    for (char c : value.stringValue) {
      if (c == '\\') l += "\\\\";
      else if (c == '\t') l += "\\t";
      else if (c == '\n') l += "\\n";
      else l += c;
    }
  } else {
    l += "\td\t";
  }
  l += '\n';
  for (size_t done = 0; done < l.size();) {
    ssize_t n = ::write(journalFd_, l.data() + done, l.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += size_t(n);
  }
  if (phase == "ok") ::fsync(journalFd_);
}

void KeyValueStore::JournalCommitted() {
  for (const auto& [key, p] : pending_) Journal("ok", key, p);
}

void KeyValueStore::Finish() {
  finished_ = true;
  if (pending_.empty()) return;
  if (keepAll_ && retryAtExit_ && Reopen()) {
    keepAll_ = false;
    state_ = State::Writable;
  }
  if (!keepAll_) {
    if (FlushPending()) {
      if (journalFd_ >= 0) JournalCommitted();
      Log::Info("save: the values kept in memory are saved to {} at the last try", path_);
      failing_ = false;
      SetProblem({});
      pending_.clear();
      return;
    }
    if (problem_.empty()) SetProblem(lastReason_);
  }
  std::string keys;
  for (const auto& [key, p] : pending_) {
    if (!keys.empty()) keys += ", ";
    keys += '"';
    keys += key;
    keys += '"';
  }
  Log::Error("save: progress of this session is not saved to {} ({}); lost changes of {} key{}: {}",
             path_.empty() ? ":memory:" : path_, problem_.empty() ? "no save file" : problem_, pending_.size(),
             pending_.size() == 1 ? "" : "s", keys);
}

bool KeyValueStore::Reopen() {
  // Only onto what this session read (or onto nothing): values made from defaults must never replace a save
  // that could not be read.
  std::string what;
  const Found found = Inspect(path_, what);
  if (found == Found::Other || found == Found::Unreachable) return false;
  if (found == Found::File && state_ != State::ReadOnly) return false;
  Close();
  DropOurSideFiles();
  std::string why;
  if (TryOpen(path_.c_str(), OpenMode::Open, why) == OpenResult::Ok) return true;
  Close();
  std::string whyRead;
  if (state_ == State::ReadOnly) {
    if (TryOpen(path_.c_str(), OpenMode::ReadOnly, whyRead) != OpenResult::Ok) Close();
  } else {
    OpenInMemory();
  }
  return false;
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
  std::vector<Entry> out;
  if (all_) {
    while (sqlite3_step(all_) == SQLITE_ROW) {
      Entry e;
      const unsigned char* k = sqlite3_column_text(all_, 0);
      e.key.assign(reinterpret_cast<const char*>(k), size_t(sqlite3_column_bytes(all_, 0)));
      e.isInt = sqlite3_column_type(all_, 1) != SQLITE_TEXT && ColumnInt(all_, 1, e.intValue);
      // A value that is neither kind (edited by hand) reads as absent, so it is not listed either.
      if (e.isInt || ColumnString(all_, 1, e.stringValue)) out.push_back(std::move(e));
    }
    sqlite3_reset(all_);
  }
  if (pending_.empty()) return out;

  std::map<std::string, Entry, std::less<>> merged;
  for (Entry& e : out) merged.emplace(e.key, std::move(e));
  for (const auto& [key, p] : pending_) {
    if (p.kind == Pending::Kind::Deleted) {
      merged.erase(key);
      continue;
    }
    Entry& e = merged[key];
    e.key = key;
    e.isInt = p.kind == Pending::Kind::Int;
    e.intValue = e.isInt ? p.intValue : 0;
    e.stringValue = e.isInt ? std::string() : p.stringValue;
  }
  out.clear();
  for (auto& [key, e] : merged) out.push_back(std::move(e));
  return out;
}

}  // namespace eng
