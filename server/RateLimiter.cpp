#include "server/RateLimiter.h"

#include <algorithm>

namespace board {

bool RateLimiter::Allow(std::string_view key, Clock::time_point now) {
  if (perSecond_ <= 0) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  // Forget buckets that have filled up again, so a flood of addresses cannot grow the map for good.
  if (buckets_.size() > 100000) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      const double t = it->second.tokens + std::chrono::duration<double>(now - it->second.last).count() * perSecond_;
      it = t >= burst_ ? buckets_.erase(it) : std::next(it);
    }
  }
  auto [it, fresh] = buckets_.try_emplace(std::string(key), Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.last).count() * perSecond_);
    b.last = now;
  }
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

}  // namespace board
