/*
 * Runs the clock and life cycle shared by single tweens and sequences. Advance adds frame time to
 * elapsed_ and passes it to Goto, which calls Begin on the first start, works out the loop and the
 * time within it, drives NewPass and Render of the subclass, and fires the callbacks last. A
 * sequence calls Goto on its children directly, bypassing elapsed_ and the automatic kill. A kill
 * only marks the tween and raises its generation; since subclass calls and callbacks may cause
 * one, killed_ is tested again after them.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenConstants.h"

namespace eng {

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (!(seconds >= 0) || std::isinf(seconds)) {
    Log::Warning("tween delay {} is not a duration; using 0", seconds);
    seconds = 0;
  }
  delay_ = seconds;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  // Leaves either a positive count or -1, so the rest of the code can take any negative value as
  // endless.
  if (loops == 0 || loops < -1) loops = loops == 0 ? 1 : -1;
  if (loops < 0 && parent_) {
    Log::Warning("endless loops inside a sequence would never let it finish; playing once");
    loops = 1;
  }
  loops_ = loops;
  loopType_ = type;
  return *this;
}

Tween& Tween::OnComplete(Callback fn) {
  onComplete_ = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(Callback fn) {
  onUpdate_ = std::move(fn);
  return *this;
}

Tween& Tween::SetAutoKill(bool on) {
  autoKill_ = on;
  return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}

Tween& Tween::SetLink(GameObject* owner) {
  link_ = owner;
  return *this;
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete && !completed_ && TargetAlive()) {
    if (loops_ < 0) {
      // Endless: finish the loop being played.
      if (!started_) {
        started_ = true;
        Begin();
      }
      // FullLength is infinite here, so the end state is rendered directly and not through Goto.
      // Before the first step curLoop_ is -1, and loop 0 stands in.
      if (!killed_) Render(PassLength(), curLoop_ < 0 ? 0 : curLoop_);
      completed_ = true;
      if (!killed_) Fire(onComplete_);
    } else {
      // Applies the end state and fires OnUpdate and OnComplete. If one of them kills the tween,
      // the MarkKilled below does nothing.
      Goto(FullLength());
    }
  }
  MarkKilled();
}

void Tween::Pause() { paused_ = true; }
void Tween::Play() { paused_ = false; }

void Tween::Restart() {
  if (killed_) return;
  if (parent_) {
    Log::Warning("Restart on a tween inside a sequence is ignored; restart the sequence");
    return;
  }
  ResetPass();
  elapsed_ = 0;
  paused_ = false;
  // Show the start state at once; before the first start there is nothing to go back to.
  if (!started_ || !TargetAlive()) return;
  try {
    // Set here so that the next Goto does not open loop 0 a second time and re-arm callbacks this
    // Render has fired.
    curLoop_ = 0;
    NewPass(0);
    Render(0, 0);
  } catch (const std::exception& e) {
    Log::Error("tween stopped: {}", e.what());
    MarkKilled();
  }
}

float Tween::Elapsed(bool includeLoops) const {
  if (includeLoops) return float(lastPlay_);
  double len = PassLength();
  if (len <= 0) return 0;
  // fmod gives 0 after whole loops: 3 seconds played of a 1.5 second loop would read as 0, not
  // 1.5.
  if (completed_) return float(len);
  return float(std::fmod(lastPlay_, len));
}

float Tween::Duration(bool includeLoops) const {
  double len = PassLength();
  if (!includeLoops) return float(len);
  if (loops_ < 0) return std::numeric_limits<float>::infinity();
  return float(len * loops_);
}

// A delay of 0.5 and three loops of 1 second give 3.5; the delay counts once, not per loop.
double Tween::FullLength() const {
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  return delay_ + PassLength() * loops_;
}

// An unset handle sets no condition; one that was set but no longer resolves means its object is
// gone.
bool Tween::TargetAlive() const {
  if (!link_.IsUnset() && !link_.Get()) return false;
  if (!target_.IsUnset() && !target_.Get()) return false;
  return true;
}

bool Tween::HasTarget(const GameObject* go) const {
  if (!go) return false;
  return (!link_.IsUnset() && link_.Get() == go) || (!target_.IsUnset() && target_.Get() == go);
}

// Leaves elapsed_ and started_ alone; Accept and Restart deal with those themselves.
void Tween::ResetPass() {
  completed_ = false;
  curLoop_ = -1;
  lastPlay_ = 0;
}

// generation_ is not reset, or handles from an earlier use of this storage could match again. This
// also clears killed_, so Sweep sets it back for a tween going into the pool.
void Tween::ResetState() {
  ease_ = kDefaultEase;
  delay_ = 0;
  loops_ = 1;
  loopType_ = LoopType::Restart;
  autoKill_ = true;
  unscaled_ = false;
  onComplete_ = nullptr;
  onUpdate_ = nullptr;
  link_.Reset();
  target_.Reset();
  elapsed_ = 0;
  lastPlay_ = 0;
  curLoop_ = -1;
  started_ = completed_ = paused_ = killed_ = false;
  parent_ = nullptr;
}

void Tween::MarkKilled() {
  if (killed_) return;
  killed_ = true;
  ++generation_;  // every handle to this life answers null from now on
  // An empty TweenHandle has generation 0, so a wrapped counter skips it.
  if (generation_ == 0) generation_ = 1;
  KillChildren();
}

// The walk starts at this, so a tween counts as its own ancestor; that is how Accept refuses a
// sequence added to itself.
bool Tween::IsAncestor(const Tween* t) const {
  for (const Tween* p = this; p; p = p->parent_)
    if (p == t) return true;
  return false;
}

void Tween::Fire(Callback& slot) {
  if (!slot) return;
  // Run a moved-out copy: the callback may replace or clear its own slot while it runs.
  Callback fn = std::move(slot);
  slot = nullptr;
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error("tween callback failed: {}", e.what());
  } catch (...) {
    Log::Error("tween callback failed: unknown error");
  }
  // Puts the callback back for later loops and restarts, unless the call installed another one.
  // The slot must still exist at this point, also when it lies in a sequence's entry.
  if (!slot && !killed_) slot = std::move(fn);
}

void Tween::Goto(double t) {
  if (killed_) return;
  if (!TargetAlive()) {
    MarkKilled();
    return;
  }
  bool reachedEnd = false;
  try {
    if (!started_) {
      // Still within the delay: nothing is rendered and OnUpdate does not run.
      if (t < delay_ - tween_detail::kTimeEpsilon) return;
      started_ = true;
      Begin();
      if (killed_) return;
    }
    const double len = PassLength();
    const bool endless = loops_ < 0;
    const double total = endless ? std::numeric_limits<double>::infinity() : len * loops_;
    double play = t - delay_;
    if (play < 0) play = 0;
    // Steps of float frame times add up to a hair under round durations; count those as there.
    if (!endless && play > total - tween_detail::kTimeEpsilon) play = total;

    int loop = 0;
    double within = 0;
    if (len <= 0) {
      // With no length there is nothing to divide by; a finite tween goes to its last loop and
      // completes on this step.
      loop = endless ? 0 : loops_ - 1;
    } else {
      // With a delay of 1 and three loops of 2 seconds, t = 4.5 gives play 3.5, loop 1 and 1.5
      // within it. The epsilon lifts a play of 1.999995 into loop 1, where the slightly negative
      // remainder becomes 0.
      double q = std::floor((play + tween_detail::kTimeEpsilon) / len);
      // Keeps the conversion to int in range.
      if (q > 1e9) q = 1e9;
      loop = int(q);
      within = play - q * len;
      if (within < 0) within = 0;
      // At the very end of that example, play 6 gives loop 3, which does not exist; it becomes the
      // end of loop 2.
      if (!endless && loop >= loops_) loop = loops_ - 1, within = len;
    }

    if (curLoop_ < 0) {
      curLoop_ = 0;
      NewPass(0);
    }
    if (loop > curLoop_) {
      // Finish the loop that was playing and every loop skipped over, so a sequence fires every
      // callback of each of them, then enter the new one.
      Render(len, curLoop_);
      int from = curLoop_ + 1;
      // Going from loop 5 to loop 5000 starts at 4000 instead of 6, so 1000 whole loops are played
      // and those before them are dropped.
      if (loop - from > tween_detail::kMaxLoopsPerStep) from = loop - tween_detail::kMaxLoopsPerStep;
      for (int l = from; l < loop && !killed_; ++l) {
        curLoop_ = l;
        NewPass(l);
        Render(len, l);
      }
      if (killed_) return;
      curLoop_ = loop;
      NewPass(loop);
    } else if (loop < curLoop_) {
      curLoop_ = loop;  // played backwards by an enclosing sequence's easing
      NewPass(loop);
    }
    Render(within, loop);
    lastPlay_ = play;
    reachedEnd = !endless && play >= total;
  } catch (const std::exception& e) {
    Log::Error("tween stopped: {}", e.what());
    MarkKilled();
    return;
  }
  if (killed_) return;
  Fire(onUpdate_);
  if (!killed_ && reachedEnd && !completed_) {
    // Set before the callback, so a Restart inside OnComplete can clear it and Advance then leaves
    // the tween alive.
    completed_ = true;
    Fire(onComplete_);
  }
}

void Tween::Advance(double dt) {
  // A sequence that is still empty gathers no elapsed_, so its first entry starts from the
  // beginning.
  if (killed_ || paused_ || completed_ || !ReadyToPlay()) return;
  elapsed_ += dt;
  Goto(elapsed_);
  // Children driven by a sequence do not pass here and stay alive after completing, so a looping
  // sequence can play them again.
  if (!killed_ && completed_ && autoKill_) MarkKilled();
}

}  // namespace eng
