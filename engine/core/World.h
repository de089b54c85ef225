#pragma once
// Owns every object and runs one frame in the documented order:
//   Input hook; fixed steps of 0.02 s (FixedUpdate, then the Physics hook, which steps the world and
//   delivers that step's contacts); Update; due delayed calls and routines; Tween hook; LateUpdate;
//   PreRender and Render hooks; destruction of marked objects; a requested scene load.
// Engine modules (input, physics, tweens, ui, render, audio) plug into the phases through hooks,
// so the core knows none of them.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

enum class FramePhase { Input, Physics, Tween, PreRender, Render, EndOfFrame, SceneLoaded, Count };

class World {
 public:
  static World& Get();

  // Runs one frame of `dt` seconds of real time (scaled by Time's timeScale for game time).
  void RunFrame(float dt);

  // Hooks run in registration order within their phase; a throwing hook is logged, not fatal.
  int AddHook(FramePhase phase, std::function<void()> fn);
  void RemoveHook(int id);

  // Build scopes defer Awake/OnEnable of every component added inside until the outermost scope
  // ends, so builders can set fields first (scene builders and template copies run inside one).
  // Every EndBuild matches a BeginBuild (asserted in checking builds; ignored in release).
  void BeginBuild();
  void EndBuild();
  bool Building() const { return buildDepth_ > 0; }

  // Destroys every object at once (process end and test teardown): OnDisable/OnDestroy run.
  void DestroyAll();
  // Deletes marked objects now; normally done at the end of the frame.
  void FlushDestroyed();

  void GetRoots(std::vector<GameObject*>& out) const;
  size_t ObjectCount() const;

  // Calls one lifecycle operation, catching and logging anything it throws.
  static void SafeCall(Component* c, const char* what, void (Component::*fn)());
  template <class F> static void Guard(Component* c, const char* what, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportError(c, what, e.what());
    } catch (...) {
      ReportError(c, what, "unknown error");
    }
  }
  static void ReportError(Component* c, const char* what, const char* message);

  // Internal: used by GameObject, Component and the scene manager.
  void RegisterRoot(GameObject* go);
  void UnregisterRoot(GameObject* go);
  void OnComponentAdded(Component* c);
  void Activate(GameObject* go);    // go became active in the hierarchy
  void Deactivate(GameObject* go);  // go stopped being active in the hierarchy
  // True while RunFrame runs: answers worked out once may be shared by everyone asking in the frame.
  bool InFrame() const { return inFrame_; }
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void MarkDestroyed(GameObject* go);
  void MarkDestroyed(Component* c);
  void KeepAcrossLoads(GameObject* go);
  void DestroySceneObjects();  // every root not kept across loads
  void NotifySceneLoaded() { RunHooks(FramePhase::SceneLoaded); }

 private:
  World();
  void RunStarts();
  // walk: 0 Update, 1 FixedUpdate, 2 LateUpdate (the bits of Component::walks_).
  void ForEachBehaviour(int walk, void (Component::*fn)(), const char* what);
  void RunHooks(FramePhase phase);
  void Compact();
  void DeleteObject(GameObject* go);

  std::vector<GameObject*> roots_;
  std::vector<ObjectId> behaviours_;  // every component, in creation order; stale ids swept by Compact
  // Per walk (Update, FixedUpdate, LateUpdate): the components whose type overrides it, in creation
  // order, and the same resolved to pointers, kept across frames until an object is deleted or a list
  // changes: a walk then checks only flags instead of looking every id up, and skips the idle ones.
  std::vector<ObjectId> walkIds_[3];
  std::vector<Component*> walk_[3];
  uint64_t walkDeletions_[3] = {~uint64_t(0), ~uint64_t(0), ~uint64_t(0)};
  uint64_t walkVersion_[3] = {~uint64_t(0), ~uint64_t(0), ~uint64_t(0)};
  uint64_t behavioursVersion_ = 0;
  void ResolveWalk(int walk);
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;
  std::vector<Object*> destroyBatch_;
  std::vector<Component*> pendingAwake_;
  std::vector<Object*> destroyQueue_;
  // Scratch lists of FlushDestroyed, kept so that destroying allocates nothing once they have grown.
  std::vector<GameObject*> flushTops_, flushTree_, flushStack_;
  std::vector<Transform*> flushParents_;
  std::vector<Component*> flushComponents_;
  std::vector<GameObject*> markStack_;  // MarkDestroyed's walk
  // Components EndBuild is waking; a nested build scope ending inside an Awake appends its own batch
  // after the running one and takes it off again, so the list works as a stack and is never re-made.
  std::vector<Component*> awakeBatch_;
  bool flushing_ = false;
  struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  std::vector<Hook> addedHooks_;  // added while hooks were running
  int runningHooks_ = 0;
  int nextHookId_ = 1;
  int buildDepth_ = 0;
  int iterating_ = 0;
  bool needsCompact_ = false;
  bool inFrame_ = false;
};

// Scoped build: everything added inside wakes up together at the end.
class BuildScope {
 public:
  BuildScope() { World::Get().BeginBuild(); }
  ~BuildScope() { World::Get().EndBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace eng
