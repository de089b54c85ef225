#pragma once
// Shortcuts that start tweens. Transform tweens live as long as the transform's object; To and
// Value tweens as long as `owner` (null: no owner, they run until they complete or are killed).
// Positions, rotations and look-at points are world values unless the name says Local; Scale is
// the local scale. Rotations take the shorter way to the target.
//
//   Tweens::Move(ground->transform(), place, 0.3f).SetEase(Ease::OutBounce);
//   Tweens::Value(owner, 0, score, 1.5f, [label](float v) { label->SetText(...); });
#include <functional>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace eng {

class Tweens {
 public:
  static Tween& Move(Transform& t, Vector3 end, float duration);
  static Tween& MoveX(Transform& t, float end, float duration);
  static Tween& MoveY(Transform& t, float end, float duration);
  static Tween& MoveZ(Transform& t, float end, float duration);
  static Tween& LocalMove(Transform& t, Vector3 end, float duration);
  static Tween& LocalMoveX(Transform& t, float end, float duration);
  static Tween& LocalMoveY(Transform& t, float end, float duration);
  static Tween& LocalMoveZ(Transform& t, float end, float duration);
  static Tween& Scale(Transform& t, Vector3 end, float duration);
  static Tween& Scale(Transform& t, float uniform, float duration);
  static Tween& ScaleX(Transform& t, float end, float duration);
  static Tween& ScaleY(Transform& t, float end, float duration);
  static Tween& ScaleZ(Transform& t, float end, float duration);
  // Euler angles in degrees, as Transform takes them.
  static Tween& Rotate(Transform& t, Vector3 euler, float duration);
  static Tween& LocalRotate(Transform& t, Vector3 euler, float duration);
  // Turns the forward axis towards a world point; the target rotation is worked out at the start.
  static Tween& LookAt(Transform& t, Vector3 worldPoint, float duration, Vector3 up = vec3::up);

  static Tween& To(GameObject* owner, std::function<float()> get, std::function<void(float)> set, float end,
                   float duration);
  static Tween& To(GameObject* owner, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                   float duration);
  static Tween& To(GameObject* owner, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                   float duration);
  static Tween& To(GameObject* owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
                   float duration);
  // Calls onValue with a value going from `from` to `to`.
  static Tween& Value(GameObject* owner, float from, float to, float duration, std::function<void(float)> onValue);
};

}  // namespace eng
