#include "engine/tween/TweenManager.h"

#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/PropertyTween.h"
#include "engine/tween/Sequence.h"

namespace eng {

namespace {
struct State {
  std::vector<Tween*> active;  // creation order; killed ones swept after each step
  std::vector<std::unique_ptr<PropertyTween>> tweenStore;
  std::vector<std::unique_ptr<Sequence>> sequenceStore;
  std::vector<PropertyTween*> freeTweens;
  std::vector<Sequence*> freeSequences;
  bool updating = false;
  int hook = 0;
  State() {
    active.reserve(512);
    tweenStore.reserve(512);
    sequenceStore.reserve(64);
    freeTweens.reserve(512);
    freeSequences.reserve(64);
    // Made ahead, so a busy moment of play (a flight of icons, pop-ups and a platform at once) takes ready
    // tweens instead of allocating them.
    for (int i = 0; i < kTweensAhead; ++i) {
      tweenStore.emplace_back(new PropertyTween());
      freeTweens.push_back(tweenStore.back().get());
    }
  }
  static constexpr int kTweensAhead = 64;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void TweenManager::Sweep() {
  State& s = S();
  size_t out = 0;
  for (size_t i = 0; i < s.active.size(); ++i) {
    Tween* t = s.active[i];
    if (!t->IsActive()) {
      // Drop what the callbacks hold now; in the pool it keeps reading as killed.
      t->ResetState();
      t->killed_ = true;
      if (t->isSequence_)
        s.freeSequences.push_back(static_cast<Sequence*>(t));
      else
        s.freeTweens.push_back(static_cast<PropertyTween*>(t));
      continue;
    }
    s.active[out++] = t;
  }
  s.active.resize(out);
}

void TweenManager::Install() {
  Uninstall();
  S().hook = World::Get().AddHook(FramePhase::Tween, [] { Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

void TweenManager::Uninstall() {
  State& s = S();
  if (s.hook) World::Get().RemoveHook(s.hook);
  s.hook = 0;
}

void TweenManager::Update(float dt, float unscaledDt) {
  State& s = S();
  if (s.updating) return;  // a callback asking for a step inside a step
  s.updating = true;
  const size_t n = s.active.size();  // tweens made by callbacks wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    Tween* t = s.active[i];
    if (!t->IsActive()) continue;
    // Checked here, not only when a step is applied: a tween that stands still (kept after completing,
    // paused, a sequence still empty) would otherwise outlive its object and hold its storage for good.
    if (!t->TargetAlive()) {
      t->MarkKilled();
      continue;
    }
    if (t->IsInSequence()) continue;
    t->Advance(t->unscaled_ ? unscaledDt : dt);
  }
  s.updating = false;
  Sweep();
}

void TweenManager::KillAll() {
  State& s = S();
  for (size_t i = 0; i < s.active.size(); ++i) s.active[i]->MarkKilled();
  // Storage is reclaimed at the end of the next step, never here: a callback may be running.
}

void TweenManager::Kill(GameObject* target) {
  if (!target) return;
  State& s = S();
  for (size_t i = 0; i < s.active.size(); ++i) {
    Tween* t = s.active[i];
    if (t->IsActive() && t->HasTarget(target)) t->MarkKilled();
  }
}

size_t TweenManager::ActiveCount() {
  size_t n = 0;
  for (Tween* t : S().active)
    if (t->IsActive()) ++n;
  return n;
}

size_t TweenManager::StoredCount() { return S().tweenStore.size() + S().sequenceStore.size(); }

void TweenManager::Reserve(size_t tweens, size_t sequences) {
  State& s = S();
  s.active.reserve(tweens + sequences);
  while (s.tweenStore.size() < tweens) {
    s.tweenStore.emplace_back(new PropertyTween());
    s.tweenStore.back()->killed_ = true;
    s.freeTweens.push_back(s.tweenStore.back().get());
  }
  while (s.sequenceStore.size() < sequences) {
    s.sequenceStore.emplace_back(new Sequence());
    s.sequenceStore.back()->killed_ = true;
    s.sequenceStore.back()->entries_.reserve(4);  // room for a few members: filling one allocates nothing
    s.freeSequences.push_back(s.sequenceStore.back().get());
  }
}

PropertyTween& TweenManager::NewTween() {
  State& s = S();
  PropertyTween* t;
  if (!s.freeTweens.empty()) {
    t = s.freeTweens.back();
    s.freeTweens.pop_back();
  } else {
    s.tweenStore.emplace_back(new PropertyTween());
    t = s.tweenStore.back().get();
  }
  static_cast<Tween*>(t)->ResetState();
  s.active.push_back(t);
  return *t;
}

Sequence& TweenManager::NewSequence() {
  State& s = S();
  Sequence* q;
  if (!s.freeSequences.empty()) {
    q = s.freeSequences.back();
    s.freeSequences.pop_back();
  } else {
    s.sequenceStore.emplace_back(new Sequence());
    q = s.sequenceStore.back().get();
  }
  static_cast<Tween*>(q)->ResetState();
  s.active.push_back(q);
  return *q;
}

}  // namespace eng
