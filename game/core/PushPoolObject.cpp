/*
 * Enabling starts a delayed PushSelf, which parks the object in the list its current name selects.
 */
#include "game/core/PushPoolObject.h"

#include "engine/core/GameObject.h"
#include "game/core/ObjectPool.h"

void PushPoolObject::OnEnable() {
  Invoke(3.0f, [this] { PushSelf(); });
}

void PushPoolObject::OnDisable() { CancelInvoke(); }

void PushPoolObject::PushSelf() { ObjectPool::Instance()->PushObject(gameObject()->name(), gameObject()); }
