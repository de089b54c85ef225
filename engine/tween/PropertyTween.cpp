/*
 * Moves one property from a start to an end value over a duration. A Set function records what to
 * move, its end value and its duration; Begin then captures the start value, and each Render turns
 * elapsed time into an eased fraction that Apply blends and writes. Begin has to come before
 * Render, or the blend starts from stale values. The kind chosen by the Set function decides which
 * fields are in use, so Begin and Apply have to treat each kind alike.
 */
#include "engine/tween/PropertyTween.h"

#include <cmath>

#include "engine/core/Log.h"

namespace eng {

namespace {
// Exact at both ends (t = 0 gives a, t = 1 gives b), which a + (b - a) * t is not.
inline float Mix(float a, float b, float t) { return a * (1 - t) + b * t; }
inline Vector4 Mix(const Vector4& a, const Vector4& b, float t) { return a * (1 - t) + b * t; }
// The ends bypass slerp because, when it takes the shorter way, it can return b with all signs
// flipped: the same rotation, but different components.
inline Quaternion Turn(const Quaternion& a, const Quaternion& b, float t) {
  if (t == 0) return a;
  if (t == 1) return b;
  return glm::slerp(a, b, t);  // takes the shorter way round
}
}  // namespace

void PropertyTween::SetDuration(float d) {
  // Written as a negation so that NaN is caught along with negative values. Zero is accepted and
  // makes Render go straight to the end of the loop.
  if (!(d >= 0) || std::isinf(d)) {
    Log::Warning("tween duration {} is not a duration; using 0", d);
    d = 0;
  }
  duration_ = d;
}

// For a single-axis kind, the goal has to sit in that axis's component of end: PositionY reads
// only to_[1].
void PropertyTween::SetTransform(Kind kind, Transform& t, const Vector4& end, float duration) {
  kind_ = kind;
  transform_ = &t;
  target_ = t.gameObject();
  to_ = end;
  SetDuration(duration);
}

void PropertyTween::SetRotation(Kind kind, Transform& t, const Quaternion& end, float duration) {
  kind_ = kind;
  transform_ = &t;
  target_ = t.gameObject();
  // slerp expects unit quaternions, so an end of another length is scaled here.
  qTo_ = glm::normalize(end);
  SetDuration(duration);
}

// Only the point is stored; the end rotation depends on where the object stands when Begin runs.
void PropertyTween::SetLookAt(Transform& t, const Vector3& point, const Vector3& up, float duration) {
  kind_ = Kind::LookAt;
  transform_ = &t;
  target_ = t.gameObject();
  lookPoint_ = point;
  lookUp_ = up;
  SetDuration(duration);
}

// The getter is called by Begin alone, the setter on every Apply. Whatever the two capture has to
// stay valid until then.
void PropertyTween::SetFloat(GameObject* owner, std::function<float()> get, std::function<void(float)> set, float end,
                             float duration) {
  kind_ = Kind::Float;
  target_ = owner;
  getF_ = std::move(get);
  setF_ = std::move(set);
  to_ = {end, 0, 0, 0};
  SetDuration(duration);
}

void PropertyTween::SetVector2(GameObject* owner, std::function<Vector2()> get, std::function<void(Vector2)> set,
                               Vector2 end, float duration) {
  kind_ = Kind::Vec2;
  target_ = owner;
  getV2_ = std::move(get);
  setV2_ = std::move(set);
  to_ = {end, 0, 0};
  SetDuration(duration);
}

void PropertyTween::SetVector3(GameObject* owner, std::function<Vector3()> get, std::function<void(Vector3)> set,
                               Vector3 end, float duration) {
  kind_ = Kind::Vec3;
  target_ = owner;
  getV3_ = std::move(get);
  setV3_ = std::move(set);
  to_ = {end, 0};
  SetDuration(duration);
}

void PropertyTween::SetColor(GameObject* owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
                             float duration) {
  kind_ = Kind::Colour;
  target_ = owner;
  getC_ = std::move(get);
  setC_ = std::move(set);
  to_ = end.ToVec4();
  SetDuration(duration);
}

// The one kind whose start is given by the caller, so it has no getter and Begin leaves from_
// alone.
void PropertyTween::SetValue(GameObject* owner, float from, float to, std::function<void(float)> fn, float duration) {
  kind_ = Kind::Value;
  target_ = owner;
  setF_ = std::move(fn);
  from_ = {from, 0, 0, 0};
  to_ = {to, 0, 0, 0};
  SetDuration(duration);
}

// Reading the start here rather than in the Set functions lets a tween continue from wherever the
// property is when it begins.
void PropertyTween::Begin() {
  Transform* t = transform_;
  switch (kind_) {
    case Kind::Position:
    case Kind::PositionX:
    case Kind::PositionY:
    case Kind::PositionZ: from_ = Vector4(t->position(), 0); break;
    case Kind::LocalPosition:
    case Kind::LocalPositionX:
    case Kind::LocalPositionY:
    case Kind::LocalPositionZ: from_ = Vector4(t->localPosition(), 0); break;
    case Kind::Scale:
    case Kind::ScaleX:
    case Kind::ScaleY:
    case Kind::ScaleZ: from_ = Vector4(t->localScale(), 0); break;
    case Kind::Rotation: qFrom_ = t->rotation(); break;
    case Kind::LocalRotation: qFrom_ = t->localRotation(); break;
    case Kind::LookAt:
      qFrom_ = t->rotation();
      // Computed once: if the object moves during the tween, the rotation it turns to stays the
      // same.
      qTo_ = LookRotation(lookPoint_ - t->position(), lookUp_);
      break;
    case Kind::Float: from_ = {getF_ ? getF_() : 0.0f, 0, 0, 0}; break;
    case Kind::Vec2: from_ = {getV2_ ? getV2_() : Vector2(0), 0, 0}; break;
    case Kind::Vec3: from_ = {getV3_ ? getV3_() : Vector3(0), 0}; break;
    // Without a getter a colour starts from opaque white, while the number kinds start from zero.
    case Kind::Colour: from_ = getC_ ? getC_().ToVec4() : Vector4(1); break;
    case Kind::Value: break;  // given at creation
  }
}

// time counts within the current loop, and loop is its zero-based index. Odd Yoyo loops mirror the
// fraction before easing, so they retrace the same curve backwards. With duration 2, time 0.5 and
// loop 1, f goes from 0.25 to 0.75, and OutQuad makes it 0.9375.
void PropertyTween::Render(double time, int loop) {
  float f = duration_ > 0 ? float(time / duration_) : 1.0f;
  if (f > 1) f = 1;
  if (loopType_ == LoopType::Yoyo && (loop & 1)) f = 1 - f;
  Apply(Evaluate(ease_, f));
}

// e can lie outside 0 to 1 with Back and Elastic curves, and the blends then run past the end or
// start value on purpose.
void PropertyTween::Apply(float e) {
  Transform* t = transform_;
  // Single-axis tweens write their axis only, so other motion of the object (physics, another
  // tween on another axis) carries on.
  auto axis = [&](Vector3 v, int i) {
    // v arrives holding the current vector. With from_[1] = 2, to_[1] = 6 and e = 0.5, y becomes 4
    // while x and z pass through untouched.
    v[i] = Mix(from_[i], to_[i], e);
    return v;
  };
  switch (kind_) {
    case Kind::Position: t->SetPosition(Vector3(Mix(from_, to_, e))); break;
    case Kind::PositionX: t->SetPosition(axis(t->position(), 0)); break;
    case Kind::PositionY: t->SetPosition(axis(t->position(), 1)); break;
    case Kind::PositionZ: t->SetPosition(axis(t->position(), 2)); break;
    case Kind::LocalPosition: t->SetLocalPosition(Vector3(Mix(from_, to_, e))); break;
    case Kind::LocalPositionX: t->SetLocalPosition(axis(t->localPosition(), 0)); break;
    case Kind::LocalPositionY: t->SetLocalPosition(axis(t->localPosition(), 1)); break;
    case Kind::LocalPositionZ: t->SetLocalPosition(axis(t->localPosition(), 2)); break;
    case Kind::Scale: t->SetLocalScale(Vector3(Mix(from_, to_, e))); break;
    case Kind::ScaleX: t->SetLocalScale(axis(t->localScale(), 0)); break;
    case Kind::ScaleY: t->SetLocalScale(axis(t->localScale(), 1)); break;
    case Kind::ScaleZ: t->SetLocalScale(axis(t->localScale(), 2)); break;
    case Kind::Rotation:
    case Kind::LookAt: t->SetRotation(Turn(qFrom_, qTo_, e)); break;
    case Kind::LocalRotation: t->SetLocalRotation(Turn(qFrom_, qTo_, e)); break;
    case Kind::Float:
    case Kind::Value:
      if (setF_) setF_(Mix(from_.x, to_.x, e));
      break;
    case Kind::Vec2:
      if (setV2_) setV2_(Vector2(Mix(from_, to_, e)));
      break;
    case Kind::Vec3:
      if (setV3_) setV3_(Vector3(Mix(from_, to_, e)));
      break;
    case Kind::Colour:
      if (setC_) {
        Vector4 c = Mix(from_, to_, e);
        setC_(Color(c.r, c.g, c.b, c.a));
      }
      break;
  }
}

void PropertyTween::ResetState() {
  Tween::ResetState();
  // Value needs no transform, and with an empty setF_ Apply does nothing, so a tween in this state
  // touches no object.
  kind_ = Kind::Value;
  duration_ = 0;
  transform_ = nullptr;
  from_ = to_ = Vector4(0);
  qFrom_ = qTo_ = Quaternion(1, 0, 0, 0);
  lookPoint_ = Vector3(0);
  lookUp_ = Vector3(0, 1, 0);
  // Clearing the functions also destroys what their lambdas captured, so a reset tween keeps none
  // of it alive.
  getF_ = nullptr;
  setF_ = nullptr;
  getV2_ = nullptr;
  setV2_ = nullptr;
  getV3_ = nullptr;
  setV3_ = nullptr;
  getC_ = nullptr;
  setC_ = nullptr;
}

}  // namespace eng
