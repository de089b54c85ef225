#pragma once
// A timeline of tweens, callbacks and intervals played as one tween. Positions are seconds from
// the start of the sequence; a tween placed in a sequence is driven by it alone (its own delay and
// loops count inside its slot) and reads its start values when the timeline reaches it.
//
// A sequence may be filled while it plays: later additions extend it, and a kept, completed
// sequence (SetAutoKill(false)) plays on into what is appended to it. A sequence with nothing in
// it yet waits instead of completing, so a group filled over the next frames cannot finish
// before its first member. The timeline runs at an even pace unless SetEase gives it a curve.
#include <vector>

#include "engine/tween/Tween.h"

namespace eng {

class Sequence final : public Tween {
 public:
  // A new, empty sequence owned by the TweenManager (see Tween.h for how long the reference lives).
  // With a link, the sequence dies silently with that object.
  static Sequence& Create(GameObject* link = nullptr);

  // At the current end.
  Sequence& Append(Tween& t);
  // At the start of the last appended or inserted tween.
  Sequence& Join(Tween& t);
  Sequence& Insert(float atSeconds, Tween& t);
  Sequence& AppendCallback(Callback fn);
  Sequence& InsertCallback(float atSeconds, Callback fn);
  Sequence& AppendInterval(float seconds);
  // Shifts everything already in the sequence later by `seconds`.
  Sequence& PrependInterval(float seconds);

  // The settings of Tween, returning the sequence.
  Sequence& SetEase(Ease e) { return Tween::SetEase(e), *this; }
  Sequence& SetDelay(float s) { return Tween::SetDelay(s), *this; }
  Sequence& SetLoops(int n, LoopType type = LoopType::Restart) { return Tween::SetLoops(n, type), *this; }
  Sequence& OnComplete(Callback fn) { return Tween::OnComplete(std::move(fn)), *this; }
  Sequence& OnUpdate(Callback fn) { return Tween::OnUpdate(std::move(fn)), *this; }
  Sequence& SetAutoKill(bool on) { return Tween::SetAutoKill(on), *this; }
  Sequence& SetUpdate(bool unscaled) { return Tween::SetUpdate(unscaled), *this; }
  Sequence& SetLink(GameObject* owner) { return Tween::SetLink(owner), *this; }

  // Timeline length of one loop, in seconds.
  float Length() const { return float(End()); }

 protected:
  friend class TweenManager;
  Sequence() { isSequence_ = true; }

  double PassLength() const override { return End(); }
  void Begin() override {}
  void Render(double time, int loop) override;
  void NewPass(int loop) override;
  bool ReadyToPlay() const override { return !(entries_.empty() && pending_.empty() && floor_ <= 0); }
  void KillChildren() override;
  void ResetState() override;

 private:
  struct Entry {
    double at = 0;
    Tween* tween = nullptr;  // null for a callback
    uint32_t generation = 0;
    Callback callback;
    bool fired = false;  // callbacks: already run in this loop
    mutable double length = 0;  // the tween's full length when last seen alive
  };
  // The end of the timeline: the latest entry end or interval. Follows later changes of the
  // tweens' delays and loops.
  double End() const;
  Tween* Live(const Entry& e) const;
  bool Accept(Tween& t, const char* what);
  void Add(Entry e);
  void Merge();
  void RenderAt(double p, bool forwardPass);
  bool NextBoundary(double from, double to, double& out) const;
  void Grew();

  std::vector<Entry> entries_;  // by start time, then by insertion
  std::vector<Entry> pending_;  // added while the timeline was being rendered
  double floor_ = 0;  // end set by intervals
  double lastStart_ = 0;
  double prevPos_ = 0;
  int rendering_ = 0;
};

}  // namespace eng
