// The SQLite engine: one file, WAL mode, a small pool of connections so reads run side by side while
// one report at a time writes. Ranks are counts over the (board, score, reached) index, so a rank read
// costs time in proportion to the rank: fine for one machine's boards, and the reason Redis serves the big
// ones (bench/board_load gives the figures).
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "server/BoardStore.h"

namespace board {
namespace {

// scores carries a copy of the name, so a page needs no join. boards.seq numbers the writes to a
// board and is stored as reached, which orders equal scores; boards.entries keeps the row count,
// so Size need not count. The index has the same order as the ORDER BY in Page.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY, name TEXT NOT NULL, token_hash TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL,
  score INTEGER NOT NULL, reached INTEGER NOT NULL, PRIMARY KEY(board, player));
CREATE INDEX IF NOT EXISTS scores_rank ON scores(board, score DESC, reached ASC);
CREATE TABLE IF NOT EXISTS boards(board TEXT PRIMARY KEY, seq INTEGER NOT NULL, entries INTEGER NOT NULL) WITHOUT ROWID;
)sql";

// One prepared statement, reset when it goes out of scope.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) : db_(db) {
    // A failed prepare leaves s_ null, so nothing leaks although the destructor does not run after
    // this throw.
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) Fail("prepare");
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  Stmt& Bind(int i, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may die before Step. Parameters
    // count from 1, result columns from 0.
    sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& Bind(int i, std::int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  // True while a row is there.
  bool Step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail("step");
    return false;
  }
  void Reset() {
    // A stepped statement must be reset before it takes new bindings.
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  std::int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }
  std::string Text(int col) const {
    // The text is fetched before its byte count, since the fetch may convert the value and change
    // its length. NULL reads as an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return p ? std::string(p, size_t(sqlite3_column_bytes(s_, col))) : std::string();
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw StoreUnavailable(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    // The message is SQLite's own allocation, so it is copied before being freed.
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw StoreUnavailable("sqlite: " + msg);
  }
}

class SqliteStore : public BoardStore {
 public:
  explicit SqliteStore(std::string path) : path_(std::move(path)) {
    Lease c(*this);
    // WAL mode is recorded in the database file, so setting it once here serves the connections
    // opened later too.
    Exec(c.db, "PRAGMA journal_mode=WAL");
    Exec(c.db, kSchema);
  }
  ~SqliteStore() override {
    // Only pooled connections are closed, so no call may still hold a lease when the store is
    // destroyed.
    for (sqlite3* db : free_) sqlite3_close(db);
  }
  std::string_view Name() const override { return "sqlite"; }

  bool CreatePlayer(const PlayerRecord& p) override {
    Lease c(*this);
    Stmt s(c.db, "INSERT OR IGNORE INTO players(id, name, token_hash) VALUES(?1, ?2, ?3)");
    s.Bind(1, p.id).Bind(2, p.name).Bind(3, p.tokenHash).Step();
    // An id already taken makes the insert a no-op with 0 changes. The count belongs to this
    // connection, which no other call uses during the lease.
    return sqlite3_changes(c.db) == 1;
  }

  std::optional<PlayerRecord> FindPlayer(std::string_view id) override {
    Lease c(*this);
    Stmt s(c.db, "SELECT name, token_hash FROM players WHERE id = ?1");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return PlayerRecord{std::string(id), s.Text(0), s.Text(1)};
  }

  ReportOutcome Report(std::string_view boardId, const PlayerRecord& player, std::int64_t score) override {
    Lease c(*this);
    ReportOutcome out;
    // Takes the write lock before the kept score is read, so no other writer can change it between
    // the comparison and the insert.
    Exec(c.db, "BEGIN IMMEDIATE");
    try {
      std::optional<std::int64_t> kept;
      {
        Stmt s(c.db, "SELECT score FROM scores WHERE board = ?1 AND player = ?2");
        s.Bind(1, boardId).Bind(2, player.id);
        if (s.Step()) kept = s.Int(0);
      }
      if (!kept || score > *kept) {
        // A new player adds 1 to entries, an improved score adds 0; seq rises either way. The
        // first report on a board gives seq 1, entries 1. RETURNING leaves b on a row, and the end
        // of this block finalizes it before the COMMIT.
        Stmt b(c.db,
               "INSERT INTO boards(board, seq, entries) VALUES(?1, 1, ?2) ON CONFLICT(board) DO UPDATE SET "
               "seq = seq + 1, entries = entries + ?2 RETURNING seq");
        b.Bind(1, boardId).Bind(2, std::int64_t(kept ? 0 : 1));
        if (!b.Step()) throw StoreUnavailable("sqlite: no sequence");
        const std::int64_t reached = b.Int(0);
        Stmt s(c.db, "INSERT OR REPLACE INTO scores(board, player, name, score, reached) VALUES(?1, ?2, ?3, ?4, ?5)");
        s.Bind(1, boardId).Bind(2, player.id).Bind(3, player.name).Bind(4, score).Bind(5, reached).Step();
        out.changed = true;
      }
      Exec(c.db, "COMMIT");
    } catch (...) {
      // Unwinding has already finalized the statements of the try block. The result is ignored, so
      // a failing rollback cannot replace the exception rethrown below.
      sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    // Read back for unchanged reports too, so best is the kept score and not the one just sent.
    if (auto e = EntryOn(c.db, boardId, player.id)) out.best = e->score, out.rank = e->rank;
    return out;
  }

  std::optional<RankedEntry> Entry(std::string_view boardId, std::string_view playerId) override {
    Lease c(*this);
    return EntryOn(c.db, boardId, playerId);
  }

  std::vector<RankedEntry> Top(std::string_view boardId, int rows) override {
    Lease c(*this);
    return Page(c.db, boardId, 0, rows);
  }

  std::vector<RankedEntry> Around(std::string_view boardId, std::string_view playerId, int rows) override {
    Lease c(*this);
    auto own = EntryOn(c.db, boardId, playerId);
    if (!own || rows < 1) return {};
    // Centres the page on the player: rank 10 with 5 rows gives start 7, ranks 8 to 12. With an
    // even count the extra row falls below the player.
    std::int64_t start = std::max<std::int64_t>(0, own->rank - 1 - (rows - 1) / 2);
    auto page = Page(c.db, boardId, start, rows);
    // Near the bottom the page starts earlier, so it is still full.
    if (int(page.size()) < rows && start > 0) {
      // With 11 entries, start 7 yields only 4 of 5 rows, so start moves back by 1 to 6 and the
      // page holds ranks 7 to 11.
      start = std::max<std::int64_t>(0, start - (rows - std::int64_t(page.size())));
      page = Page(c.db, boardId, start, rows);
    }
    return page;
  }

  std::int64_t Size(std::string_view boardId) override {
    Lease c(*this);
    Stmt s(c.db, "SELECT entries FROM boards WHERE board = ?1");
    s.Bind(1, boardId);
    // A board without a row in boards counts as empty.
    return s.Step() ? s.Int(0) : 0;
  }

  void BulkLoad(std::string_view boardId, const std::vector<BulkRow>& rows) override {
    Lease c(*this);
    Exec(c.db, "BEGIN IMMEDIATE");
    try {
      std::int64_t seq = 0;
      {
        Stmt s(c.db, "SELECT seq FROM boards WHERE board = ?1");
        s.Bind(1, boardId);
        if (s.Step()) seq = s.Int(0);
      }
      std::int64_t added = 0;
      {
        Stmt s(c.db, "INSERT OR REPLACE INTO scores(board, player, name, score, reached) VALUES(?1, ?2, ?3, ?4, ?5)");
        for (const BulkRow& r : rows) {
          // Numbers continue from the board's seq in list order, so of two equal scores in the
          // list the earlier ranks higher. From seq 7, three rows get 8, 9 and 10.
          s.Bind(1, boardId).Bind(2, r.playerId).Bind(3, r.name).Bind(4, r.score).Bind(5, ++seq).Step();
          added += sqlite3_changes(c.db) == 1 ? 1 : 0;
          s.Reset();
        }
      }
      // Stores the last number used, so the next report continues after it. On a known board the
      // entries are recounted, because loaded rows may have replaced existing ones.
      Stmt b(c.db,
             "INSERT INTO boards(board, seq, entries) VALUES(?1, ?2, ?3) ON CONFLICT(board) DO UPDATE SET seq = ?2, "
             "entries = (SELECT COUNT(*) FROM scores WHERE board = ?1)");
      b.Bind(1, boardId).Bind(2, seq).Bind(3, std::int64_t(rows.size())).Step();
      Exec(c.db, "COMMIT");
    } catch (...) {
      sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  void Clear() override {
    Lease c(*this);
    Exec(c.db, "DELETE FROM players; DELETE FROM scores; DELETE FROM boards;");
  }

 private:
  // A connection borrowed from the pool for one call.
  struct Lease {
    // Declare the lease before any Stmt on it: destruction runs in reverse, so statements are
    // finalized before the connection returns to the pool.
    explicit Lease(SqliteStore& s) : store(s), db(s.Acquire()) {}
    ~Lease() { store.Release(db); }
    SqliteStore& store;
    sqlite3* db;
  };

  // Reuses the connection returned last, or opens one when none is free, so the pool grows to the
  // largest number of calls that ran at once. The mutex is not held while opening.
  sqlite3* Acquire() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!free_.empty()) {
        sqlite3* db = free_.back();
        free_.pop_back();
        return db;
      }
    }
    sqlite3* db = nullptr;
    // NOMUTEX drops SQLite's own locking per connection, which relies on a lease keeping each
    // connection to one thread at a time.
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
      // A failed open can still hand back a handle, which must be closed once its message is
      // copied.
      sqlite3_close(db);
      throw StoreUnavailable("sqlite: cannot open " + path_ + ": " + msg);
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return db;
  }
  void Release(sqlite3* db) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(db);
  }

  static std::optional<RankedEntry> EntryOn(sqlite3* db, std::string_view boardId, std::string_view playerId) {
    Stmt s(db, "SELECT name, score, reached FROM scores WHERE board = ?1 AND player = ?2");
    s.Bind(1, boardId).Bind(2, playerId);
    if (!s.Step()) return std::nullopt;
    RankedEntry e{std::string(playerId), s.Text(0), s.Int(1), 0};
    const std::int64_t reached = s.Int(2);
    // Two range counts over the index: strictly better scores, then equal scores reached earlier.
    Stmt r(db,
           "SELECT (SELECT COUNT(*) FROM scores WHERE board = ?1 AND score > ?2) + "
           "(SELECT COUNT(*) FROM scores WHERE board = ?1 AND score = ?2 AND reached < ?3)");
    r.Bind(1, boardId).Bind(2, e.score).Bind(3, reached);
    r.Step();
    // With scores 50, 40 and 40, the later 40 has one better and one equal but earlier, so its
    // rank is 3.
    e.rank = r.Int(0) + 1;
    return e;
  }

  static std::vector<RankedEntry> Page(sqlite3* db, std::string_view boardId, std::int64_t start, int rows) {
    std::vector<RankedEntry> out;
    // SQLite reads a negative LIMIT as no limit, so such counts must stop here.
    if (rows < 1) return out;
    Stmt s(db,
           "SELECT player, name, score FROM scores WHERE board = ?1 ORDER BY score DESC, reached ASC "
           "LIMIT ?2 OFFSET ?3");
    s.Bind(1, boardId).Bind(2, std::int64_t(rows)).Bind(3, start);
    // start is a zero-based offset and ranks begin at 1, hence the increment before use.
    std::int64_t rank = start;
    while (s.Step()) out.push_back(RankedEntry{s.Text(0), s.Text(1), s.Int(2), ++rank});
    return out;
  }

  std::string path_;
  std::mutex mutex_;
  std::vector<sqlite3*> free_;
};

}  // namespace

std::unique_ptr<BoardStore> OpenSqliteStore(const std::string& path) {
  // SQLite gives every connection to these paths a private database, so pooled connections would
  // not see each other's data.
  if (path.empty() || path == ":memory:") throw std::invalid_argument("sqlite store needs a file");
  return std::make_unique<SqliteStore>(path);
}

}  // namespace board
