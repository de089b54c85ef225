#pragma once
// What the event system tells a pointer handler. Transient: valid for the duration of the call.
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace eng {

class GameObject;

struct PointerEventData {
  Vector2 position{0, 0};       // screen pixels, lower-left origin
  Vector2 delta{0, 0};          // movement since the previous frame, pixels
  Vector2 pressPosition{0, 0};  // where the current press began
  bool dragging = false;
  GameObject* pointerEnter = nullptr;  // topmost element under the pointer (may be null)
  GameObject* pointerPress = nullptr;  // object that received the press (may be null)
  GameObject* pointerDrag = nullptr;   // object that receives drag events (may be null)
};

}  // namespace eng
