#pragma once
// The tween of one value: a transform property (position, one axis of it, scale, rotation, a
// look-at) or a value reached through a getter and setter. Made by the Tweens shortcuts.
#include <functional>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace eng {

class PropertyTween final : public Tween {
 public:
  enum class Kind : unsigned char {
    Position, PositionX, PositionY, PositionZ,
    LocalPosition, LocalPositionX, LocalPositionY, LocalPositionZ,
    Scale, ScaleX, ScaleY, ScaleZ,
    Rotation, LocalRotation, LookAt,
    Float, Vec2, Vec3, Colour, Value,
  };

  // Setup, by the Tweens shortcuts.
  void SetTransform(Kind kind, Transform& t, const Vector4& end, float duration);
  void SetRotation(Kind kind, Transform& t, const Quaternion& end, float duration);
  void SetLookAt(Transform& t, const Vector3& point, const Vector3& up, float duration);
  void SetFloat(GameObject* owner, std::function<float()> get, std::function<void(float)> set, float end, float duration);
  void SetVector2(GameObject* owner, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration);
  void SetVector3(GameObject* owner, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration);
  void SetColor(GameObject* owner, std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
  void SetValue(GameObject* owner, float from, float to, std::function<void(float)> fn, float duration);

 protected:
  double PassLength() const override { return duration_; }
  void Begin() override;
  void Render(double time, int loop) override;
  void ResetState() override;

 private:
  void SetDuration(float d);
  void Apply(float e);

  Kind kind_ = Kind::Value;
  double duration_ = 0;
  Transform* transform_ = nullptr;  // valid while target_ resolves
  Vector4 from_{0, 0, 0, 0}, to_{0, 0, 0, 0};
  Quaternion qFrom_{1, 0, 0, 0}, qTo_{1, 0, 0, 0};
  Vector3 lookPoint_{0, 0, 0}, lookUp_{0, 1, 0};
  std::function<float()> getF_;
  std::function<void(float)> setF_;
  std::function<Vector2()> getV2_;
  std::function<void(Vector2)> setV2_;
  std::function<Vector3()> getV3_;
  std::function<void(Vector3)> setV3_;
  std::function<Color()> getC_;
  std::function<void(Color)> setC_;
};

}  // namespace eng
