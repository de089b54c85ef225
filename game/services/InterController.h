#pragma once
// Put on screens that follow the shops: when enabled after one or more purchases it tries one
// interstitial and starts counting again, whether or not an ad was ready.
#include <cstdint>

#include "engine/core/Component.h"

class InterController : public eng::Component {
 public:
  // Successful shop purchases since the last attempt; the shops add 1 per purchase. Memory only.
  static inline int32_t ShowCount = 0;

  void OnEnable() override;
};
