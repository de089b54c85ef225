#pragma once
// Shapes the LineRenderer on its object into a jump arc: a parabola from `from` to `to` that rises
// `height` metres above the higher end. Rebuilt only when a value changes.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace gallery {

class JumpArc : public eng::Component {
 public:
  static constexpr int kPoints = 48;

  eng::Vector3 from{0, 0, 0}, to{1, 0, 0};

  float height() const { return height_; }
  void SetHeight(float h);

  void Awake() override { Rebuild(); }

 private:
  void Rebuild();
  float height_ = 1.5f;
};

}  // namespace gallery
