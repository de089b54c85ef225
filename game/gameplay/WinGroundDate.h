#pragma once
// The win platform: the first touch by the player reports the win, once, plays the win vibration and
// flies 200 coins to the coin counter.
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class WinGroundDate : public eng::Component {
 public:
  bool _isWin = false;                     // the win has been reported
  eng::Handle<eng::GameObject> _parent;    // where the coin icons appear (UI); set by the scene author
  eng::Handle<eng::GameObject> _target;    // the coin counter they fly to; set by the scene author
  // Segment durations (ms) and amplitudes of the win vibration: three pulses of 10 ms.
  const std::array<int64_t, 6> ShockFoce{10, 25, 10, 25, 10, 25};
  const std::array<int32_t, 6> ShockTime{7, 0, 7, 0, 7, 0};

  void Awake() override;
  void OnCollisionEnter(const eng::Collision& collision) override;
  void OnTriggerEnter(eng::Collider* other) override;

 private:
  void Touched(eng::GameObject* other);
};
