#pragma once
// The primary pointer (mouse button 0 or the first touch) and touches, sampled once per frame at the
// start of the frame. Positions are pixels with the origin at the lower-left corner, y up (as Screen).
// Sources: SDL events in a window (mouse as the finger, touch events too), a scripted timeline in
// headless runs (ScriptedInput), and direct injection (the autoplay bot, tests).
#include <string>
#include <string_view>

#include "engine/math/Math.h"

union SDL_Event;

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // Pointer state for this frame. Button 0 is the primary pointer.
  static bool GetMouseButton(int button);      // held
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButtonUp(int button);    // went up this frame
  static Vector3 mousePosition();              // z is 0

  // Real touches only (a mouse is not a touch).
  static int touchCount();
  static Touch GetTouch(int index);  // index must be < touchCount()
  // Position of the first touch, or of the mouse when no finger is down: what the UI-touch test uses.
  static Vector2 FirstTouchPosition();

  // Feeding. Events are queued and applied at the next Sample(), so a press and release within one
  // frame still give one down and one up frame.
  static void HandleSdlEvent(const SDL_Event& e);
  static void InjectPress(Vector2 position);
  static void InjectMove(Vector2 position);
  static void InjectRelease();

  // Registers the Input phase hook that samples the queued events each frame.
  static void Install();
  // Applies queued events: the start-of-frame step (called by the hook; tests may call it directly).
  static void Sample();
  static void Reset();

  // Whether the sampling hook is registered; Uninstall removes it.
  static bool Installed();
  static void Uninstall();
};

}  // namespace eng
