#pragma once
// Keeps the Camera on its object showing at least the width it shows at the reference aspect: on a
// narrower (portrait) screen the vertical field of view opens up instead of cropping the sides.
#include "engine/core/Component.h"

namespace gallery {

class FitFieldOfView : public eng::Component {
 public:
  float referenceFieldOfView = 48;  // vertical, degrees, at the reference aspect
  float referenceAspect = 16.0f / 9.0f;

  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
  float appliedAspect_ = -1;
};

}  // namespace gallery
