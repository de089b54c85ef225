#pragma once
// Checks for programmer errors (a call the engine's contract forbids, never bad data). Debug and
// sanitizer builds stop at once with the place and the reason; release builds compile the check away
// and keep the documented fallback. Data errors are not asserted: they get a log line and a default.
#include <cstdio>
#include <cstdlib>

#if !defined(NDEBUG) || defined(LEAPLING_CHECKED)
#define LEAPLING_ASSERTS 1
#else
#define LEAPLING_ASSERTS 0
#endif

namespace eng::detail {
[[noreturn]] inline void AssertFailed(const char* expr, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: programmer error: %s (%s)\n", file, line, message, expr);
  std::fflush(stderr);
  std::abort();
}
}  // namespace eng::detail

#if LEAPLING_ASSERTS
#define ENG_ASSERT(cond, message) \
  ((cond) ? static_cast<void>(0) : ::eng::detail::AssertFailed(#cond, message, __FILE__, __LINE__))
#else
#define ENG_ASSERT(cond, message) static_cast<void>(0)
#endif
