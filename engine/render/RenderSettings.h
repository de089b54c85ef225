#pragma once
// Scene-wide look: ambient light, linear distance fog and the sky behind everything. Scene builders set
// these; Reset gives the soft pastel defaults.
#include "engine/math/Math.h"

namespace eng {

class RenderSettings {
 public:
  // Ambient light from above and from below; normals in between blend the two.
  static inline Color ambientLight{0.62f, 0.66f, 0.74f};
  static inline Color ambientGroundColor{0.52f, 0.48f, 0.50f};
  static inline bool fog = false;
  static inline Color fogColor{0.86f, 0.90f, 0.96f};
  static inline float fogStartDistance = 25;  // metres from the camera
  static inline float fogEndDistance = 90;
  // Cameras that clear to the sky draw a gradient from the horizon colour up to the sky colour.
  static inline Color skyColor{0.62f, 0.78f, 0.95f};
  static inline Color horizonColor{0.93f, 0.94f, 0.97f};
  // Shadows are drawn up to this far from the camera (metres); a smaller value gives crisper shadows.
  static inline float shadowDistance = 45;

  static void Reset() {
    ambientLight = {0.62f, 0.66f, 0.74f};
    ambientGroundColor = {0.52f, 0.48f, 0.50f};
    fog = false;
    fogColor = {0.86f, 0.90f, 0.96f};
    fogStartDistance = 25;
    fogEndDistance = 90;
    skyColor = {0.62f, 0.78f, 0.95f};
    horizonColor = {0.93f, 0.94f, 0.97f};
    shadowDistance = 45;
  }
};

}  // namespace eng
