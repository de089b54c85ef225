#pragma once
// A tween: a value driven from its start to its end over a duration on game time, with an easing,
// an optional delay, loops and callbacks. Tweens and sequences are owned and pooled by the
// TweenManager and advanced by it once a frame, after the Update calls.
//
// Lifetime: a Tween& (or Tween*) handed out by Tweens:: or Sequence::Create stays valid until the
// tween is killed, which by default happens on its own as soon as it completes (SetAutoKill(false)
// keeps it). Code that keeps a tween across frames keeps a TweenHandle, which answers null from the
// moment the tween is killed, even after its storage has been reused.
//
// Timing: a tween created during a frame gets its first step of game time in that frame's tween
// phase; its start values are read then (after any delay), not at creation. A tween whose target
// object is destroyed is killed without any callback.
#include <cstdint>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace eng {

class Sequence;
class TweenManager;

class Tween {
 public:
  using Callback = std::function<void()>;

  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween() = default;

  Tween& SetEase(Ease ease);
  // Seconds of waiting before the tween starts (and reads its start values).
  Tween& SetDelay(float seconds);
  // Number of plays (-1: forever, 0 counts as 1). A tween with loops completes once, after the last.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Runs once per completion, after the end value has been applied.
  Tween& OnComplete(Callback fn);
  // Runs after every step that applied a value.
  Tween& OnUpdate(Callback fn);
  // True (the default): killed once complete. False: kept, so it can be restarted.
  Tween& SetAutoKill(bool on);
  // True: advances on unscaled time, ignoring Time's time scale.
  Tween& SetUpdate(bool unscaled);
  // Ties the tween's life to an object besides its target: it is killed silently with it.
  Tween& SetLink(GameObject* owner);

  // Stops the tween for good. With complete, the end state is applied and OnComplete runs first
  // (unless the tween had already completed).
  void Kill(bool complete = false);
  void Pause();
  void Play();
  // Plays again from the start (the delay included), back at the start values read the first time.
  void Restart();

  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && !paused_ && !completed_; }
  bool IsComplete() const { return completed_; }
  bool IsInSequence() const { return parent_ != nullptr; }
  // Seconds played after the delay, over all loops or within the current loop.
  float Elapsed(bool includeLoops = true) const;
  // Seconds of one loop, or of all loops (infinity for endless loops). The delay is not included.
  float Duration(bool includeLoops = true) const;
  float Delay() const { return float(delay_); }
  int Loops() const { return loops_; }
  Ease GetEase() const { return ease_; }
  uint32_t Generation() const { return generation_; }

 protected:
  friend class Sequence;
  friend class TweenManager;
  Tween() = default;

  // One loop's length in seconds.
  virtual double PassLength() const = 0;
  // Reads the start values; called once, when the tween first starts.
  virtual void Begin() = 0;
  // Applies the state at `time` seconds into loop number `loop`.
  virtual void Render(double time, int loop) = 0;
  // A new loop begins (sequences re-arm their callbacks).
  virtual void NewPass(int loop) {}
  // Sequences wait while they have nothing in them.
  virtual bool ReadyToPlay() const { return true; }
  virtual void KillChildren() {}
  virtual void ResetState();
  virtual bool TargetAlive() const;
  virtual bool HasTarget(const GameObject* go) const;

  // Total length with delay and loops.
  double FullLength() const;
  // Brings the tween to `t` seconds of its own time (delay included), firing what it crosses.
  void Goto(double t);
  // A step of the manager: advances a top-level tween by dt seconds.
  void Advance(double dt);
  // Forgets the progress of the current play, keeping the start values (sequence loops, Restart).
  void ResetPass();
  // Marks the tween dead without callbacks; storage is reclaimed by the manager later.
  void MarkKilled();
  void Fire(Callback& slot);
  bool IsAncestor(const Tween* t) const;

  // Settings.
  Ease ease_ = kDefaultEase;
  double delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool autoKill_ = true;
  bool unscaled_ = false;
  Callback onComplete_;
  Callback onUpdate_;
  Handle<GameObject> link_;
  Handle<GameObject> target_;  // the object whose destruction ends the tween (none when unset)

  // Progress.
  double elapsed_ = 0;   // own time of a top-level tween, delay included
  double lastPlay_ = 0;  // seconds played after the delay at the last step
  int curLoop_ = -1;     // loop being played; -1 before the first step of a play
  bool started_ = false;
  bool completed_ = false;
  bool paused_ = false;
  bool killed_ = false;
  bool isSequence_ = false;
  Sequence* parent_ = nullptr;
  uint32_t generation_ = 1;
};

}  // namespace eng
