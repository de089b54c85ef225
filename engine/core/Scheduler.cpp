#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace eng {
namespace {

struct DelayedCall {
  Handle<Component> owner;
  double due;
  long seq;
  std::function<void()> fn;
};

struct RoutineEntry {
  int id;
  Handle<Component> owner;
  Routine::HandleType h;
  bool stopped = false;
};

struct State {
  std::vector<DelayedCall> calls;
  std::vector<DelayedCall> dueNow;
  std::vector<RoutineEntry> routines;
  long nextSeq = 0;
  int nextRoutineId = 1;
  int running = 0;  // >0 while routine steps run: destruction of frames waits for the sweep
  State() {
    calls.reserve(256);
    dueNow.reserve(64);
    routines.reserve(64);
  }
};
State& S() {
  static State s;
  return s;
}

// Resumes one routine step; false when the routine has finished or failed.
bool Step(RoutineEntry& r) {
  Component* owner = r.owner.Get();
  r.h.resume();
  if (r.h.promise().error) {
    std::exception_ptr e = r.h.promise().error;
    r.h.promise().error = nullptr;
    World::Guard(owner, "routine", [&] { std::rethrow_exception(e); });
    return false;
  }
  return !r.h.done();
}

void Sweep() {
  State& s = S();
  if (s.running > 0) return;
  auto& v = s.routines;
  for (auto& r : v)
    if (r.stopped && r.h) {
      r.h.destroy();
      r.h = nullptr;
    }
  v.erase(std::remove_if(v.begin(), v.end(), [](const RoutineEntry& r) { return !r.h; }), v.end());
}

}  // namespace

void WaitForSeconds::await_suspend(Routine::HandleType h) const noexcept {
  h.promise().resumeAt = Time::time() + double(seconds);
  h.promise().resumeFrame = Time::frameCount() + 1;
}

void NextFrame::await_suspend(Routine::HandleType h) const noexcept {
  h.promise().resumeAt = 0;
  h.promise().resumeFrame = Time::frameCount() + 1;
}

void Scheduler::Invoke(Component* owner, float seconds, std::function<void()> fn) {
  State& s = S();
  s.calls.push_back(DelayedCall{Handle<Component>(owner), Time::time() + double(seconds), s.nextSeq++, std::move(fn)});
}

void Scheduler::CancelInvokes(Component* owner) {
  auto& v = S().calls;
  ObjectId id = owner->Id();
  v.erase(std::remove_if(v.begin(), v.end(), [&](const DelayedCall& c) { return c.owner.Id() == id; }), v.end());
}

void Scheduler::DropCallsOfDestroyed() {
  std::erase_if(S().calls, [](const DelayedCall& c) { return c.owner.Get() == nullptr; });
}

int Scheduler::StartRoutine(Component* owner, Routine routine) {
  State& s = S();
  Routine::HandleType h = routine.Release();
  if (!h) return 0;
  if (!owner || !owner->IsActiveAndEnabled()) {
    // Like a routine started on an inactive owner: it never runs.
    h.destroy();
    return 0;
  }
  int id = s.nextRoutineId++;
  // The first step runs at once, up to its first wait.
  RoutineEntry entry{id, Handle<Component>(owner), h};
  ++s.running;
  bool alive = Step(entry);
  --s.running;
  if (!alive) {
    h.destroy();
    return id;
  }
  s.routines.push_back(entry);
  return id;
}

void Scheduler::StopRoutine(int id) {
  for (auto& r : S().routines)
    if (r.id == id) r.stopped = true;
  Sweep();
}

void Scheduler::StopRoutines(Component* owner) {
  ObjectId id = owner->Id();
  for (auto& r : S().routines)
    if (r.owner.Id() == id) r.stopped = true;
  Sweep();
}

void Scheduler::RunDue() {
  State& s = S();
  const double now = Time::time();
  // Delayed calls: take the due ones out first, so calls scheduled by them wait for a later frame.
  s.dueNow.clear();
  auto& calls = s.calls;
  size_t keep = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].due <= now + 1e-5)
      s.dueNow.push_back(std::move(calls[i]));
    else if (keep != i)
      calls[keep++] = std::move(calls[i]);
    else
      ++keep;
  }
  calls.resize(keep, DelayedCall{});
  // (due, seq) is a total order, so the plain sort is exact and needs no buffer.
  std::sort(s.dueNow.begin(), s.dueNow.end(),
                   [](const DelayedCall& a, const DelayedCall& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (auto& c : s.dueNow) {
    Component* owner = c.owner.Get();
    if (!owner) continue;  // dropped with its owner
    World::Guard(owner, "delayed call", c.fn);
  }
  s.dueNow.clear();

  // Routines.
  ++s.running;
  const size_t n = s.routines.size();
  const long frame = Time::frameCount();
  for (size_t i = 0; i < n && i < s.routines.size(); ++i) {
    RoutineEntry& r = s.routines[i];
    if (r.stopped || !r.h) continue;
    Component* owner = r.owner.Get();
    if (!owner || !owner->IsActiveAndEnabled()) {
      r.stopped = true;
      continue;
    }
    auto& p = r.h.promise();
    if (frame < p.resumeFrame || now + 1e-5 < p.resumeAt) continue;
    // Copy: a step may start routines and grow the vector.
    RoutineEntry copy = r;
    bool alive = Step(copy);
    if (!alive) s.routines[i].stopped = true;
  }
  --s.running;
  Sweep();
}

size_t Scheduler::PendingCount() { return S().calls.size() + S().routines.size(); }

void Scheduler::Clear() {
  State& s = S();
  s.calls.clear();
  for (auto& r : s.routines) r.stopped = true;
  Sweep();
}

}  // namespace eng
