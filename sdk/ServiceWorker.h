#pragma once
// The one worker thread behind a games service: requests run one at a time in the order they were made,
// and each answer reaches the game through the main-thread queue. A stop drops what has not started and
// nothing is posted once Stop has returned.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/MainThreadQueue.h"

namespace sdk {

class ServiceWorker {
 public:
  // A job runs on the worker and returns what the main thread should run (or nothing).
  using Job = std::function<eng::MainThreadQueue::Task()>;

  // delay: a simulated round trip before each job, cut short by a stop.
  explicit ServiceWorker(std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  ~ServiceWorker();  // stops (see Stop)
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  void Enqueue(Job job);
  // Returns once every job enqueued so far has run and posted its answer (or the worker stopped).
  void WaitIdle();
  // Drops waiting jobs, runs interrupt (to cut a job in flight short, e.g. a blocking request) and joins.
  // The owner calls it first in its destructor, while what its jobs use still exists.
  void Stop(const std::function<void()>& interrupt = {});

 private:
  void Loop();

  std::chrono::milliseconds delay_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  int busy_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace sdk
