#pragma once
// One element under a screen point. Transient: the pointers stay valid until the end of the frame
// (destruction is deferred to then), but are not to be kept across frames.
#include "engine/math/Math.h"

namespace eng {

class GameObject;
class Graphic;

struct RaycastResult {
  GameObject* gameObject = nullptr;  // the graphic's object; compare its layer with layers::UI
  Graphic* graphic = nullptr;
  int sortingOrder = 0;  // of its canvas
  int depth = 0;         // draw position within its canvas (higher is drawn later, on top)
  Vector2 screenPosition{0, 0};
};

}  // namespace eng
