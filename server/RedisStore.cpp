// The Redis engine. Keys (P is the prefix, "lb" by default; {…} is a Redis Cluster hash tag, so all keys of
// one board live in one slot and every command touches one slot):
//   P:player:{ID}         hash: name, token (hex SHA-256 of the token)
//   P:board:{B}:scores    sorted set: member player id, score = the encoded best (below)
//   P:board:{B}:seq       counter of bests reached on the board, for breaking ties
//   P:board:{B}:names     hash: player id -> name, so a page is read from the board's own slot
//
// Ties go to who reached the score first: the sorted-set score is best * 2^29 + (2^29 - 1 - seq), where seq
// counts the bests reached on that board. A double holds integers up to 2^53 exactly, which leaves 24 bits
// to the best (kStoreScoreCeiling) and 2^29 - 1 bests per board. ZADD GT keeps the kept best when a report
// does not beat it; an equal score has a later seq, so it encodes lower and changes nothing.
//
// Connections come from a pool; a connection that fails is dropped and the call throws StoreUnavailable,
// so while Redis is away requests fail at once and the first request after it is back reconnects.
#include <hiredis/hiredis.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "server/BoardStore.h"

namespace board {
namespace {

constexpr int kSeqBits = 29;
constexpr double kSeqSpan = double(std::int64_t(1) << kSeqBits);
constexpr std::int64_t kSeqMax = (std::int64_t(1) << kSeqBits) - 1;

std::int64_t Decode(double encoded) { return std::int64_t(std::floor(encoded / kSeqSpan)); }

std::string EncodedText(std::int64_t score, std::int64_t seq) {
  // Exact integer below 2^53, written without exponent.
  const std::int64_t v = score * (std::int64_t(1) << kSeqBits) + (kSeqMax - seq);
  return std::to_string(v);
}

struct ReplyPtr {
  redisReply* r = nullptr;
  ReplyPtr() = default;
  explicit ReplyPtr(redisReply* p) : r(p) {}
  ReplyPtr(ReplyPtr&& o) noexcept : r(o.r) { o.r = nullptr; }
  ReplyPtr& operator=(ReplyPtr&& o) noexcept {
    std::swap(r, o.r);
    return *this;
  }
  ~ReplyPtr() {
    if (r) freeReplyObject(r);
  }
  redisReply* operator->() const { return r; }
};

std::string Str(const redisReply* r) { return r && r->type == REDIS_REPLY_STRING ? std::string(r->str, r->len) : std::string(); }
bool IsNil(const redisReply* r) { return !r || r->type == REDIS_REPLY_NIL; }
double Num(const redisReply* r) { return std::strtod(Str(r).c_str(), nullptr); }

class RedisStore : public BoardStore {
 public:
  RedisStore(std::string host, int port, std::string prefix)
      : host_(std::move(host)), port_(port), prefix_(std::move(prefix)) {}
  ~RedisStore() override {
    for (redisContext* c : free_) redisFree(c);
  }
  std::string_view Name() const override { return "redis"; }

  bool CreatePlayer(const PlayerRecord& p) override {
    Conn c(*this);
    const std::string key = PlayerKey(p.id);
    // HSETNX on the token claims the id; the name follows only for a claimed id.
    auto r = c.Run({"HSETNX", key, "token", p.tokenHash});
    if (r->type != REDIS_REPLY_INTEGER || r->integer != 1) return false;
    c.Run({"HSET", key, "name", p.name});
    return true;
  }

  std::optional<PlayerRecord> FindPlayer(std::string_view id) override {
    Conn c(*this);
    auto r = c.Run({"HMGET", PlayerKey(id), "name", "token"});
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2 || IsNil(r->element[1])) return std::nullopt;
    return PlayerRecord{std::string(id), Str(r->element[0]), Str(r->element[1])};
  }

  ReportOutcome Report(std::string_view boardId, const PlayerRecord& player, std::int64_t score) override {
    Conn c(*this);
    const std::string scores = BoardKey(boardId, "scores");
    ReportOutcome out;
    auto kept = c.Run({"ZSCORE", scores, player.id});
    if (IsNil(kept.r) || score > Decode(Num(kept.r))) {
      auto seq = c.Run({"INCR", BoardKey(boardId, "seq")});
      if (seq->type != REDIS_REPLY_INTEGER) throw StoreUnavailable("redis: INCR answered no number");
      if (seq->integer > kSeqMax) throw std::runtime_error("board sequence exhausted");
      c.Append({"ZADD", scores, "GT", "CH", EncodedText(score, seq->integer), player.id});
      c.Append({"HSETNX", BoardKey(boardId, "names"), player.id, player.name});
      c.Append({"ZSCORE", scores, player.id});
      c.Append({"ZREVRANK", scores, player.id});
      auto zadd = c.Reply();
      c.Reply();
      auto best = c.Reply();
      auto rank = c.Reply();
      out.changed = zadd->type == REDIS_REPLY_INTEGER && zadd->integer == 1;
      out.best = Decode(Num(best.r));
      out.rank = rank->type == REDIS_REPLY_INTEGER ? rank->integer + 1 : 0;
    } else {
      auto rank = c.Run({"ZREVRANK", scores, player.id});
      out.best = Decode(Num(kept.r));
      out.rank = rank->type == REDIS_REPLY_INTEGER ? rank->integer + 1 : 0;
    }
    return out;
  }

  std::optional<RankedEntry> Entry(std::string_view boardId, std::string_view playerId) override {
    Conn c(*this);
    const std::string scores = BoardKey(boardId, "scores");
    const std::string id(playerId);
    c.Append({"ZSCORE", scores, id});
    c.Append({"ZREVRANK", scores, id});
    c.Append({"HGET", BoardKey(boardId, "names"), id});
    auto score = c.Reply();
    auto rank = c.Reply();
    auto name = c.Reply();
    if (IsNil(score.r) || rank->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return RankedEntry{id, Str(name.r), Decode(Num(score.r)), rank->integer + 1};
  }

  std::vector<RankedEntry> Top(std::string_view boardId, int rows) override {
    Conn c(*this);
    return Page(c, boardId, 0, rows);
  }

  std::vector<RankedEntry> Around(std::string_view boardId, std::string_view playerId, int rows) override {
    Conn c(*this);
    if (rows < 1) return {};
    const std::string scores = BoardKey(boardId, "scores");
    c.Append({"ZREVRANK", scores, std::string(playerId)});
    c.Append({"ZCARD", scores});
    auto rank = c.Reply();
    auto size = c.Reply();
    if (rank->type != REDIS_REPLY_INTEGER) return {};
    std::int64_t start = std::max<std::int64_t>(0, rank->integer - (rows - 1) / 2);
    start = std::max<std::int64_t>(0, std::min<std::int64_t>(start, size->integer - rows));
    return Page(c, boardId, start, rows);
  }

  std::int64_t Size(std::string_view boardId) override {
    Conn c(*this);
    auto r = c.Run({"ZCARD", BoardKey(boardId, "scores")});
    return r->type == REDIS_REPLY_INTEGER ? r->integer : 0;
  }

  void BulkLoad(std::string_view boardId, const std::vector<BulkRow>& rows) override {
    Conn c(*this);
    const std::string scores = BoardKey(boardId, "scores"), names = BoardKey(boardId, "names");
    auto seq = c.Run({"INCRBY", BoardKey(boardId, "seq"), std::to_string(rows.size())});
    if (seq->type != REDIS_REPLY_INTEGER) throw StoreUnavailable("redis: INCRBY answered no number");
    std::int64_t next = seq->integer - std::int64_t(rows.size());
    constexpr size_t kChunk = 500;
    for (size_t i = 0; i < rows.size(); i += kChunk) {
      const size_t end = std::min(rows.size(), i + kChunk);
      std::vector<std::string> zadd = {"ZADD", scores, "GT"}, hset = {"HSET", names};
      for (size_t j = i; j < end; ++j) {
        zadd.push_back(EncodedText(rows[j].score, ++next));
        zadd.push_back(rows[j].playerId);
        hset.push_back(rows[j].playerId);
        hset.push_back(rows[j].name);
      }
      c.Append(zadd);
      c.Append(hset);
      c.Reply();
      c.Reply();
    }
  }

  void Clear() override {
    Conn c(*this);
    std::string cursor = "0";
    do {
      auto r = c.Run({"SCAN", cursor, "MATCH", prefix_ + ":*", "COUNT", "1000"});
      if (r->type != REDIS_REPLY_ARRAY || r->elements != 2) throw StoreUnavailable("redis: SCAN answered no list");
      cursor = Str(r->element[0]);
      const redisReply* keys = r->element[1];
      if (keys->elements > 0) {
        std::vector<std::string> del = {"UNLINK"};
        for (size_t i = 0; i < keys->elements; ++i) del.push_back(Str(keys->element[i]));
        c.Run(del);
      }
    } while (cursor != "0");
  }

 private:
  // A connection borrowed for one call. A failure drops the connection (it may be half-read) and throws.
  class Conn {
   public:
    explicit Conn(RedisStore& s) : store_(s), ctx_(s.Acquire()) {}
    ~Conn() {
      // A connection with replies still unread (a call cut short) would hand them to the next call.
      if (ctx_ && pending_ == 0) store_.Release(ctx_);
      else if (ctx_) redisFree(ctx_);
    }
    void Append(const std::vector<std::string>& args) {
      std::vector<const char*> argv;
      std::vector<size_t> lens;
      for (const std::string& a : args) argv.push_back(a.data()), lens.push_back(a.size());
      if (redisAppendCommandArgv(ctx_, int(args.size()), argv.data(), lens.data()) != REDIS_OK) Fail();
      ++pending_;
    }
    ReplyPtr Reply() {
      void* raw = nullptr;
      if (redisGetReply(ctx_, &raw) != REDIS_OK || !raw) Fail();
      --pending_;
      ReplyPtr r(static_cast<redisReply*>(raw));
      if (r->type == REDIS_REPLY_ERROR) {
        // The connection is still good; the command was wrong (a bug or a key of another kind).
        throw std::runtime_error("redis: " + std::string(r->str, r->len));
      }
      return r;
    }
    ReplyPtr Run(const std::vector<std::string>& args) {
      Append(args);
      return Reply();
    }

   private:
    [[noreturn]] void Fail() {
      std::string why = ctx_->errstr[0] ? ctx_->errstr : "connection lost";
      redisFree(ctx_);
      ctx_ = nullptr;
      throw StoreUnavailable("redis: " + why);
    }
    RedisStore& store_;
    redisContext* ctx_;
    int pending_ = 0;
  };

  redisContext* Acquire() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!free_.empty()) {
        redisContext* c = free_.back();
        free_.pop_back();
        return c;
      }
    }
    const timeval connectTimeout{1, 0}, commandTimeout{2, 0};
    redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, connectTimeout);
    if (!c || c->err) {
      std::string why = c ? c->errstr : "out of memory";
      if (c) redisFree(c);
      throw StoreUnavailable("redis at " + host_ + ":" + std::to_string(port_) + ": " + why);
    }
    redisSetTimeout(c, commandTimeout);
    return c;
  }
  void Release(redisContext* c) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(c);
  }

  std::string PlayerKey(std::string_view id) const { return prefix_ + ":player:{" + std::string(id) + "}"; }
  std::string BoardKey(std::string_view board, const char* what) const {
    return prefix_ + ":board:{" + std::string(board) + "}:" + what;
  }

  std::vector<RankedEntry> Page(Conn& c, std::string_view boardId, std::int64_t start, int rows) {
    std::vector<RankedEntry> out;
    if (rows < 1) return out;
    auto r = c.Run({"ZREVRANGE", BoardKey(boardId, "scores"), std::to_string(start), std::to_string(start + rows - 1),
                    "WITHSCORES"});
    if (r->type != REDIS_REPLY_ARRAY || r->elements == 0) return out;
    std::vector<std::string> hmget = {"HMGET", BoardKey(boardId, "names")};
    for (size_t i = 0; i + 1 < r->elements; i += 2) {
      out.push_back(RankedEntry{Str(r->element[i]), {}, Decode(Num(r->element[i + 1])), start + std::int64_t(i / 2) + 1});
      hmget.push_back(out.back().playerId);
    }
    auto names = c.Run(hmget);
    if (names->type == REDIS_REPLY_ARRAY)
      for (size_t i = 0; i < names->elements && i < out.size(); ++i) out[i].name = Str(names->element[i]);
    return out;
  }

  std::string host_;
  int port_;
  std::string prefix_;
  std::mutex mutex_;
  std::vector<redisContext*> free_;
};

}  // namespace

std::unique_ptr<BoardStore> OpenRedisStore(const std::string& host, int port, const std::string& prefix) {
  return std::make_unique<RedisStore>(host, port, prefix);
}

}  // namespace board
