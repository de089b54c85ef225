#include "engine/core/MainThreadQueue.h"

#include <exception>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace eng {
namespace {
struct QueueState {
  std::mutex mutex;
  std::vector<MainThreadQueue::Task> pending;
  std::vector<MainThreadQueue::Task> running;  // reused, so a steady frame with no reports allocates nothing
  // Room made ahead, so the first reports of a run do not grow the lists mid-frame.
  QueueState() {
    pending.reserve(64);
    running.reserve(64);
  }
};
QueueState& Q() {
  // Never destroyed: a worker may still report while the process exits, after the statics made later are gone.
  static QueueState* q = new QueueState;
  return *q;
}
}  // namespace

void MainThreadQueue::Post(Task task) {
  if (!task) return;
  QueueState& q = Q();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.pending.push_back(std::move(task));
}

int MainThreadQueue::Drain() {
  QueueState& q = Q();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.pending.empty()) return 0;
    q.running.swap(q.pending);
  }
  int ran = 0;
  for (Task& t : q.running) {
    try {
      t();
    } catch (const std::exception& e) {
      Log::Error("main-thread task failed: {}", e.what());
    } catch (...) {
      Log::Error("main-thread task failed: unknown error");
    }
    ++ran;
  }
  q.running.clear();
  return ran;
}

void MainThreadQueue::Clear() {
  QueueState& q = Q();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.pending.clear();
}

int MainThreadQueue::Pending() {
  QueueState& q = Q();
  std::lock_guard<std::mutex> lock(q.mutex);
  return int(q.pending.size());
}

}  // namespace eng
