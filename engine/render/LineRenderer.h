#pragma once
// A polyline drawn as a smooth strip of the given width that always faces the camera, with round joins
// and caps. Width and colour run from the start values at the first point to the end values at the last.
// Shown while enabled and active.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

class LineRenderer : public Component {
 public:
  ~LineRenderer() override;

  float startWidth = 0.1f, endWidth = 0.1f;  // metres
  Color startColor = Color::White(), endColor = Color::White();
  // False: the points are in the object's own space and move with it.
  bool useWorldSpace = true;

  int positionCount() const { return int(points_.size()); }
  // New points are at the origin; existing points are kept.
  void SetPositionCount(int n);
  // Out-of-range indices are logged and ignored.
  void SetPosition(int index, const Vector3& p);
  Vector3 GetPosition(int index) const;
  // Replaces every point; the count becomes n.
  void SetPositions(const Vector3* p, int n);
  void SetPositions(const std::vector<Vector3>& p) { SetPositions(p.data(), int(p.size())); }
  void SetWidth(float w) { startWidth = endWidth = w; }
  void SetColor(const Color& c) { startColor = endColor = c; }
  const std::vector<Vector3>& positions() const { return points_; }
  // The points in world space.
  Vector3 WorldPosition(int index) const;

  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<LineRenderer*>& All();

 private:
  std::vector<Vector3> points_;
};

}  // namespace eng
