#include "game/core/ObjectPool.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

void ObjectPool::PruneAfterSceneLoad() {
  const int loads = eng::SceneManager::LoadCount();
  if (loads == seenLoadCount_) return;
  seenLoadCount_ = loads;
  size_t dropped = 0;
  for (auto& [name, list] : DicGamePool) {
    for (auto it = list.begin(); it != list.end();) {
      if (it->Get() == nullptr) {
        it = list.erase(it);
        ++dropped;
      } else {
        ++it;
      }
    }
  }
  if (dropped) eng::Log::Debug("object pool: forgot {} parked objects destroyed by a scene load", dropped);
}

eng::GameObject* ObjectPool::GetObject(std::string_view resName) {
  PruneAfterSceneLoad();
  auto it = DicGamePool.find(resName);
  if (it != DicGamePool.end()) {
    PoolList& list = it->second;
    while (!list.empty()) {
      eng::Handle<eng::GameObject> h = list.front();
      list.erase(list.begin());
      if (eng::GameObject* go = h.Get()) {
        go->SetActive(true);
        return go;
      }
      // Destroyed while parked (outside a scene load): never hand it out, look further.
      eng::Log::Warning("object pool \"{}\": a parked object was destroyed; skipped", resName);
    }
  }
  return MakeCopy(resName);
}

eng::GameObject* ObjectPool::MakeCopy(std::string_view resName) {
  eng::GameObject* copy = eng::Resources::Instantiate(resName);
  if (copy) copy->SetName(std::string(resName));
  return copy;
}

void ObjectPool::PushObject(std::string_view poolName, eng::GameObject* obj) {
  if (obj == nullptr || !obj->IsAlive()) {
    eng::Log::Warning("object pool \"{}\": asked to park a missing object; ignored", poolName);
    return;
  }
  PruneAfterSceneLoad();
  obj->SetActive(false);
  if (IsParked(obj->Id())) {
    eng::Log::Warning("object pool \"{}\": \"{}\" is already parked; ignored", poolName, obj->name());
    return;
  }
  ListOf(poolName).emplace_back(obj);
}

bool ObjectPool::IsParked(eng::ObjectId id) const {
  // A few dozen parked objects at most: a walk is cheaper than a set, and allocates nothing.
  for (const auto& [name, list] : DicGamePool)
    for (const auto& h : list)
      if (h.Id() == id) return true;
  return false;
}

ObjectPool::PoolList& ObjectPool::ListOf(std::string_view poolName) {
  auto it = DicGamePool.find(poolName);
  if (it == DicGamePool.end()) it = DicGamePool.emplace(std::string(poolName), PoolList{}).first;
  return it->second;
}

void ObjectPool::Reserve(std::string_view poolName, size_t count) {
  PruneAfterSceneLoad();
  PoolList& list = ListOf(poolName);
  if (list.capacity() < count) list.reserve(count);
}

void ObjectPool::Warm(std::string_view resName, int count, bool wake) {
  if (count <= 0 || !eng::Resources::HasTemplate(resName)) return;
  PruneAfterSceneLoad();
  Reserve(resName, ListOf(resName).size() + size_t(count) * 2);
  // Every copy is made before any is parked: lists of enabled renderers, bodies and the like then have
  // room for all of them at once, as during play.
  std::vector<eng::GameObject*> made;
  for (int i = 0; i < count; ++i) {
    eng::GameObject* copy = nullptr;
    if (wake) {
      copy = MakeCopy(resName);
    } else {
      eng::BuildScope asleep;  // nothing wakes inside the scope; deactivated first, the copy sleeps on
      copy = MakeCopy(resName);
      if (copy) copy->SetActive(false);
    }
    if (copy) made.push_back(copy);
  }
  for (eng::GameObject* copy : made) PushObject(resName, copy);
}

void ObjectPool::ClearPoll() { DicGamePool.clear(); }

size_t ObjectPool::ParkedCount(std::string_view poolName) const {
  auto it = DicGamePool.find(poolName);
  return it == DicGamePool.end() ? 0 : it->second.size();
}
