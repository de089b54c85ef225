#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderList.h"

namespace eng {

Camera::~Camera() { RenderList<Camera>::Remove(this); }
void Camera::OnEnable() { RenderList<Camera>::Add(this); }
void Camera::OnDisable() { RenderList<Camera>::Remove(this); }
const std::vector<Camera*>& Camera::All() { return RenderList<Camera>::Items(); }

Camera* Camera::main() {
  auto& all = RenderList<Camera>::Items();
  for (Camera* c : all)
    if (c->CompareTag("MainCamera")) return c;
  return all.empty() ? nullptr : all.front();
}

Rect Camera::pixelRect() const {
  float w = float(Screen::width()), h = float(Screen::height());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4 Camera::viewMatrix() const {
  // Rigid placement only: scale on a camera object must not squash the view.
  const Transform& t = transform();
  Matrix4 rigid = glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
  // The engine looks along +Z; GL cameras look along -Z.
  return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(rigid);
}

Matrix4 Camera::projectionMatrix() const {
  float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    float hh = orthographicSize, hw = hh * aspect();
    return glm::ortho(-hw, hw, -hh, hh, n, f);
  }
  float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
  return glm::perspective(fov * kDeg2Rad, aspect(), n, f);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector4 view = viewMatrix() * Vector4(world, 1);
  Vector4 clip = projectionMatrix() * view;
  float w = clip.w;
  // On the camera plane itself there is no projection; keep the result finite.
  if (std::fabs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
  Vector2 ndc(clip.x / w, clip.y / w);
  Rect r = pixelRect();
  return {r.x + (ndc.x * 0.5f + 0.5f) * r.width, r.y + (ndc.y * 0.5f + 0.5f) * r.height, -view.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  Rect r = pixelRect();
  Vector2 ndc(r.width > 0 ? (screen.x - r.x) / r.width * 2 - 1 : 0, r.height > 0 ? (screen.y - r.y) / r.height * 2 - 1 : 0);
  Matrix4 invProj = glm::inverse(projectionMatrix());
  // A view-space point at that ndc on the near plane, then slid along its ray to view depth screen.z.
  Vector4 nearPt = invProj * Vector4(ndc, -1, 1);
  Vector3 p = Vector3(nearPt) / nearPt.w;
  Vector3 viewPt;
  if (orthographic) {
    viewPt = Vector3(p.x, p.y, -screen.z);
  } else {
    viewPt = p * (screen.z / -p.z);
  }
  return Vector3(glm::inverse(viewMatrix()) * Vector4(viewPt, 1));
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
  float n = std::max(nearClipPlane, 1e-4f);
  Vector3 a = ScreenToWorldPoint({screen.x, screen.y, n});
  Vector3 dir;
  if (orthographic) {
    dir = transform().forward();
  } else {
    dir = a - transform().position();
  }
  float len = glm::length(dir);
  return {a, len > 0 ? dir / len : transform().forward()};
}

}  // namespace eng
