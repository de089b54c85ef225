/*
 * Each shortcut takes a PropertyTween from TweenManager::NewTween, fills it in with the setter
 * that suits what is animated, and returns it as a Tween so the caller can chain settings such as
 * SetEase. Whole-vector moves and scales go through OnTransform, single-axis ones through OnAxis
 * first; rotations, look-at and the callback tweens call their setters directly. Nothing advances
 * here: TweenManager owns the tweens and steps them from its own Update.
 */
#include "engine/tween/Tweens.h"

#include "engine/tween/PropertyTween.h"
#include "engine/tween/TweenManager.h"

namespace eng {

namespace {
using K = PropertyTween::Kind;

// One Vector4 carries the end for both shapes of tween: whole-vector kinds fill x, y and z and
// leave w at 0, single-axis kinds fill one component.
Tween& OnTransform(K kind, Transform& t, Vector4 end, float duration) {
  PropertyTween& p = TweenManager::NewTween();
  p.SetTransform(kind, t, end, duration);
  return p;
}
// Single-axis kinds keep their end in the matching component.
Tween& OnAxis(K kind, int axis, Transform& t, float end, float duration) {
  // MoveY to 5 gives (0, 5, 0, 0) with the kind PositionY. The zeros are filler, not targets, so
  // axis has to agree with kind: a Y kind passed with axis 0 would leave its end in x.
  Vector4 v(0);
  v[axis] = end;
  return OnTransform(kind, t, v, duration);
}
}  // namespace

Tween& Tweens::Move(Transform& t, Vector3 end, float d) { return OnTransform(K::Position, t, Vector4(end, 0), d); }
Tween& Tweens::MoveX(Transform& t, float end, float d) { return OnAxis(K::PositionX, 0, t, end, d); }
Tween& Tweens::MoveY(Transform& t, float end, float d) { return OnAxis(K::PositionY, 1, t, end, d); }
Tween& Tweens::MoveZ(Transform& t, float end, float d) { return OnAxis(K::PositionZ, 2, t, end, d); }
Tween& Tweens::LocalMove(Transform& t, Vector3 end, float d) {
  return OnTransform(K::LocalPosition, t, Vector4(end, 0), d);
}
Tween& Tweens::LocalMoveX(Transform& t, float end, float d) { return OnAxis(K::LocalPositionX, 0, t, end, d); }
Tween& Tweens::LocalMoveY(Transform& t, float end, float d) { return OnAxis(K::LocalPositionY, 1, t, end, d); }
Tween& Tweens::LocalMoveZ(Transform& t, float end, float d) { return OnAxis(K::LocalPositionZ, 2, t, end, d); }
Tween& Tweens::Scale(Transform& t, Vector3 end, float d) { return OnTransform(K::Scale, t, Vector4(end, 0), d); }
// A uniform 2 becomes the end (2, 2, 2).
Tween& Tweens::Scale(Transform& t, float uniform, float d) { return Scale(t, Vector3(uniform), d); }
Tween& Tweens::ScaleX(Transform& t, float end, float d) { return OnAxis(K::ScaleX, 0, t, end, d); }
Tween& Tweens::ScaleY(Transform& t, float end, float d) { return OnAxis(K::ScaleY, 1, t, end, d); }
Tween& Tweens::ScaleZ(Transform& t, float end, float d) { return OnAxis(K::ScaleZ, 2, t, end, d); }

// The end is an orientation, not an amount of turning: 450 degrees about one axis ends where 90
// does, without a full turn on the way.
Tween& Tweens::Rotate(Transform& t, Vector3 euler, float d) {
  PropertyTween& p = TweenManager::NewTween();
  p.SetRotation(K::Rotation, t, FromEuler(euler), d);
  return p;
}

Tween& Tweens::LocalRotate(Transform& t, Vector3 euler, float d) {
  PropertyTween& p = TweenManager::NewTween();
  p.SetRotation(K::LocalRotation, t, FromEuler(euler), d);
  return p;
}

// Passes on the point and up as they are, because the rotation cannot be known until the tween
// starts.
Tween& Tweens::LookAt(Transform& t, Vector3 worldPoint, float d, Vector3 up) {
  PropertyTween& p = TweenManager::NewTween();
  p.SetLookAt(t, worldPoint, up, d);
  return p;
}

// get and set are kept and called while the tween runs, so whatever they capture must live that
// long; an owner ties the tween's life to that object.
Tween& Tweens::To(GameObject* owner, std::function<float()> get, std::function<void(float)> set, float end, float d) {
  PropertyTween& p = TweenManager::NewTween();
  p.SetFloat(owner, std::move(get), std::move(set), end, d);
  return p;
}

Tween& Tweens::To(GameObject* owner, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                  float d) {
  PropertyTween& p = TweenManager::NewTween();
  p.SetVector2(owner, std::move(get), std::move(set), end, d);
  return p;
}

Tween& Tweens::To(GameObject* owner, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                  float d) {
  PropertyTween& p = TweenManager::NewTween();
  p.SetVector3(owner, std::move(get), std::move(set), end, d);
  return p;
}

Tween& Tweens::To(GameObject* owner, std::function<Color()> get, std::function<void(Color)> set, Color end, float d) {
  PropertyTween& p = TweenManager::NewTween();
  p.SetColor(owner, std::move(get), std::move(set), end, d);
  return p;
}

// Takes its start from the caller, so unlike To it needs no getter.
Tween& Tweens::Value(GameObject* owner, float from, float to, float d, std::function<void(float)> onValue) {
  PropertyTween& p = TweenManager::NewTween();
  p.SetValue(owner, from, to, std::move(onValue), d);
  return p;
}

}  // namespace eng
