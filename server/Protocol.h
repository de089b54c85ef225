#pragma once
// The board protocol's request bodies and their checks, as plain functions: each takes the raw body and
// answers the request or a message saying what is wrong with it. They never throw and never read past
// kMaxBodyBytes, so any byte string is safe to hand them.
//
//   POST /v1/players                 {"name": "Ada"}                          register (name optional)
//   POST /v1/sessions                {"playerId": "p…", "token": "…"}          sign in
//   POST /v1/boards/B/scores         {"playerId": "p…", "token": "…", "score": 120}
//   GET  /v1/boards/B/players/ID     the player's own entry ({"entry": null} when there is none)
//   GET  /v1/boards/B/page?top=N&player=ID&around=M
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace board {

struct RankedEntry;

inline constexpr size_t kMaxBodyBytes = 4096;
inline constexpr size_t kMaxNameBytes = 24;
inline constexpr size_t kMaxBoardIdBytes = 64;
inline constexpr int kMaxPageRows = 100;

// A parsed body, or the reason it was refused (error is then not empty).
template <class T> struct Parsed {
  T value{};
  std::string error;
  bool ok() const { return error.empty(); }
};

struct RegisterRequest {
  std::string name;  // empty: the server picks one
};
struct Credentials {
  std::string playerId;
  std::string token;
};
struct ReportRequest {
  Credentials who;
  std::int64_t score = 0;
};

Parsed<RegisterRequest> ParseRegister(std::string_view body);
Parsed<Credentials> ParseSignIn(std::string_view body);
Parsed<ReportRequest> ParseReport(std::string_view body);

// 1 to 64 of A-Z a-z 0-9 _ . - (never a brace, so it can sit in a Redis hash tag).
bool IsBoardId(std::string_view id);
// Printable UTF-8 of 1 to kMaxNameBytes bytes, no control characters, no leading or trailing space.
bool IsPlayerName(std::string_view name);
// A page's row count from a query value: 0 to kMaxPageRows; -1 when it is not such a number.
int ParseRows(std::string_view text);

nlohmann::json EntryJson(const RankedEntry& e);
// {"error": message}
std::string ErrorBody(std::string_view message);

}  // namespace board
