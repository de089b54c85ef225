#pragma once
// A view into the scene from its object's transform, looking along forward (+Z). Screen points are pixels
// with the origin at the lower-left corner (eng::Screen); a screen point's z is the distance along the
// view axis. The mapping is plain math and works without any window.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Ray.h"

namespace eng {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
 public:
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in metres
  float depth = 0;             // cameras draw from low to high depth
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor{0.62f, 0.78f, 0.95f};
  Rect rect{0, 0, 1, 1};          // part of the screen drawn into, in fractions of it
  uint32_t cullingMask = ~0u;     // bit per layer drawn

  // The enabled camera tagged "MainCamera", else the first enabled camera; null when there is none.
  static Camera* main();
  // Enabled cameras on active objects, in the order they were enabled.
  static const std::vector<Camera*>& All();

  Rect pixelRect() const;
  float aspect() const;
  // Right-handed GL view (looks down -Z) and projection.
  Matrix4 viewMatrix() const;
  Matrix4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // The inverse: screen x, y in pixels and z the distance along the view axis.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // From the near plane through the screen point.
  Ray ScreenPointToRay(const Vector2& screen) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
