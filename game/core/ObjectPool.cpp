#include "game/core/ObjectPool.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"

void ObjectPool::PruneAfterSceneLoad() {
  const int loads = eng::SceneManager::LoadCount();
  if (loads == seenLoadCount_) return;
  seenLoadCount_ = loads;
  size_t dropped = 0;
  for (auto& [name, list] : DicGamePool) {
    for (auto it = list.begin(); it != list.end();) {
      if (it->Get() == nullptr) {
        parked_.erase(it->Id());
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
      list.pop_front();
      parked_.erase(h.Id());
      if (eng::GameObject* go = h.Get()) {
        go->SetActive(true);
        return go;
      }
      // Destroyed while parked (outside a scene load): never hand it out, look further.
      eng::Log::Warning("object pool \"{}\": a parked object was destroyed; skipped", resName);
    }
  }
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
  if (!parked_.insert(obj->Id()).second) {
    eng::Log::Warning("object pool \"{}\": \"{}\" is already parked; ignored", poolName, obj->name());
    return;
  }
  auto it = DicGamePool.find(poolName);
  if (it == DicGamePool.end()) it = DicGamePool.emplace(std::string(poolName), PoolList{}).first;
  it->second.emplace_back(obj);
}

void ObjectPool::ClearPoll() {
  DicGamePool.clear();
  parked_.clear();
}

size_t ObjectPool::ParkedCount(std::string_view poolName) const {
  auto it = DicGamePool.find(poolName);
  return it == DicGamePool.end() ? 0 : it->second.size();
}
