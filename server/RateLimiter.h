#pragma once
// Token buckets by key (a player id, an address): `burst` requests at once, refilled at `perMinute`.
// Kept in the server's memory, so each server process limits on its own (see docs/leaderboard.md).
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace board {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // perMinute <= 0 turns the limit off.
  RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}
  bool Allow(std::string_view key, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  double perSecond_, burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace board
