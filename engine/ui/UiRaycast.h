#pragma once
// Pointer raycasts against the canvases: every active, enabled graphic with raycastTarget on, on an
// active and enabled canvas, that contains the point, is not clipped away by a RectMask above it and
// is not under a CanvasGroup that lets raycasts through. Results are topmost first: higher canvas
// sortingOrder first, then the later-drawn element first.
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/RaycastResult.h"

namespace eng {

class UiRaycast {
 public:
  // Works without an EventSystem; lays the canvases out first if a rect value changed.
  static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out);
  // The UI-touch test: true when an element hit lies on the layer "UI"; false without an EventSystem.
  static bool IsPointerOverUI(Vector2 screenPoint);
};

}  // namespace eng
