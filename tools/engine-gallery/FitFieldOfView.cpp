/*
 * Widens the camera's vertical field of view on narrow screens so that the half width seen at the
 * reference aspect is kept.
 */
#include "tools/engine-gallery/FitFieldOfView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace gallery {

void FitFieldOfView::Apply() {
  auto* cam = GetComponent<eng::Camera>();
  if (!cam) return;
  float aspect = cam->aspect();
  // Works once per aspect, so a later change to the reference fields waits for the next change of
  // aspect.
  if (aspect == appliedAspect_ || !(aspect > 0)) return;
  appliedAspect_ = aspect;
  float fov = referenceFieldOfView;
  if (aspect < referenceAspect) {
    // From 48 degrees at 16:9, a square screen gets about 76.7.
    float halfWidth = std::tan(0.5f * referenceFieldOfView * eng::kDeg2Rad) * referenceAspect;
    fov = 2 * std::atan(halfWidth / aspect) * eng::kRad2Deg;
  }
  cam->fieldOfView = fov;
}

}  // namespace gallery
