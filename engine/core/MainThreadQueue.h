#pragma once
// Work handed to the main thread by SDK stand-ins that answer on worker threads (ad network, board, web
// view). Any thread may Post; the frame drains the queue once, right after input is sampled, so game code
// only ever runs on the main thread. A posted task that throws is logged and the others still run.
#include <functional>

namespace eng {

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  // Thread-safe. Tasks run in the order they were posted.
  static void Post(Task task);
  // Main thread only: runs every task posted before the call (tasks posted while draining wait for the
  // next frame, so a task that posts again cannot starve the frame). Returns how many ran.
  static int Drain();
  // Drops every pending task without running it (tests, shutdown).
  static void Clear();
  static int Pending();
};

}  // namespace eng
