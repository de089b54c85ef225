#pragma once
// Vectors, quaternions, colours and rectangles of the engine, on glm.
// World units are metres; angles given as Euler angles are degrees, applied Z, then X, then Y
// (roll, pitch, yaw), with +Y up and +Z forward in a left-handed sense: forward = rotation * (0,0,1).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <cmath>

namespace eng {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

namespace vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
}  // namespace vec3

inline Quaternion IdentityRotation() { return Quaternion(1, 0, 0, 0); }

// Euler angles in degrees (x pitch, y yaw, z roll), applied as roll, then pitch, then yaw.
inline Quaternion FromEuler(const Vector3& deg) {
  Quaternion qx = glm::angleAxis(deg.x * kDeg2Rad, Vector3(1, 0, 0));
  Quaternion qy = glm::angleAxis(deg.y * kDeg2Rad, Vector3(0, 1, 0));
  Quaternion qz = glm::angleAxis(deg.z * kDeg2Rad, Vector3(0, 0, 1));
  return qy * qx * qz;
}

// Inverse of FromEuler; each angle in [0, 360).
inline Vector3 ToEuler(const Quaternion& q) {
  Matrix4 m = glm::mat4_cast(glm::normalize(q));
  // With R = Ry * Rx * Rz: m[2][1] (column 2, row 1) = -sin(x).
  float sx = -m[2][1];
  sx = glm::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0;
    return d;
  };
  return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

// Rotation whose forward (+Z) points along dir and whose up is as close to `up` as possible.
inline Quaternion LookRotation(const Vector3& dir, const Vector3& up = vec3::up) {
  float len = glm::length(dir);
  if (len < 1e-6f) return IdentityRotation();
  Vector3 f = dir / len;
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = Vector3(1, 0, 0);
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // From 0xRRGGBB, as colours are written in content.
  static constexpr Color Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
  }
  Vector4 ToVec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};
inline Color Lerp(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// An axis-aligned rectangle in pixels, origin at its lower-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

}  // namespace eng
