#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"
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
  pendingStart_.reserve(256);
  startBatch_.reserve(256);
  destroyQueue_.reserve(256);
  destroyBatch_.reserve(256);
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
  auto it = std::find(roots_.begin(), roots_.end(), go);
  if (it != roots_.end()) roots_.erase(it);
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
  if (buildDepth_ == 0 || --buildDepth_ > 0) return;
  // Wake everything the build added, in creation order. Callbacks may add more (outside any build).
  std::vector<Component*> batch;
  batch.swap(pendingAwake_);
  for (Component* c : batch) {
    if (!c->IsAlive() || c->awoken_ || !c->owner_->activeInHierarchy()) continue;
    c->awoken_ = true;
    SafeCall(c, "Awake", &Component::Awake);
    if (c->IsAlive() && c->enabled_ && !c->enabledCalled_ && c->owner_->activeInHierarchy()) EnableComponent(c);
  }
}

void World::OnComponentAdded(Component* c) {
  behaviours_.push_back(c->Id());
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
      c->startQueued_ = false;
      if (!c->IsAlive() || c->started_ || !c->enabledCalled_) continue;
      c->started_ = true;
      SafeCall(c, "Start", &Component::Start);
    }
    // Keep the larger buffer for the queue so steady frames never allocate.
    if (pendingStart_.empty()) pendingStart_.swap(startBatch_), pendingStart_.clear();
  }
}

void World::ForEachBehaviour(void (Component::*fn)(), const char* what) {
  ++iterating_;
  // Components added during the walk wait for the next frame (and their Start).
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    auto* c = static_cast<Component*>(Object::Resolve(behaviours_[i]));
    if (c && c->started_ && c->enabledCalled_) SafeCall(c, what, fn);
  }
  --iterating_;
}

// ---- destruction ----

void World::MarkDestroyed(GameObject* go) {
  // The object, its components and everything under it answer absent from now on.
  std::vector<GameObject*> stack{go};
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
    // First every OnDisable and OnDestroy of the batch, then the deletions, so callbacks may still
    // look at their neighbours' raw state.
    std::vector<GameObject*>& objects = flushObjects_;
    std::vector<Component*>& components = flushComponents_;
    std::vector<GameObject*>& tops = flushTops_;
    objects.clear();
    components.clear();
    tops.clear();
    for (Object* o : destroyBatch_) {
      if (auto* go = dynamic_cast<GameObject*>(o))
        objects.push_back(go);
      else
        components.push_back(static_cast<Component*>(o));
    }
    // Drop objects that sit under another object of the batch: their root handles them.
    for (GameObject* go : objects) {
      bool nested = false;
      for (GameObject* other : objects)
        if (other != go && go->transform_.IsChildOf(&other->transform_)) nested = true;
      if (!nested && std::find(tops.begin(), tops.end(), go) == tops.end()) tops.push_back(go);
    }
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
          Scheduler::CancelInvokes(c);
          Scheduler::StopRoutines(c);
          if (c->awoken_) SafeCall(c, "OnDestroy", &Component::OnDestroy);
        }
    }
    for (Component* c : components) {
      // The component may already be gone with its object in this batch.
      bool ownerInBatch = false;
      for (GameObject* go : tops)
        if (c->owner_ == go || c->owner_->transform_.IsChildOf(&go->transform_)) ownerInBatch = true;
      if (ownerInBatch) continue;
      DisableComponent(c);
      Scheduler::CancelInvokes(c);
      Scheduler::StopRoutines(c);
      if (c->awoken_) SafeCall(c, "OnDestroy", &Component::OnDestroy);
      auto& comps = c->owner_->components_;
      for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
          for (auto& p : pendingStart_)
            if (p == c) p = nullptr;
          needsCompact_ = true;
          comps.erase(it);
          c->owner_->ForgetLookups();
          break;
        }
    }
    for (GameObject* go : tops) {
      if (Transform* p = go->transform_.parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &go->transform_), sib.end());
        go->transform_.parent_ = nullptr;
      } else {
        UnregisterRoot(go);
      }
      // Pending starts must not point at deleted components.
      for (auto& p : pendingStart_)
        if (p && p->owner_ && (p->owner_ == go || p->owner_->transform_.IsChildOf(&go->transform_))) p = nullptr;
      for (auto& p : pendingAwake_)
        if (p && p->owner_ && (p->owner_ == go || p->owner_->transform_.IsChildOf(&go->transform_))) p = nullptr;
      DeleteObject(go);
    }
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr), pendingStart_.end());
    pendingAwake_.erase(std::remove(pendingAwake_.begin(), pendingAwake_.end(), nullptr), pendingAwake_.end());
  }
  flushing_ = false;
}

void World::Compact() {
  if (!needsCompact_ || iterating_ > 0) return;
  behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(),
                                  [](ObjectId id) { return Object::Resolve(id) == nullptr; }),
                   behaviours_.end());
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return h.phase == FramePhase::Count; }),
               hooks_.end());
  needsCompact_ = false;
}

void World::KeepAcrossLoads(GameObject* go) { go->transform_.root()->gameObject()->keep_ = true; }

void World::DestroySceneObjects() {
  std::vector<GameObject*> roots = roots_;
  for (GameObject* r : roots)
    if (!r->keep_ && r->IsAlive()) MarkDestroyed(r);
  FlushDestroyed();
}

void World::DestroyAll() {
  std::vector<GameObject*> roots = roots_;
  for (GameObject* r : roots)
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
  if (dt < 0) dt = 0;
  Time::unscaledDeltaTime_ = dt;
  Time::deltaTime_ = dt * Time::timeScale_;
  Time::unscaledTime_ += dt;
  Time::time_ += Time::deltaTime_;
  ++Time::frameCount_;

  RunHooks(FramePhase::Input);

  fixedAccumulator_ += Time::deltaTime_;
  const float fixed = Time::fixedDeltaTime_;
  int steps = 0;
  // A small tolerance keeps 0.02 s frames at exactly one step each despite float rounding.
  while (fixed > 0 && fixedAccumulator_ >= fixed - 1e-5f && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= fixed;
    ++steps;
    Time::inFixed_ = true;
    RunStarts();
    ForEachBehaviour(&Component::FixedUpdate, "FixedUpdate");
    RunHooks(FramePhase::Physics);
    Time::inFixed_ = false;
  }
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;

  RunStarts();
  ForEachBehaviour(&Component::Update, "Update");
  Scheduler::RunDue();
  RunHooks(FramePhase::Tween);
  ForEachBehaviour(&Component::LateUpdate, "LateUpdate");
  RunHooks(FramePhase::PreRender);
  RunHooks(FramePhase::Render);
  FlushDestroyed();
  SceneManager::ProcessPendingLoad();
  RunHooks(FramePhase::EndOfFrame);
  Compact();
}

}  // namespace eng
