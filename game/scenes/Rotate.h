#pragma once
// A prop that spins about the world's vertical axis at 100 degrees a second, keeping the tilt it started with.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

class Rotate : public eng::Component {
 public:
  static constexpr float kDegreesPerSecond = 100;

  eng::Vector3 angle{0, 0, 0};  // Euler angles in degrees, taken from the prop before its first frame

  void Start() override;
  void Update() override;
};
