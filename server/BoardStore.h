#pragma once
// Where the board server keeps players and boards. Two engines stand behind this one interface: Redis
// (sorted sets, the engine for boards at scale) and SQLite (one machine, no other process). Both keep the
// best score per player and board, and order equal scores by who reached them first.
//
// Every call may run on any of the server's threads at once. A call that cannot reach its engine throws
// StoreUnavailable; the server answers such a request with 503 and the next call tries the engine again.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace board {

struct StoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PlayerRecord {
  std::string id;
  std::string name;
  std::string tokenHash;  // hex SHA-256 of the token; the token itself is never stored
};

// One row of a board; rank counts from 1.
struct RankedEntry {
  std::string playerId;
  std::string name;
  std::int64_t score = 0;
  std::int64_t rank = 0;
};

struct ReportOutcome {
  bool changed = false;  // the score beat the kept best (or was the player's first on this board)
  std::int64_t best = 0;  // the kept best after the report
  std::int64_t rank = 0;
};

// Rows for a bulk load (benchmarks): players that exist only on the board, in the order they reached it.
struct BulkRow {
  std::string playerId;
  std::string name;
  std::int64_t score = 0;
};

class BoardStore {
 public:
  virtual ~BoardStore() = default;
  virtual std::string_view Name() const = 0;

  // False when the id is taken.
  virtual bool CreatePlayer(const PlayerRecord& player) = 0;
  virtual std::optional<PlayerRecord> FindPlayer(std::string_view id) = 0;

  // Keeps max(kept best, score); a score equal to the kept best changes nothing, so the first to reach it
  // stays ahead.
  virtual ReportOutcome Report(std::string_view boardId, const PlayerRecord& player, std::int64_t score) = 0;
  virtual std::optional<RankedEntry> Entry(std::string_view boardId, std::string_view playerId) = 0;
  // The best rows, best first.
  virtual std::vector<RankedEntry> Top(std::string_view boardId, int rows) = 0;
  // Up to `rows` rows around the player's own (as centred as the board allows), best first; empty while
  // the player has no entry.
  virtual std::vector<RankedEntry> Around(std::string_view boardId, std::string_view playerId, int rows) = 0;
  virtual std::int64_t Size(std::string_view boardId) = 0;

  // Fills a board fast, bypassing the per-report path.
  virtual void BulkLoad(std::string_view boardId, const std::vector<BulkRow>& rows) = 0;
  // Drops everything (tests).
  virtual void Clear() = 0;
};

// The largest score a store can keep exactly (the Redis encoding leaves this many bits to the score).
inline constexpr std::int64_t kStoreScoreCeiling = (std::int64_t(1) << 24) - 1;

// path: a file name, or ":memory:" is refused (each connection would see its own database).
std::unique_ptr<BoardStore> OpenSqliteStore(const std::string& path);
// host:port of a Redis server; keys are prefixed with `prefix` (tests use their own).
std::unique_ptr<BoardStore> OpenRedisStore(const std::string& host, int port, const std::string& prefix = "lb");

}  // namespace board
