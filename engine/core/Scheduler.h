#pragma once
// Delayed calls and timed routines, both on game time and on the main thread.
// A delayed call is dropped when its owner is destroyed. A routine is a C++ coroutine that waits
// between steps (co_await WaitForSeconds{0.5f}; co_await NextFrame{};) and stops when its owner is
// disabled or destroyed. Due calls and routine steps run once per frame, after Update.
//
//   eng::Routine Blink(Light* l) { for (;;) { l->on = !l->on; co_await eng::WaitForSeconds{0.2f}; } }
//   StartRoutine(Blink(light));
#include <coroutine>
#include <exception>
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class Component;

class Routine {
 public:
  struct promise_type {
    double resumeAt = 0;  // game time at which the routine may continue
    long resumeFrame = 0; // frame from which the routine may continue
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    std::exception_ptr error;
  };
  using HandleType = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(HandleType h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  HandleType Release() {
    auto h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  HandleType h_;
};

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const noexcept;
  void await_resume() const noexcept {}
};

class Scheduler {
 public:
  static void Invoke(Component* owner, float seconds, std::function<void()> fn);
  static void CancelInvokes(Component* owner);
  // Forgets the delayed calls of every owner that is destroyed (one pass, for a destruction batch).
  static void DropCallsOfDestroyed();
  static int StartRoutine(Component* owner, Routine routine);
  static void StopRoutine(int id);
  static void StopRoutines(Component* owner);
  // Runs everything due at the current game time; called once per frame by the loop.
  static void RunDue();
  static size_t PendingCount();
  static void Clear();
};

}  // namespace eng
