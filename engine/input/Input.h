#pragma once
// The primary pointer (mouse button 0 or the first touch) and touches, sampled once per frame at the
// start of the frame. Positions are pixels with the origin at the lower-left corner, y up (as Screen).
// Sources: SDL events in a window (mouse as the finger, touch events too), a scripted timeline in
// headless runs (ScriptedInput), and direct injection (the autoplay bot, tests).
//
// The action keys (space, Enter, a game controller's South button) are the finger too: while one is held
// it is the primary pointer, pressed at actionPoint() (the middle of the play area), so a charge made with
// a key is the same as one made with the mouse. While a UI button has keyboard focus the UI turns that off
// (SetActionKeysPressPointer(false)) and the keys press the focused button instead.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/Keys.h"
#include "engine/math/Math.h"

union SDL_Event;

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

// One change of the pointer, a touch, a key or a pad button, as queued and applied at sampling. Positions are
// pixels with the origin at the lower left; `button` is the mouse button, Key or PadButton.
struct InputEvent {
  enum Kind { Down, Up, Motion, FingerDown, FingerUp, FingerMotion, CancelAll, KeyDown, KeyUp, PadDown, PadUp, PadsGone } kind;
  int button = 0;
  int64_t finger = 0;
  Vector2 pos{0, 0};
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

  // Keys and game-controller buttons (every connected pad counts as one), with the same one change per
  // frame as the pointer. Key repeats of a held key are not presses.
  static bool GetKey(Key k);
  static bool GetKeyDown(Key k);
  static bool GetKeyUp(Key k);
  static bool GetPadButton(PadButton b);
  static bool GetPadButtonDown(PadButton b);
  static bool GetPadButtonUp(PadButton b);
  // Game controllers open now (hot-plugged ones included).
  static int padCount();

  // Where an action key presses: the centre of the screen unless set.
  static Vector2 actionPoint();
  static void SetActionPoint(std::optional<Vector2> point);
  static void SetActionKeysPressPointer(bool on);
  static bool actionKeysPressPointer();
  // True while the primary pointer is an action key's press (and in its release frame).
  static bool primaryIsActionKey();

  // Feeding. Events are queued and applied at the next Sample(), so a press and release within one
  // frame still give one down and one up frame.
  static void HandleSdlEvent(const SDL_Event& e);
  static void InjectPress(Vector2 position);
  static void InjectMove(Vector2 position);
  static void InjectRelease();
  static void InjectKey(Key k, bool down);
  static void InjectPadButton(PadButton b, bool down);
  // Queues an event as it was applied in a recorded play (replays).
  static void InjectEvent(const InputEvent& e);
  // Called with every event as sampling applies it (recording); null: none.
  using Tap = void (*)(const InputEvent& e);
  static void SetTap(Tap tap);

  // Game controllers: opens the controller subsystem and the pads already connected (windowed runs
  // only; headless runs read no devices). Later pads are opened as SDL reports them.
  static void OpenGamepads();
  static void CloseGamepads();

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
