/*
 * Builds a timeline from tweens, callbacks and intervals and plays it back as one tween. The
 * append, join and insert calls turn each tween or callback into an Entry kept sorted by start
 * time, while intervals only move floor_. Tween::Goto drives playback through NewPass and Render,
 * which map eased time to a timeline position and walk there boundary by boundary, calling Goto on
 * the children. Entries added during that walk wait in pending_ until the outermost Render ends.
 * Children are held as a raw pointer plus generation, so a stored one has to go through Live
 * before it is touched.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TweenConstants.h"
#include "engine/tween/TweenManager.h"

namespace eng {

namespace {
// Turns a negative, infinite or NaN argument into 0 with a warning. The test is negated because s
// >= 0 is false for NaN.
double Seconds(float s, const char* what) {
  if (!(s >= 0) || std::isinf(s)) {
    Log::Warning("sequence {} {} is not a time; using 0", what, s);
    return 0;
  }
  return s;
}
}  // namespace

Sequence& Sequence::Create(GameObject* link) {
  Sequence& s = TweenManager::NewSequence();
  if (link) s.SetLink(link);
  return s;
}

// A kill raises the tween's generation and its pooled storage may then serve another tween, so the
// pointer alone could name a stranger. A callback entry gives null as well.
Tween* Sequence::Live(const Entry& e) const {
  Tween* t = e.tween;
  return t && t->generation_ == e.generation && !t->killed_ ? t : nullptr;
}

bool Sequence::Accept(Tween& t, const char* what) {
  if (killed_) {
    Log::Warning("{} on a sequence that was already killed is ignored", what);
    return false;
  }
  if (t.killed_) {
    Log::Warning("{}: the tween was already killed", what);
    return false;
  }
  if (t.parent_) {
    Log::Warning("{}: the tween already belongs to a sequence", what);
    return false;
  }
  if (IsAncestor(&t)) {
    Log::Warning("{}: a sequence cannot contain itself", what);
    return false;
  }
  t.parent_ = this;
  // FullLength is infinite for endless loops, which would make End infinite and leave no usable
  // position for a later Append.
  if (t.loops_ < 0) {
    Log::Warning("{}: endless loops inside a sequence would never let it finish; playing once", what);
    t.loops_ = 1;
  }
  // Whatever it played on its own so far is forgotten: from now on the timeline drives it.
  t.ResetPass();
  t.elapsed_ = 0;
  // Makes Begin run when the timeline reaches the tween, so start values are read then even if it
  // had already played alone.
  t.started_ = false;
  return true;
}

// A killed tween keeps the length it had when last seen alive, so its slot does not collapse.
// Pending entries count too: two Appends from one callback land one after the other.
double Sequence::End() const {
  double end = floor_;
  auto visit = [&](const Entry& e) {
    if (Tween* t = Live(e)) e.length = t->FullLength();
    end = std::max(end, e.at + e.length);
  };
  for (const Entry& e : entries_) visit(e);
  for (const Entry& e : pending_) visit(e);
  return end;
}

void Sequence::Add(Entry e) {
  if (e.at < 0 || std::isnan(e.at)) e.at = 0;
  if (e.tween) e.length = e.tween->FullLength();
  // RenderAt holds a reference into entries_ while callbacks run; an insertion now could move that
  // storage under it.
  if (rendering_ > 0) {
    pending_.push_back(std::move(e));
  } else {
    // upper_bound places the entry behind those with the same start, so equal times keep their
    // order of insertion.
    auto pos = std::upper_bound(entries_.begin(), entries_.end(), e.at,
                                [](double at, const Entry& x) { return at < x.at; });
    entries_.insert(pos, std::move(e));
  }
  Grew();
}

void Sequence::Grew() {
  // A kept sequence that had finished plays on into what was added.
  if (completed_ && !killed_ && loops_ == 1 && End() > lastPlay_ + tween_detail::kTimeEpsilon) {
    completed_ = false;
    // Drops the time by which the last step overshot: with a delay of 1 and 2 seconds played, a
    // finish seen at 3.4 resumes from 3.
    elapsed_ = delay_ + lastPlay_;
  }
}

void Sequence::Merge() {
  if (pending_.empty()) return;
  for (Entry& e : pending_) {
    auto pos = std::upper_bound(entries_.begin(), entries_.end(), e.at,
                                [](double at, const Entry& x) { return at < x.at; });
    entries_.insert(pos, std::move(e));
  }
  pending_.clear();
}

Sequence& Sequence::Append(Tween& t) {
  if (!Accept(t, "Append")) return *this;
  // Read before the entry is added, so it is the start of the new slot; Join reuses it.
  lastStart_ = End();
  Add(Entry{lastStart_, &t, t.generation_, nullptr, false, 0});
  return *this;
}

Sequence& Sequence::Join(Tween& t) {
  if (!Accept(t, "Join")) return *this;
  Add(Entry{lastStart_, &t, t.generation_, nullptr, false, 0});
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween& t) {
  if (!Accept(t, "Insert")) return *this;
  lastStart_ = Seconds(atSeconds, "position");
  Add(Entry{lastStart_, &t, t.generation_, nullptr, false, 0});
  return *this;
}

Sequence& Sequence::AppendCallback(Callback fn) {
  if (killed_) return *this;
  Add(Entry{End(), nullptr, 0, std::move(fn), false, 0});
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, Callback fn) {
  if (killed_) return *this;
  Add(Entry{Seconds(atSeconds, "position"), nullptr, 0, std::move(fn), false, 0});
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (killed_) return *this;
  // With an end of 2 and an interval of 0.5 the floor becomes 2.5, and the next Append starts
  // there.
  floor_ = End() + Seconds(seconds, "interval");
  Grew();
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (killed_) return *this;
  double s = Seconds(seconds, "interval");
  // Has to come before the entries move, or End would already contain the shift and s would count
  // twice.
  floor_ = End() + s;
  for (Entry& e : entries_) e.at += s;
  for (Entry& e : pending_) e.at += s;
  lastStart_ += s;
  Grew();
  return *this;
}

// ResetPass leaves started_ set, so children replay from the start values they already have. An
// odd Yoyo loop runs from the end towards 0, so its walk begins at End.
void Sequence::NewPass(int loop) {
  for (Entry& e : entries_) {
    e.fired = false;
    if (Tween* t = Live(e)) t->ResetPass();
  }
  bool backwards = loopType_ == LoopType::Yoyo && (loop & 1);
  prevPos_ = backwards ? End() : 0;
}

bool Sequence::NextBoundary(double from, double to, double& out) const {
  // The nearest start or end of an entry strictly between from and to.
  const double eps = tween_detail::kTimeEpsilon;
  bool forward = to > from;
  bool found = false;
  auto consider = [&](double b) {
    // The margin keeps the walk from finding the boundary it stands on again. With tweens at 0 to
    // 1 and 1 to 2, a step from 0 to 3 stops at 1, then at 2, then finds nothing.
    bool inside = forward ? (b > from + eps && b < to - eps) : (b < from - eps && b > to + eps);
    if (!inside) return;
    if (!found || (forward ? b < out : b > out)) out = b, found = true;
  };
  for (const Entry& e : entries_) {
    consider(e.at);
    if (Tween* t = Live(e)) {
      consider(e.at + t->delay_);
      consider(e.at + t->FullLength());
    }
  }
  return found;
}

void Sequence::Render(double time, int loop) {
  const double length = End();
  bool backwards = loopType_ == LoopType::Yoyo && (loop & 1);
  double p = backwards ? length - time : time;
  if (ease_ != Ease::Linear && length > 0) p = double(Evaluate(ease_, float(p / length))) * length;

  // A counter, since a callback may call Restart, which renders again inside this call; only the
  // outermost level merges.
  ++rendering_;
  // Visit every start and end in between in time order, so that a long step still runs callbacks
  // and completions in the order the timeline has them.
  double from = prevPos_;
  // The walk makes at most 256 stops; whatever lies beyond them is covered by the single RenderAt
  // at p.
  for (int guard = 0; guard < 256 && !killed_; ++guard) {
    double b;
    if (!NextBoundary(from, p, b)) break;
    RenderAt(b, !backwards);
    from = b;
  }
  if (!killed_) RenderAt(p, !backwards);
  prevPos_ = p;
  --rendering_;
  if (rendering_ == 0) Merge();
}

void Sequence::RenderAt(double p, bool forwardPass) {
  const double eps = tween_detail::kTimeEpsilon;
  for (size_t i = 0; i < entries_.size() && !killed_; ++i) {
    Entry& e = entries_[i];
    if (!e.tween) {
      bool due = forwardPass ? p >= e.at - eps : p <= e.at + eps;
      // Later stops in the same pass find the callback due again; fired holds it to one run per
      // loop.
      if (due && !e.fired) {
        e.fired = true;
        Fire(e.callback);
      }
      continue;
    }
    Tween* t = Live(e);
    if (!t) continue;
    // Once finished in this loop, a tween stays put until the timeline comes back before its end.
    if (t->completed_ && p - e.at >= e.length - eps) continue;
    // A time before its start leaves an unstarted tween alone and puts a started one back in its
    // start state.
    t->Goto(p - e.at);
  }
}

void Sequence::KillChildren() {
  for (Entry& e : entries_)
    if (Tween* t = Live(e)) t->MarkKilled();
  for (Entry& e : pending_)
    if (Tween* t = Live(e)) t->MarkKilled();
}

void Sequence::ResetState() {
  Tween::ResetState();
  // Has to follow the base reset, which sets kDefaultEase.
  ease_ = Ease::Linear;
  entries_.clear();  // keeps the capacity for the next sequence drawn from the pool
  pending_.clear();
  floor_ = 0;
  lastStart_ = 0;
  prevPos_ = 0;
  rendering_ = 0;
  isSequence_ = true;
}

}  // namespace eng
