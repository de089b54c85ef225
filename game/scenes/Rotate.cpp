#include "game/scenes/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update() {
  // Only the yaw moves, and it is kept here rather than read back each frame, so the tilt never drifts
  // through repeated conversions between angles and rotations. Yaw is applied last, about the world's up.
  angle.y += kDegreesPerSecond * eng::Time::deltaTime();
  transform().SetEulerAngles(angle);
}
