#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
// A frame never runs more fixed steps than this, so a long stall cannot snowball.
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

World& World::Get() {
  static World w;
  return w;
}

World::World() {
  behaviours_.reserve(4096);
  for (auto& w : walkIds_) w.reserve(1024);
  for (auto& w : walk_) w.reserve(1024);
  pendingStart_.reserve(256);
  startBatch_.reserve(256);
  destroyQueue_.reserve(256);
  destroyBatch_.reserve(256);
  markStack_.reserve(64);
  awakeBatch_.reserve(256);
}

void World::ReportError(Component* c, const char* what, const char* message) {
  std::string type = c ? c->TypeName() : std::string("?");
  std::string obj = c && c->gameObject() ? c->gameObject()->name() : std::string();
  Log::Error("{}.{} failed on \"{}\": {}", type, what, obj, message);
}

void World::SafeCall(Component* c, const char* what, void (Component::*fn)()) {
  try {
    (c->*fn)();
  } catch (const std::exception& e) {
    ReportError(c, what, e.what());
  } catch (...) {
    ReportError(c, what, "unknown error");
  }
}

// ---- hooks ----

int World::AddHook(FramePhase phase, std::function<void()> fn) {
  // While hooks run, the list must not move under the running one: new hooks join after the walk.
  (runningHooks_ > 0 ? addedHooks_ : hooks_).push_back(Hook{nextHookId_, phase, std::move(fn)});
  return nextHookId_++;
}

void World::RemoveHook(int id) {
  for (auto* list : {&hooks_, &addedHooks_})
    for (auto& h : *list)
      if (h.id == id) h.phase = FramePhase::Count;  // swept when no hook is running
  needsCompact_ = true;
}

void World::RunHooks(FramePhase phase) {
  ++runningHooks_;
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase != phase) continue;
    try {
      hooks_[i].fn();
    } catch (const std::exception& e) {
      Log::Error("engine hook failed: {}", e.what());
    } catch (...) {
      Log::Error("engine hook failed: {}", "unknown error");
    }
  }
  if (--runningHooks_ == 0 && !addedHooks_.empty()) {
    for (auto& h : addedHooks_) hooks_.push_back(std::move(h));
    addedHooks_.clear();
  }
}

// ---- roots ----

void World::RegisterRoot(GameObject* go) { roots_.push_back(go); }

void World::UnregisterRoot(GameObject* go) {
  // From the back: an object created under a parent was registered as the newest root a moment ago, so
  // building a tree stays linear.
  auto it = std::find(roots_.rbegin(), roots_.rend(), go);
  if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

void World::GetRoots(std::vector<GameObject*>& out) const {
  for (GameObject* r : roots_)
    if (r->IsAlive()) out.push_back(r);
}

size_t World::ObjectCount() const {
  size_t n = 0;
  std::vector<const Transform*> stack;
  for (GameObject* r : roots_) stack.push_back(&r->transform());
  while (!stack.empty()) {
    const Transform* t = stack.back();
    stack.pop_back();
    if (t->gameObject()->IsAlive()) ++n;
    for (Transform* c : t->children()) stack.push_back(c);
  }
  return n;
}

// ---- lifecycle ----

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
  ENG_ASSERT(buildDepth_ > 0, "EndBuild without a matching BeginBuild");
  if (buildDepth_ == 0 || --buildDepth_ > 0) return;
  // Wake everything the build added, in creation order. Callbacks may add more (outside any build), or
  // end a build of their own, which wakes its batch above this one and takes it off again.
  const size_t base = awakeBatch_.size();
  awakeBatch_.insert(awakeBatch_.end(), pendingAwake_.begin(), pendingAwake_.end());
  pendingAwake_.clear();
  const size_t end = awakeBatch_.size();
  for (size_t i = base; i < end; ++i) {
    Component* c = awakeBatch_[i];  // null once deleted by a destruction inside the batch
    if (!c || !c->IsAlive() || c->awoken_ || !c->owner_->activeInHierarchy()) continue;
    c->awoken_ = true;
    SafeCall(c, "Awake", &Component::Awake);
    if (c->IsAlive() && c->enabled_ && !c->enabledCalled_ && c->owner_->activeInHierarchy()) EnableComponent(c);
  }
  awakeBatch_.erase(awakeBatch_.begin() + long(base), awakeBatch_.end());
}

void World::OnComponentAdded(Component* c) {
  behaviours_.push_back(c->Id());
  for (int w = 0; w < 3; ++w)
    if (c->walks_ & (1 << w)) walkIds_[w].push_back(c->Id());
  ++behavioursVersion_;
  if (Building()) {
    pendingAwake_.push_back(c);
    return;
  }
  GameObject* go = c->owner_;
  if (!go->IsAlive() || !go->activeInHierarchy()) return;  // wakes on first activation
  c->awoken_ = true;
  SafeCall(c, "Awake", &Component::Awake);
  if (c->IsAlive() && c->enabled_ && !c->enabledCalled_ && go->activeInHierarchy()) EnableComponent(c);
}

void World::EnableComponent(Component* c) {
  c->enabledCalled_ = true;
  SafeCall(c, "OnEnable", &Component::OnEnable);
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    pendingStart_.push_back(c);
  }
}

void World::DisableComponent(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  Scheduler::StopRoutines(c);
  SafeCall(c, "OnDisable", &Component::OnDisable);
}

void World::Activate(GameObject* go) {
  // Components of this object first, then the children that are themselves active, in order.
  auto& comps = go->components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    if (!go->IsAlive() || !go->activeInHierarchy()) return;
    Component* c = comps[i].get();
    if (!c->IsAlive()) continue;
    if (!c->awoken_) {
      if (Building()) {
        pendingAwake_.push_back(c);
        continue;
      }
      c->awoken_ = true;
      SafeCall(c, "Awake", &Component::Awake);
      if (!c->IsAlive()) continue;
    }
    if (c->enabled_ && !c->enabledCalled_ && go->activeInHierarchy()) EnableComponent(c);
  }
  auto& kids = go->transform_.children_;
  for (size_t i = 0; i < kids.size(); ++i) {
    if (!go->activeInHierarchy()) return;
    GameObject* child = kids[i]->gameObject();
    if (child->IsAlive() && child->activeSelf_) Activate(child);
  }
}

void World::Deactivate(GameObject* go) {
  auto& comps = go->components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c->enabledCalled_ && !go->activeInHierarchy()) DisableComponent(c);
  }
  auto& kids = go->transform_.children_;
  for (size_t i = 0; i < kids.size(); ++i) {
    GameObject* child = kids[i]->gameObject();
    if (child->activeSelf_ && !child->activeInHierarchy()) Deactivate(child);
  }
}

void World::RunStarts() {
  while (!pendingStart_.empty()) {
    startBatch_.clear();
    startBatch_.swap(pendingStart_);
    for (Component* c : startBatch_) {
      if (!c) continue;  // deleted by a destruction inside the batch
      c->startQueued_ = false;
      if (!c->IsAlive() || c->started_ || !c->enabledCalled_) continue;
      c->started_ = true;
      SafeCall(c, "Start", &Component::Start);
    }
    // Keep the larger buffer for the queue so steady frames never allocate.
    if (pendingStart_.empty()) pendingStart_.swap(startBatch_), pendingStart_.clear();
  }
}

void World::ForEachBehaviour(int walk, void (Component::*fn)(), const char* what) {
  ++iterating_;
  // Components added during the walk wait for the next frame (and their Start).
  if (!FrameCaches::On()) {
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
      auto* c = static_cast<Component*>(Object::Resolve(behaviours_[i]));
      if (c && c->started_ && c->enabledCalled_) SafeCall(c, what, fn);
    }
    --iterating_;
    return;
  }
  const size_t n = walkIds_[walk].size();
  for (size_t i = 0; i < n; ++i) {
    // A call may delete objects (a scene loaded at once) or add components: the pointers are renewed then.
    if (walkDeletions_[walk] != Object::Deletions() || walkVersion_[walk] != behavioursVersion_) ResolveWalk(walk);
    Component* c = walk_[walk][i];
    if (c && !c->destroyed_ && c->started_ && c->enabledCalled_) SafeCall(c, what, fn);
  }
  --iterating_;
}

void World::ResolveWalk(int walk) {
  const std::vector<ObjectId>& ids = walkIds_[walk];
  std::vector<Component*>& out = walk_[walk];
  out.resize(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) out[i] = static_cast<Component*>(Object::Resolve(ids[i]));
  walkDeletions_[walk] = Object::Deletions();
  walkVersion_[walk] = behavioursVersion_;
}

// ---- destruction ----

void World::MarkDestroyed(GameObject* go) {
  // The object, its components and everything under it answer absent from now on.
  std::vector<GameObject*>& stack = markStack_;
  stack.assign(1, go);
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyed_ = true;
    for (auto& c : g->components_) c->destroyed_ = true;
    for (Transform* t : g->transform_.children_) stack.push_back(t->gameObject());
  }
  destroyQueue_.push_back(go);
}

void World::MarkDestroyed(Component* c) {
  c->destroyed_ = true;
  destroyQueue_.push_back(c);
}

void World::DeleteObject(GameObject* go) {
  // Children first, so no child outlives its parent's storage.
  while (!go->transform_.children_.empty()) {
    Transform* child = go->transform_.children_.back();
    go->transform_.children_.pop_back();
    child->parent_ = nullptr;
    DeleteObject(child->gameObject());
  }
  needsCompact_ = true;
  delete go;
}

void World::FlushDestroyed() {
  // A callback that flushes again (a scene loaded from OnDestroy) leaves the work to the walk already running.
  if (flushing_) return;
  flushing_ = true;
  while (!destroyQueue_.empty()) {
    destroyBatch_.clear();
    destroyBatch_.swap(destroyQueue_);
    // MarkDestroyed marks everything under the object it is given, and every mark made before this batch
    // was taken is in this batch or in an earlier one (already deleted). So an object whose parent carries
    // the mark lies under another object of the batch, whose tree walk handles it; likewise a component
    // whose owner carries the mark. One look at the parent per object keeps a large unload linear.
    std::vector<GameObject*>& tops = flushTops_;
    std::vector<Component*>& components = flushComponents_;
    tops.clear();
    components.clear();
    for (Object* o : destroyBatch_) {
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        const Transform* p = go->transform_.parent_;
        if (p && p->owner_->destroyed_) continue;
        go->unlinking_ = true;
        tops.push_back(go);
      } else {
        auto* c = static_cast<Component*>(o);
        if (!c->owner_->destroyed_) components.push_back(c);
      }
    }
    // First every OnDisable and OnDestroy of the batch, then the deletions, so callbacks may still
    // look at their neighbours' raw state.
    for (GameObject* go : tops) {
      std::vector<GameObject*>& tree = flushTree_;
      std::vector<GameObject*>& stack = flushStack_;
      tree.clear();
      stack.assign(1, go);
      while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        auto& kids = g->transform_.children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
      }
      for (GameObject* g : tree)
        for (size_t i = 0; i < g->components_.size(); ++i) DisableComponent(g->components_[i].get());
      for (GameObject* g : tree)
        for (size_t i = 0; i < g->components_.size(); ++i) {
          Component* c = g->components_[i].get();
          Scheduler::StopRoutines(c);
          if (c->awoken_) SafeCall(c, "OnDestroy", &Component::OnDestroy);
        }
    }
    for (Component* c : components) {
      DisableComponent(c);
      Scheduler::StopRoutines(c);
      if (c->awoken_) SafeCall(c, "OnDestroy", &Component::OnDestroy);
    }
    // Delayed calls of every destroyed owner go in one sweep; none of them could run any more.
    Scheduler::DropCallsOfDestroyed();
    // Nothing waiting to wake or start may point at a component about to be deleted. A component that only
    // waits for a later batch is dropped too: destroyed, it would never wake or start anyway.
    auto dead = [](Component* c) { return !c || !c->IsAlive(); };
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead), pendingStart_.end());
    pendingAwake_.erase(std::remove_if(pendingAwake_.begin(), pendingAwake_.end(), dead), pendingAwake_.end());
    for (auto* list : {&startBatch_, &awakeBatch_})  // batches a Start or an Awake may be running through
      for (Component*& c : *list)
        if (c && !c->IsAlive()) c = nullptr;

    for (Component* c : components) {
      GameObject* owner = c->owner_;
      auto& comps = owner->components_;
      for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
          needsCompact_ = true;
          comps.erase(it);
          owner->ForgetLookups();
          break;
        }
    }
    // Unlink the tops from their parents (or the roots) in one pass per parent, then delete them. Their
    // parents are read now: a callback may have moved one.
    std::vector<Transform*>& parents = flushParents_;
    parents.clear();
    bool anyRoot = false;
    for (GameObject* go : tops) {
      if (Transform* p = go->transform_.parent_)
        parents.push_back(p);
      else
        anyRoot = true;
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Transform* p : parents)
      std::erase_if(p->children_, [](const Transform* t) { return t->owner_->unlinking_; });
    if (anyRoot) std::erase_if(roots_, [](const GameObject* g) { return g->unlinking_; });
    for (GameObject* go : tops) {
      go->transform_.parent_ = nullptr;
      DeleteObject(go);
    }
  }
  flushing_ = false;
}

void World::Compact() {
  if (!needsCompact_ || iterating_ > 0) return;
  auto dead = [](ObjectId id) { return Object::Resolve(id) == nullptr; };
  std::erase_if(behaviours_, dead);
  for (auto& ids : walkIds_) std::erase_if(ids, dead);
  ++behavioursVersion_;
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return h.phase == FramePhase::Count; }),
               hooks_.end());
  needsCompact_ = false;
}

void World::KeepAcrossLoads(GameObject* go) { go->transform_.root()->gameObject()->keep_ = true; }

void World::DestroySceneObjects() {
  // Marking leaves the list of roots as it is; the flush unlinks them.
  for (GameObject* r : roots_)
    if (!r->keep_ && r->IsAlive()) MarkDestroyed(r);
  FlushDestroyed();
}

void World::DestroyAll() {
  for (GameObject* r : roots_)
    if (r->IsAlive()) MarkDestroyed(r);
  FlushDestroyed();
  Scheduler::Clear();
  pendingStart_.clear();
  pendingAwake_.clear();
  needsCompact_ = true;
  Compact();
}

// ---- the frame ----

void World::RunFrame(float dt) {
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }
  } inFrame(inFrame_);
  if (dt < 0) dt = 0;
  Time::unscaledDeltaTime_ = dt;
  Time::deltaTime_ = dt * Time::timeScale_;
  Time::unscaledTime_ += dt;
  Time::time_ += Time::deltaTime_;
  ++Time::frameCount_;

  RunHooks(FramePhase::Input);
  MainThreadQueue::Drain();  // reports of worker threads reach the game here, on the main thread

  const float fixed = Time::fixedDeltaTime_;
  float& carry = Time::fixedCarry_;
  // Without a valid step there are no fixed steps, and no time piles up for later.
  carry = fixed > 0 ? carry + Time::deltaTime_ : 0;
  int steps = 0;
  // A small tolerance keeps 0.02 s frames at exactly one step each despite float rounding.
  while (fixed > 0 && carry >= fixed - 1e-5f && steps < kMaxFixedStepsPerFrame) {
    carry -= fixed;
    ++steps;
    Time::inFixed_ = true;
    RunStarts();
    ForEachBehaviour(1, &Component::FixedUpdate, "FixedUpdate");
    RunHooks(FramePhase::Physics);
    Time::inFixed_ = false;
  }
  if (steps == kMaxFixedStepsPerFrame) carry = 0;

  RunStarts();
  ForEachBehaviour(0, &Component::Update, "Update");
  Scheduler::RunDue();
  RunHooks(FramePhase::Tween);
  ForEachBehaviour(2, &Component::LateUpdate, "LateUpdate");
  RunHooks(FramePhase::PreRender);
  RunHooks(FramePhase::Render);
  FlushDestroyed();
  SceneManager::ProcessPendingLoad();
  RunHooks(FramePhase::EndOfFrame);
  Compact();
}

}  // namespace eng
