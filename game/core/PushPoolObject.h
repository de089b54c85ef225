#pragma once
// On a template: every copy parks itself in the pool under its own name 3 seconds after each activation.
#include "engine/core/Component.h"

class PushPoolObject : public eng::Component {
 public:
  void OnEnable() override;
  // The delay is cancelled when the object is disabled first (parked by someone else, or its parent
  // hidden): otherwise a copy taken again within 3 s would be parked early by the stale call.
  void OnDisable() override;
  void PushSelf();
};
