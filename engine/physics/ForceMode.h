#pragma once

namespace eng {

// How Rigidbody::AddForce reads its vector.
enum class ForceMode {
  Force,           // newtons, applied over the next physics step only
  Acceleration,    // m/s², applied over the next physics step only, independent of mass
  Impulse,         // N·s, changes the velocity at once
  VelocityChange,  // m/s, changes the velocity at once, independent of mass
};

// Axes a Rigidbody may not move or turn along; combine with |.
enum RigidbodyConstraints : unsigned {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

}  // namespace eng
