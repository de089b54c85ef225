#pragma once
// The board's operations, apart from HTTP: each takes what the request carried and answers a status and
// a JSON body. The service keeps nothing but its rate limits; players and boards live in the store, so
// any number of servers can stand in front of one Redis.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/BoardStore.h"
#include "server/RateLimiter.h"

namespace board {

struct ServiceSettings {
  // Scores above this are refused: no run of the game reaches it. At most kStoreScoreCeiling.
  std::int64_t maxScore = 1'000'000;
  // Score reports per player, and requests of any kind per client address (0 turns a limit off).
  double reportsPerMinute = 30, reportBurst = 10;
  double requestsPerMinute = 600, requestBurst = 120;
};

struct Reply {
  int status = 200;
  std::string body;
};

class BoardService {
 public:
  BoardService(BoardStore& store, const ServiceSettings& settings);

  // False once the address has used up its requests (the caller answers 429).
  bool AdmitAddress(std::string_view address);

  Reply Register(std::string_view body);
  Reply SignIn(std::string_view body);
  Reply Report(std::string_view boardId, std::string_view body);
  Reply Entry(std::string_view boardId, std::string_view playerId);
  // top: rows from the top; around: rows centred on player (ignored without a player).
  Reply Page(std::string_view boardId, int top, std::string_view playerId, int around);

  const ServiceSettings& settings() const { return settings_; }
  BoardStore& store() { return store_; }

 private:
  template <class F> Reply Guarded(const char* what, F&& f);

  BoardStore& store_;
  ServiceSettings settings_;
  RateLimiter reports_, requests_;
  std::atomic<std::int64_t> lastStoreLog_{0};
};

}  // namespace board
