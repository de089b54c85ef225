/*
 * Stores the points of a polyline and keeps enabled lines in a shared list; WorldPosition reads
 * through GetPosition, so it shares its bounds check.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderList.h"

namespace eng {

LineRenderer::~LineRenderer() { RenderList<LineRenderer>::Remove(this); }
void LineRenderer::OnEnable() { RenderList<LineRenderer>::Add(this); }
void LineRenderer::OnDisable() { RenderList<LineRenderer>::Remove(this); }
const std::vector<LineRenderer*>& LineRenderer::All() { return RenderList<LineRenderer>::Items(); }

void LineRenderer::SetPositionCount(int n) {
  if (n < 0) {
    Log::Warning("LineRenderer on \"{}\": position count {} is negative; using 0", name(), n);
    n = 0;
  }
  // Going from 2 to 4 keeps points 0 and 1; shrinking drops the tail.
  points_.resize(size_t(n), Vector3(0));
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
  if (index < 0 || index >= positionCount()) {
    Log::Warning("LineRenderer on \"{}\": position {} is outside 0..{}; ignored", name(), index, positionCount() - 1);
    return;
  }
  points_[size_t(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  // Unlike SetPosition, a bad index is not logged.
  if (index < 0 || index >= positionCount()) return Vector3(0);
  return points_[size_t(index)];
}

void LineRenderer::SetPositions(const Vector3* p, int n) {
  n = std::max(n, 0);
  // p must not point into points_, which assign overwrites; n of 0 empties the line.
  points_.assign(p, p + n);
}

Vector3 LineRenderer::WorldPosition(int index) const {
  Vector3 p = GetPosition(index);
  // With local points, a bad index therefore gives the object's own position, not the world
  // origin.
  return useWorldSpace ? p : transform().TransformPoint(p);
}

}  // namespace eng
