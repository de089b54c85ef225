#include "tools/engine-gallery/JumpArc.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"

namespace gallery {

void JumpArc::SetHeight(float h) {
  h = std::max(h, 0.0f);
  if (h == height_) return;
  height_ = h;
  Rebuild();
}

void JumpArc::Rebuild() {
  auto* line = GetComponent<eng::LineRenderer>();
  if (!line) return;
  eng::Vector3 pts[kPoints];
  // y(t) = lerp(from, to) + 4·h·t·(1 − t) peaks h above the midpoint of the two ends; lift the peak
  // so that it clears the higher end by `height`.
  float lift = height_ + 0.5f * std::abs(to.y - from.y);
  for (int i = 0; i < kPoints; ++i) {
    float t = float(i) / float(kPoints - 1);
    eng::Vector3 p = eng::Lerp(from, to, t);
    p.y += 4 * lift * t * (1 - t);
    pts[i] = p;
  }
  line->SetPositions(pts, kPoints);
}

}  // namespace gallery
