#include "sdk/ServiceWorker.h"

#include <exception>

#include "engine/core/Log.h"

namespace sdk {

ServiceWorker::ServiceWorker(std::chrono::milliseconds delay) : delay_(delay) {
  // The queue must outlive the worker (its statics are made first, so they go last at exit).
  eng::MainThreadQueue::Pending();
  thread_ = std::thread([this] { Loop(); });
}

ServiceWorker::~ServiceWorker() { Stop(); }

void ServiceWorker::Stop(const std::function<void()>& interrupt) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (interrupt) interrupt();
  if (thread_.joinable()) thread_.join();
}

void ServiceWorker::Enqueue(Job job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

void ServiceWorker::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) break;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++busy_;
    if (delay_.count() > 0 && wake_.wait_for(lock, delay_, [this] { return stop_; })) break;
    lock.unlock();
    eng::MainThreadQueue::Task answer;
    try {
      answer = job();
    } catch (const std::exception& e) {
      eng::Log::Error("games services: a request failed: {}", e.what());
    }
    lock.lock();
    // Posted under the lock, so a stopping worker never posts after Stop returns.
    if (answer && !stop_) eng::MainThreadQueue::Post(std::move(answer));
    --busy_;
    idle_.notify_all();
  }
  busy_ = 0;
  idle_.notify_all();
}

void ServiceWorker::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return stop_ || (jobs_.empty() && busy_ == 0); });
}

}  // namespace sdk
