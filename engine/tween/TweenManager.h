#pragma once
// Owns every tween and sequence, pools them, and advances them once a frame in the Tween phase
// (after Update, delayed calls and routines; before LateUpdate). Main thread only.
//
// Tweens are stepped in creation order. A tween created during a step (by a callback) waits for the
// next frame; killed tweens stay in storage until the end of the next step, so callbacks may create
// and kill tweens freely. Killed tweens go back to the pool, which keeps its memory, so a
// steady game allocates nothing here.
#include <cstddef>

namespace eng {

class GameObject;
class PropertyTween;
class Sequence;

class TweenManager {
 public:
  // Registers the Tween phase hook (again: replaces the earlier one).
  static void Install();
  static void Uninstall();
  // One step: dt of game time for ordinary tweens, unscaledDt for those set to unscaled time.
  static void Update(float dt, float unscaledDt);
  static void Update(float dt) { Update(dt, dt); }

  // Kill without callbacks: everything, or every tween of a target (its target or its link).
  static void KillAll();
  static void Kill(GameObject* target);
  // Live tweens and sequences, those inside sequences included.
  static size_t ActiveCount();
  // Tweens and sequences made so far, live and pooled: stays put once a game's busiest moment has passed.
  static size_t StoredCount();
  // Keeps room for this many tweens, so the first busy frames do not allocate either.
  static void Reserve(size_t tweens, size_t sequences);

  // Used by the Tweens shortcuts and Sequence::Create.
  static PropertyTween& NewTween();
  static Sequence& NewSequence();

 private:
  static void Sweep();
};

}  // namespace eng
