#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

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

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db && text != sqlite3_errmsg(db)) text = fmt::format("{}: {}", text, sqlite3_errmsg(db));
  if ((rc & 0xff) == SQLITE_BUSY) text += "; another copy of the game may be running";
  return text;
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

bool Exists(const std::string& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &t);
  return buf;
}

// The stored value as a 32-bit integer, or false when it is text or out of range.
bool ColumnInt(sqlite3_stmt* stmt, int col, int32_t& out) {
  if (sqlite3_column_type(stmt, col) != SQLITE_INTEGER) return false;
  sqlite3_int64 v = sqlite3_column_int64(stmt, col);
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = int32_t(v);
  return true;
}

bool ColumnString(sqlite3_stmt* stmt, int col, std::string& out) {
  if (sqlite3_column_type(stmt, col) != SQLITE_TEXT) return false;
  const unsigned char* t = sqlite3_column_text(stmt, col);
  out.assign(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(stmt, col)));
  return true;
}

}  // namespace

KeyValueStore::KeyValueStore() { OpenInMemory(); }

KeyValueStore::KeyValueStore(const std::string& path) : path_(path) {
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  // An existing save is first read without writing, so a bad one goes aside exactly as it was found
  // (a read-write connection would replay and truncate its log).
  const bool hadSideFile[2] = {Exists(path + kSideFiles[0]), Exists(path + kSideFiles[1])};
  std::string why;
  std::error_code sizeError;
  OpenResult r = OpenResult::Ok;
  if (Exists(path) && fs::file_size(path, sizeError) > 0) {
    r = TryOpen(path.c_str(), OpenMode::Check, why);
    Close();
  }
  if (r == OpenResult::Ok) r = TryOpen(path.c_str(), OpenMode::Open, why);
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
    inMemory_ = false;
    return;
  }
  Close();
  Log::Error("save: cannot open {} ({}); progress of this session is kept in memory only", path, why);
  OpenInMemory();
}

KeyValueStore::~KeyValueStore() { Close(); }

void KeyValueStore::OpenInMemory() {
  inMemory_ = true;
  std::string why;
  if (TryOpen(":memory:", OpenMode::Memory, why) != OpenResult::Ok) {
    // Without even an in-memory database every value lives in the pending map, which still answers reads.
    Close();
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
  const bool check = mode == OpenMode::Check, memory = mode == OpenMode::Memory;
  int flags = SQLITE_OPEN_NOMUTEX | (check ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(name, &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    why = ErrorText(db_, rc);
    return OpenResult::CannotOpen;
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
    why = ErrorText(db_, rc);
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
    std::string verdict;
    rc = QueryText(db_, "PRAGMA quick_check(1)", verdict);
    if (rc != SQLITE_OK) {
      why = ErrorText(db_, rc);
      return IsDamage(rc) ? OpenResult::NotOurs : OpenResult::CannotOpen;
    }
    if (verdict != "ok") {
      why = "damaged: " + verdict;
      return OpenResult::NotOurs;
    }
  }

  if (check) return fresh || Prepare(why) ? OpenResult::Ok : OpenResult::NotOurs;

  if (!memory) {
    // WAL with synchronous=NORMAL: each commit is one append to the log, and a commit that returned
    // survives the process being killed (only a power cut can lose the last ones).
    std::string journal;
    rc = QueryText(db_, "PRAGMA journal_mode=WAL", journal);
    if (rc != SQLITE_OK) {
      why = ErrorText(db_, rc);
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
      why = ErrorText(db_, rc);
      return OpenResult::CannotOpen;
    }
    Exec(db_, "ROLLBACK");
  }
  return OpenResult::Ok;
}

bool KeyValueStore::CreateSchema(std::string& why) {
  std::string sql = fmt::format("BEGIN IMMEDIATE; PRAGMA application_id={}; PRAGMA user_version={}; {}; COMMIT",
                                kApplicationId, kSchemaVersion, kSchema);
  int rc = Exec(db_, sql.c_str());
  if (rc != SQLITE_OK) {
    why = ErrorText(db_, rc);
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
  Log::Error("save: cannot write {} to {} ({}); keeping it in memory and retrying with the next write", what,
             path_.empty() ? ":memory:" : path_, db_ ? lastError_ : "no database");
}

void KeyValueStore::KeepPending(std::string_view key, Pending value) {
  auto it = pending_.find(key);
  if (it == pending_.end())
    pending_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
  if (FlushPending()) {
    if (failing_) Log::Info("save: writes to {} work again; the values kept in memory are saved", path_);
    failing_ = false;
    pending_.clear();
  } else {
    ReportWriteFailure(fmt::format("key \"{}\"", key));
  }
}

bool KeyValueStore::FlushPending() {
  if (!db_) return false;
  if (int rc = Exec(db_, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
    lastError_ = ErrorText(db_, rc);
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

int32_t KeyValueStore::GetInt(std::string_view key, int32_t def) const {
  if (const Pending* p = FindPending(key)) return p->kind == Pending::Kind::Int ? p->intValue : def;
  if (!get_) return def;
  int32_t v = def;
  if (StepRead(key) != SQLITE_ROW || !ColumnInt(get_, 0, v)) v = def;
  sqlite3_reset(get_);
  return v;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
  if (const Pending* p = FindPending(key))
    return p->kind == Pending::Kind::String ? p->stringValue : std::string(def);
  std::string v;
  if (!get_) return std::string(def);
  if (StepRead(key) != SQLITE_ROW || !ColumnString(get_, 0, v)) v.assign(def);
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
  if (pending_.empty() && WriteInt(key, value)) return;
  KeepPending(key, Pending{Pending::Kind::Int, value, {}});
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  if (pending_.empty() && WriteString(key, value)) return;
  KeepPending(key, Pending{Pending::Kind::String, 0, std::string(value)});
}

void KeyValueStore::DeleteKey(std::string_view key) {
  if (pending_.empty() && WriteDelete(key)) return;
  KeepPending(key, Pending{});
}

void KeyValueStore::DeleteAll() {
  pending_.clear();
  if (deleteAll_ && Step(deleteAll_)) {
    failing_ = false;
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

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
  std::vector<Entry> out;
  if (all_) {
    while (sqlite3_step(all_) == SQLITE_ROW) {
      Entry e;
      const unsigned char* k = sqlite3_column_text(all_, 0);
      e.key.assign(reinterpret_cast<const char*>(k), size_t(sqlite3_column_bytes(all_, 0)));
      e.isInt = ColumnInt(all_, 1, e.intValue);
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
