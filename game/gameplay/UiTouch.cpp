/*
 * Both tests end in the same UI raycast at the first touch position; one adds a held check.
 */
#include "game/gameplay/UiTouch.h"

#include "engine/input/Input.h"
#include "engine/ui/UiRaycast.h"

bool UiTouch::IsPointerOverUIObject() { return eng::UiRaycast::IsPointerOverUI(eng::Input::FirstTouchPosition()); }

bool UiTouch::IsPointerOverUIObjectWhileHeld() {
  if (!eng::Input::GetMouseButton(0)) return false;
  return IsPointerOverUIObject();
}
