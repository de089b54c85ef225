/*
 * Turns each board request into store calls and a JSON reply. An operation first checks its input
 * and answers 400 or 422 without touching the store, then does its store work inside Guarded,
 * which turns exceptions into 503 or 500. Report also checks the token and then the player's rate
 * limit before it writes. The limiters and the time of the last outage log line are the state that
 * requests share here.
 */
#include "server/BoardService.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "server/Protocol.h"
#include "server/Token.h"

namespace board {
namespace {
using nlohmann::json;

Reply Error(int status, std::string_view message) { return Reply{status, ErrorBody(message)}; }
Reply Ok(const json& j, int status = 200) { return Reply{status, j.dump()}; }

// Takes up to four characters after the first one of the id, in upper case: "p3fa9c" gives "Player
// 3FA9". A shorter id just gives fewer.
std::string DefaultName(const std::string& id) {
  std::string name = "Player ";
  for (size_t i = 1; i < 5 && i < id.size(); ++i) name += char(std::toupper(static_cast<unsigned char>(id[i])));
  return name;
}
}  // namespace

// The store is held by reference and must outlive the service; the settings are copied. Reports
// and requests are counted by separate limiters.
BoardService::BoardService(BoardStore& store, const ServiceSettings& settings)
    : store_(store),
      settings_(settings),
      reports_(settings.reportsPerMinute, settings.reportBurst),
      requests_(settings.requestsPerMinute, settings.requestBurst) {}

// HttpServer asks this before routing, so requests for unknown paths count as well.
bool BoardService::AdmitAddress(std::string_view address) { return requests_.Allow(address); }

// Store failures become 503 (engine away) or 500, with a log line; while the engine is away the line is
// written at most once a second, so an outage under load does not flood the log.
template <class F> Reply BoardService::Guarded(const char* what, F&& f) {
  try {
    // A reply that f returns, its own 401 or 404 included, passes through unchanged; only
    // exceptions are translated.
    return f();
  } catch (const StoreUnavailable& e) {
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // The exchange is atomic, so of several threads failing in the same second only the first one
    // sees a different value and logs. This catch must stay above the std::exception one, which
    // would also match StoreUnavailable.
    if (lastStoreLog_.exchange(now) != now) std::fprintf(stderr, "leapling-board: %s: %s\n", what, e.what());
    return Error(503, "storage unavailable; try again later");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "leapling-board: %s failed: %s\n", what, e.what());
    return Error(500, "internal error");
  }
}

Reply BoardService::Register(std::string_view body) {
  auto req = ParseRegister(body);
  if (!req.ok()) return Error(400, req.error);
  return Guarded("register", [&] {
    // The plain token leaves only in this reply; the record gets its hash, so it cannot be read
    // back from the store later.
    const std::string token = NewToken();
    PlayerRecord p{{}, {}, HashToken(token)};
    // 64 random bits: a second try only matters on a collision.
    for (int attempt = 0; attempt < 2 && p.id.empty(); ++attempt) {
      PlayerRecord candidate{NewPlayerId(), req.value.name, p.tokenHash};
      // Filled in for each attempt, because the default name is made from that attempt's id.
      if (candidate.name.empty()) candidate.name = DefaultName(candidate.id);
      // p.id stays empty until the store accepts a candidate, which is what ends the loop and what
      // the check below tests.
      if (store_.CreatePlayer(candidate)) p = candidate;
    }
    if (p.id.empty()) return Error(500, "could not make a player id");
    return Ok(json{{"playerId", p.id}, {"token", token}, {"name", p.name}}, 201);
  });
}

Reply BoardService::SignIn(std::string_view body) {
  auto req = ParseSignIn(body);
  if (!req.ok()) return Error(400, req.error);
  return Guarded("sign-in", [&] {
    auto p = store_.FindPlayer(req.value.playerId);
    if (!p) return Error(404, "unknown player");
    // The stored record has only the hash, so the token sent is hashed before comparing.
    if (!ConstantTimeEqual(HashToken(req.value.token), p->tokenHash)) return Error(401, "wrong token");
    return Ok(json{{"playerId", p->id}, {"name", p->name}});
  });
}

Reply BoardService::Report(std::string_view boardId, std::string_view body) {
  if (!IsBoardId(boardId)) return Error(400, "not a board id");
  auto req = ParseReport(body);
  if (!req.ok()) return Error(400, req.error);
  const std::int64_t score = req.value.score;
  // Both ends are allowed: with the default limit 1000000 passes and 1000001 gets 422. The limit
  // must not exceed what the store can keep exactly.
  if (score < 0 || score > settings_.maxScore)
    return Error(422, "score " + std::to_string(score) + " is outside 0 to " + std::to_string(settings_.maxScore));
  return Guarded("report", [&] {
    auto p = store_.FindPlayer(req.value.who.playerId);
    // One answer for both, so a report does not tell which ids exist.
    if (!p || !ConstantTimeEqual(HashToken(req.value.who.token), p->tokenHash))
      return Error(401, "unknown player or wrong token");
    // After the token check, so nobody can use up another player's reports.
    if (!reports_.Allow(p->id)) return Error(429, "too many score reports; slow down");
    // A score below the kept best is still a 200, with changed false and the old best; it has used
    // up one of the player's reports all the same.
    const ReportOutcome out = store_.Report(boardId, *p, score);
    return Ok(json{{"changed", out.changed}, {"best", out.best}, {"rank", out.rank}});
  });
}

Reply BoardService::Entry(std::string_view boardId, std::string_view playerId) {
  if (!IsBoardId(boardId)) return Error(400, "not a board id");
  if (!IsPlayerId(playerId)) return Error(400, "not a player id");
  return Guarded("entry", [&] {
    auto e = store_.Entry(boardId, playerId);
    // A player without a score on this board is not an error: the answer is 200 with a null entry.
    return Ok(json{{"entry", e ? EntryJson(*e) : json(nullptr)}});
  });
}

Reply BoardService::Page(std::string_view boardId, int top, std::string_view playerId, int around) {
  if (!IsBoardId(boardId)) return Error(400, "not a board id");
  if (!playerId.empty() && !IsPlayerId(playerId)) return Error(400, "not a player id");
  // Zero is valid and asks for no rows.
  if (top < 0 || top > kMaxPageRows || around < 0 || around > kMaxPageRows)
    return Error(400, "rows must be 0 to " + std::to_string(kMaxPageRows));
  return Guarded("page", [&] {
    // All four keys are set up front, so a page for an empty board or without a player has the
    // same shape, with empty arrays and a null player.
    json out = {{"size", store_.Size(boardId)}, {"top", json::array()}, {"around", json::array()}, {"player", nullptr}};
    for (const RankedEntry& e : store_.Top(boardId, top)) out["top"].push_back(EntryJson(e));
    // Without a player id, around is ignored, though its range was still checked above.
    if (!playerId.empty()) {
      if (auto e = store_.Entry(boardId, playerId)) out["player"] = EntryJson(*e);
      for (const RankedEntry& e : store_.Around(boardId, playerId, around)) out["around"].push_back(EntryJson(e));
    }
    return Ok(out);
  });
}

}  // namespace board
