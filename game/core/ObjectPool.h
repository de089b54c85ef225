#pragma once
// Recycles scene objects by resource path. GetObject hands out the longest-parked object of a path, or
// a new copy of the template at that path named after it; PushObject deactivates and parks.
//
// Two guards beyond the plain pool: parked objects are held by handle and a destroyed one is never
// handed out (a scene load destroys everything parked, so lists are also pruned after each load);
// and an object already parked is not parked a second time, which would hand it to two users.
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/SingleBase.h"

class ObjectPool : public SingleBase<ObjectPool> {
 public:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using PoolList = std::deque<eng::Handle<eng::GameObject>>;

  // Null only when the path has no template (logged by the resource loader).
  eng::GameObject* GetObject(std::string_view resName);
  void PushObject(std::string_view poolName, eng::GameObject* obj);
  // Forgets every parked object (they are not destroyed).
  void ClearPoll();

  // Objects now parked under a name, destroyed ones included until the next prune; for tests.
  size_t ParkedCount(std::string_view poolName) const;

  std::unordered_map<std::string, PoolList, NameHash, std::equal_to<>> DicGamePool;

 private:
  struct IdHash {
    size_t operator()(const eng::ObjectId& id) const {
      return std::hash<uint64_t>{}((uint64_t(id.generation) << 32) | id.index);
    }
  };
  // Drops parked objects that no longer exist when a scene load happened since the last call.
  void PruneAfterSceneLoad();

  std::unordered_set<eng::ObjectId, IdHash> parked_;
  int seenLoadCount_ = -1;
};
