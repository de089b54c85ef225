#pragma once
// The UI-touch test shared by the gameplay components: is the first touch (or the mouse) over a user-
// interface element on the layer "UI"? Without an event system in the scene it answers false.
class UiTouch {
 public:
  static bool IsPointerOverUIObject();
  // The aim line's variant: false at once while the primary pointer is not held.
  static bool IsPointerOverUIObjectWhileHeld();
};
