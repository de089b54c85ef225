#pragma once
// Recycles scene objects by resource path. GetObject hands out the longest-parked object of a path, or
// a new copy of the template at that path named after it; PushObject deactivates and parks.
//
// Two guards beyond the plain pool: parked objects are held by handle and a destroyed one is never
// handed out (a scene load destroys everything parked, so lists are also pruned after each load);
// and an object already parked is not parked a second time, which would hand it to two users.
//
// A scene warms the pool when it loads (Warm: the copies it will need made ahead, and room for them), so
// that taking and parking during play allocate nothing: the lists are vectors that keep their room.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/SingleBase.h"

class ObjectPool : public SingleBase<ObjectPool> {
 public:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using PoolList = std::vector<eng::Handle<eng::GameObject>>;  // oldest first; short, so taking shifts

  // Null only when the path has no template (logged by the resource loader).
  eng::GameObject* GetObject(std::string_view resName);
  void PushObject(std::string_view poolName, eng::GameObject* obj);
  // Parks `count` new copies of the template at resName under its name (made all at once, so everything
  // that registers enabled objects has seen them together), with room to park as many again. Each user
  // warms what it needs; a path without a template is left alone (the first GetObject reports it).
  // With wake false the copies are parked before they wake (Awake and OnEnable wait for the first
  // GetObject): for templates whose waking does something, such as a sound that plays on waking.
  void Warm(std::string_view resName, int count, bool wake = true);
  // Room in the list of poolName for `count` objects, so parking there allocates nothing.
  void Reserve(std::string_view poolName, size_t count);
  // Forgets every parked object (they are not destroyed).
  void ClearPoll();

  // Objects now parked under a name, destroyed ones included until the next prune; for tests.
  size_t ParkedCount(std::string_view poolName) const;

  std::unordered_map<std::string, PoolList, NameHash, std::equal_to<>> DicGamePool;

 private:
  // Drops parked objects that no longer exist when a scene load happened since the last call.
  void PruneAfterSceneLoad();
  bool IsParked(eng::ObjectId id) const;
  eng::GameObject* MakeCopy(std::string_view resName);
  PoolList& ListOf(std::string_view poolName);

  int seenLoadCount_ = -1;
};
