/*
 * Keeps the list of scenes with their builders and switches between them. LoadScene only records a
 * name, which ProcessPendingLoad later turns into a load, while LoadSceneNow loads within the
 * call. Both paths end in DoLoad, which destroys the old scene's objects, records the new active
 * scene, runs its builder and then notifies the World.
 */
#include "engine/core/SceneManager.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {
namespace {
struct Entry {
  std::string name;
  int buildIndex;
  SceneManager::Builder builder;
};
struct State {
  std::vector<Entry> scenes;
  std::optional<std::string> pending;
  std::string active;
  int activeIndex = -1;
  int loads = 0;
  // Set while a load destroys the old scene: a request made then (from an OnDisable or OnDestroy of the
  // old scene) would outlive the load and replace the scene just built, so it is refused.
  const std::string* unloading = nullptr;
};
State& S() {
  static State s;
  return s;
}
const Entry* FindByName(std::string_view name) {
  for (auto& e : S().scenes)
    if (e.name == name) return &e;
  return nullptr;
}
// Register keeps names unique but not indices, so when two scenes share an index the one
// registered first wins.
const Entry* FindByIndex(int index) {
  for (auto& e : S().scenes)
    if (e.buildIndex == index) return &e;
  return nullptr;
}
void DoLoad(const Entry& e) {
  // Copy: a builder may register scenes.
  Entry scene = e;
  World& w = World::Get();
  State& s = S();
  s.unloading = &scene.name;
  w.DestroySceneObjects();
  // Cleared before the builder runs, so a LoadScene made while building is accepted and waits as
  // the pending load.
  s.unloading = nullptr;
  // Set before the builder runs, so code in it already sees the new scene as active.
  s.active = scene.name;
  s.activeIndex = scene.buildIndex;
  ++s.loads;
  Log::Info("loading scene \"{}\" ({})", scene.name, scene.buildIndex);
  {
    BuildScope build;
    // A builder that throws does not undo the load: the scene stays active with whatever was
    // built, and the World is still notified.
    try {
      scene.builder();
    } catch (const std::exception& ex) {
      Log::Error("building scene \"{}\" failed: {}", scene.name, ex.what());
    } catch (...) {
      Log::Error("building scene \"{}\" failed: {}", scene.name, "unknown error");
    }
  }
  w.NotifySceneLoaded();
}
// True (with a log line) when a request must be refused because a load is destroying the old scene.
bool RefusedDuringUnload(std::string_view name) {
  const State& s = S();
  if (!s.unloading) return false;
  Log::Warning("scene \"{}\" asked for while the old scene unloads for \"{}\"; load ignored", name, *s.unloading);
  return true;
}
}  // namespace

void SceneManager::Register(std::string name, int buildIndex, Builder builder) {
  auto& v = S().scenes;
  for (auto& e : v)
    if (e.name == name) {
      e.buildIndex = buildIndex;
      e.builder = std::move(builder);
      return;
    }
  v.push_back(Entry{std::move(name), buildIndex, std::move(builder)});
}

bool SceneManager::Has(std::string_view name) { return FindByName(name) != nullptr; }

int SceneManager::BuildIndexOf(std::string_view name) {
  const Entry* e = FindByName(name);
  return e ? e->buildIndex : -1;
}

// The pointer leads into the scene list, so it holds only until Register adds a scene or
// ClearRegistry empties the list.
const std::string* SceneManager::NameAt(int buildIndex) {
  const Entry* e = FindByIndex(buildIndex);
  return e ? &e->name : nullptr;
}

void SceneManager::LoadScene(std::string_view name) {
  if (!FindByName(name)) {
    Log::Error("scene \"{}\" is not in the build; load ignored", name);
    return;
  }
  if (RefusedDuringUnload(name)) return;
  // The last request wins: asking for A and then B before the pending load is processed loads only
  // B.
  S().pending = std::string(name);
}

void SceneManager::LoadScene(int buildIndex) {
  const Entry* e = FindByIndex(buildIndex);
  if (!e) {
    Log::Error("no scene at build position {}; load ignored", buildIndex);
    return;
  }
  if (RefusedDuringUnload(e->name)) return;
  S().pending = e->name;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
  const Entry* e = FindByName(name);
  if (!e || RefusedDuringUnload(name)) return false;
  // Drops an earlier queued request, which would otherwise replace this scene at the next
  // ProcessPendingLoad.
  S().pending.reset();
  DoLoad(*e);
  return true;
}

const std::string& SceneManager::ActiveSceneName() { return S().active; }
int SceneManager::ActiveSceneBuildIndex() { return S().activeIndex; }
bool SceneManager::LoadPending() { return S().pending.has_value(); }
int SceneManager::LoadCount() { return S().loads; }

void SceneManager::ProcessPendingLoad() {
  State& s = S();
  if (!s.pending) return;
  std::string name = *s.pending;
  // Emptied before the load, so that a request made by the builder survives for the next call.
  s.pending.reset();
  if (const Entry* e = FindByName(name)) DoLoad(*e);
}

// The load count is kept.
void SceneManager::ClearRegistry() {
  State& s = S();
  s.scenes.clear();
  s.pending.reset();
  s.active.clear();
  s.activeIndex = -1;
}

}  // namespace eng
