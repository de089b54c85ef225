#include "game/scenes/RandomObject.h"

#include "engine/core/Log.h"
#include "game/scenes/DecorationRandom.h"

void RandomObject::Awake() {
  if (objects.empty()) {
    eng::Log::Warning("RandomObject on \"{}\" has no alternatives; nothing is shown", gameObject()->name());
    return;
  }
  // The others keep the state the scene gave them (normally inactive).
  const int index = DecorationRandom::Range(0, int(objects.size()));
  if (eng::GameObject* go = objects[size_t(index)].Get()) go->SetActive(true);
}
