/*
 * Turns SDL events and injected ones into input state that holds still for a whole frame.
 * HandleSdlEvent and the Inject calls queue events; Sample, run by the Input hook that Install
 * adds, clears last frame's edges and applies the queue in order through Apply. Apply refuses an
 * event that would change the same state twice in a frame, and it waits with everything behind it,
 * so a quick tap still shows a press in one frame and a release in a later one. Mouse, finger and
 * action keys share button 0, and the state records which of them holds it.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"

namespace eng {

// Gamepad.cpp: opening and closing hot-plugged controllers.
void GamepadAdded(int deviceIndex);
void GamepadRemoved(int instanceId);

namespace {
constexpr int kButtons = 3;      // left, right, middle
constexpr int kMaxTouches = 10;  // more fingers than this are ignored
constexpr size_t kMaxQueued = 4096;

using Event = InputEvent;

// `held` lasts until the release; `down` and `up` mark the frame of the change and are cleared by
// the next Sample. While either is set, Apply makes further changes to this button wait.
struct Button {
  bool held = false, down = false, up = false;
  bool Changed() const { return down || up; }
};

struct Finger {
  int64_t sdlId = 0;
  Touch touch;
};

struct State {
  std::vector<Event> queue;
  Button buttons[kButtons];
  Vector2 mouse{0, 0};
  // The first fingerCount entries are in use, oldest first, including touches that ended or were
  // canceled in this frame.
  Finger fingers[kMaxTouches];
  int fingerCount = 0;
  int64_t primaryFinger = -1;  // the finger that acts as button 0, or -1
  bool primaryIsFinger = false;
  Button keys[int(Key::Count)];
  Button pads[int(PadButton::Count)];
  // The action key that acts as button 0 (ActionId), or -1. It stays set through the release frame, so
  // the release happens where the press did.
  int pointerAction = -1;
  bool actionsPressPointer = true;
  std::optional<Vector2> actionPoint;
  int hook = 0;
  bool warnedFull = false;
  Input::Tap tap = nullptr;
  State() { queue.reserve(256); }
};

State& S() {
  static State s;
  return s;
}

void Push(const Event& e) {
  State& s = S();
  if (s.queue.size() >= kMaxQueued) {
    // Nobody samples (no frame loop); keep the oldest events rather than grow without end.
    if (!s.warnedFull) Log::Warning("input queue full; events dropped until the next frame samples them");
    s.warnedFull = true;
    return;
  }
  s.queue.push_back(e);
}

int FindFinger(int64_t sdlId) {
  State& s = S();
  for (int i = 0; i < s.fingerCount; ++i)
    if (s.fingers[i].sdlId == sdlId && s.fingers[i].touch.phase != TouchPhase::Ended &&
        s.fingers[i].touch.phase != TouchPhase::Canceled)
      return i;
  return -1;
}

// True when this finger already went up in this frame (so going down again must wait).
bool FingerEndedThisFrame(int64_t sdlId) {
  State& s = S();
  for (int i = 0; i < s.fingerCount; ++i)
    if (s.fingers[i].sdlId == sdlId &&
        (s.fingers[i].touch.phase == TouchPhase::Ended || s.fingers[i].touch.phase == TouchPhase::Canceled))
      return true;
  return false;
}

// Shifts pad buttons away from key numbers, so one int tells both apart and PadsGone can test for
// a pad with >= 100. Key values must stay below it.
constexpr int kPadActionBase = 100;
// The action keys: the keys and pad buttons that are the finger. -1 for any other.
int ActionId(const Event& e) {
  if (e.kind == Event::KeyDown || e.kind == Event::KeyUp)
    return Key(e.button) == Key::Space || Key(e.button) == Key::Return ? e.button : -1;
  if (e.kind == Event::PadDown || e.kind == Event::PadUp)
    return PadButton(e.button) == PadButton::South ? kPadActionBase + e.button : -1;
  return -1;
}

Button& KeyOrPad(const Event& e) {
  State& s = S();
  bool key = e.kind == Event::KeyDown || e.kind == Event::KeyUp;
  return key ? s.keys[e.button] : s.pads[e.button];
}

// Gives the smallest id not in use. With ids 0 and 1 down, lifting 0 keeps it taken for the rest
// of that frame; a finger that lands in the next frame gets 0, while the other keeps 1.
int FreeFingerId() {
  State& s = S();
  for (int id = 0;; ++id) {
    bool used = false;
    for (int i = 0; i < s.fingerCount; ++i)
      if (s.fingers[i].touch.fingerId == id) used = true;
    if (!used) return id;
  }
}

// Applies one event; false when it would make a second change of the same state in this frame,
// in which case it (and everything after it) waits for the next frame.
bool Apply(const Event& e) {
  // In each case the tests that return false come before any write, so a refused event leaves the
  // state untouched and can be tried again. Events to be ignored return true, or they would block
  // the queue.
  State& s = S();
  switch (e.kind) {
    case Event::Down: {
      Button& b = s.buttons[e.button];
      if (b.Changed()) return false;
      if (e.button == 0) s.mouse = e.pos;
      if (b.held) return true;
      b.held = b.down = true;
      if (e.button == 0) s.primaryIsFinger = false;
      return true;
    }
    case Event::Up: {
      Button& b = s.buttons[e.button];
      if (b.Changed()) return false;
      if (e.button == 0) s.mouse = e.pos;
      if (!b.held) return true;
      if (e.button == 0 && (s.primaryIsFinger || s.pointerAction >= 0)) return true;  // button 0 is a finger's or a key's
      b.held = false;
      b.up = true;
      return true;
    }
    case Event::Motion:
      if (!s.primaryIsFinger) s.mouse = e.pos;
      return true;
    case Event::FingerDown: {
      if (FindFinger(e.finger) >= 0) return true;  // already down
      if (FingerEndedThisFrame(e.finger)) return false;
      Button& b0 = s.buttons[0];
      bool becomesPrimary = !b0.held;
      // Button 0 was released this frame, so a new press by this finger must wait for the next. A
      // finger that lands while button 0 is held leaves it alone.
      if (becomesPrimary && b0.Changed()) return false;
      if (s.fingerCount >= kMaxTouches) return true;
      Finger& f = s.fingers[s.fingerCount];
      f.sdlId = e.finger;
      f.touch = Touch{FreeFingerId(), e.pos, TouchPhase::Began};
      ++s.fingerCount;
      if (becomesPrimary) {
        b0.held = b0.down = true;
        s.primaryIsFinger = true;
        s.primaryFinger = e.finger;
        s.mouse = e.pos;
      }
      return true;
    }
    case Event::FingerMotion: {
      int i = FindFinger(e.finger);
      if (i < 0) return true;
      Touch& t = s.fingers[i].touch;
      t.position = e.pos;
      // Began stays Began for its whole frame even when the finger moves; just the position
      // changes.
      if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
      if (s.primaryIsFinger && s.primaryFinger == e.finger) s.mouse = e.pos;
      return true;
    }
    case Event::FingerUp: {
      int i = FindFinger(e.finger);
      if (i < 0) return true;
      Touch& t = s.fingers[i].touch;
      // Ended would overwrite Began before anyone saw it, so a finger that lands and lifts within
      // one frame ends in the next.
      if (t.phase == TouchPhase::Began) return false;
      bool primary = s.primaryIsFinger && s.primaryFinger == e.finger;
      if (primary && s.buttons[0].Changed()) return false;
      t.position = e.pos;
      t.phase = TouchPhase::Ended;
      if (primary) {
        s.buttons[0].held = false;
        s.buttons[0].up = true;
        s.primaryIsFinger = false;
        s.primaryFinger = -1;
        s.mouse = e.pos;
      }
      return true;
    }
    case Event::KeyDown:
    case Event::PadDown: {
      Button& b = KeyOrPad(e);
      if (b.Changed()) return false;
      if (b.held) return true;
      Button& b0 = s.buttons[0];
      const int action = ActionId(e);
      // An action key takes button 0 if nothing holds it yet. With Space down, pressing Return
      // sets just its own key state, and pointerAction stays on Space.
      const bool takesPointer = action >= 0 && s.actionsPressPointer && !b0.held;
      if (takesPointer && b0.Changed()) return false;
      b.held = b.down = true;
      if (takesPointer) {
        b0.held = b0.down = true;
        s.primaryIsFinger = false;
        s.pointerAction = action;
      }
      return true;
    }
    case Event::KeyUp:
    case Event::PadUp: {
      Button& b = KeyOrPad(e);
      if (b.Changed()) return false;
      if (!b.held) return true;
      Button& b0 = s.buttons[0];
      // The key that pressed button 0 is the one that releases it. The actionsPressPointer setting
      // is not asked, so turning it off while the key is held still lets button 0 go.
      const bool ownsPointer = b0.held && s.pointerAction >= 0 && s.pointerAction == ActionId(e);
      if (ownsPointer && b0.Changed()) return false;
      b.held = false;
      b.up = true;
      if (ownsPointer) b0.held = false, b0.up = true;
      return true;
    }
    case Event::PadsGone: {
      // A pad unplugged while held: its buttons let go.
      for (Button& b : s.pads)
        if (b.Changed()) return false;
      Button& b0 = s.buttons[0];
      // All controllers share one set of pad buttons, so every held one lets go, whichever pad
      // left. Button 0 follows if a pad button pressed it.
      const bool padOwns = b0.held && s.pointerAction >= kPadActionBase;
      if (padOwns && b0.Changed()) return false;
      for (Button& b : s.pads)
        if (b.held) b.held = false, b.up = true;
      if (padOwns) b0.held = false, b0.up = true;
      return true;
    }
    // Waits until no button has changed in this frame, so everything held is released together. A
    // finger in Began also holds it back, so its start is seen before its cancel.
    case Event::CancelAll: {
      for (int i = 0; i < kButtons; ++i)
        if (s.buttons[i].Changed()) return false;
      for (const Button& b : s.keys)
        if (b.Changed()) return false;
      for (const Button& b : s.pads)
        if (b.Changed()) return false;
      for (int i = 0; i < s.fingerCount; ++i)
        if (s.fingers[i].touch.phase == TouchPhase::Began) return false;
      for (Button& b : s.buttons)
        if (b.held) b.held = false, b.up = true;
      for (Button& b : s.keys)
        if (b.held) b.held = false, b.up = true;
      for (Button& b : s.pads)
        if (b.held) b.held = false, b.up = true;
      for (int i = 0; i < s.fingerCount; ++i)
        if (s.fingers[i].touch.phase != TouchPhase::Ended) s.fingers[i].touch.phase = TouchPhase::Canceled;
      // Lets mouse motion move the pointer again. pointerAction is left for Sample to clear, as it
      // must last through the release frame.
      s.primaryIsFinger = false;
      s.primaryFinger = -1;
      return true;
    }
  }
  return true;
}

// Window coordinates (top-left origin, maybe not drawable pixels on a scaled display) to pixels
// with the origin at the lower left.
Vector2 FromWindow(int x, int y, uint32_t windowId) {
  float sx = 1, sy = 1;
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0) sx = float(Screen::width()) / float(ww), sy = float(Screen::height()) / float(wh);
  }
  // With a 400x300 window and an 800x600 screen, (100, 50) scales by 2 to (200, 100) and flips to
  // (200, 500).
  return {float(x) * sx, float(Screen::height()) - float(y) * sy};
}

// Touch coordinates are fractions of the window, top-left origin.
Vector2 FromTouch(float x, float y) { return {x * float(Screen::width()), (1.0f - y) * float(Screen::height())}; }

// Several scancodes can map to one Key and so share one Button, such as both Shift keys, or Return
// and the keypad's Enter. Keys without an entry give nullopt and are not queued.
std::optional<Key> KeyOf(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_F11: return Key::F11;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return Key::Shift;
    default: return std::nullopt;
  }
}

std::optional<PadButton> PadOf(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}

// The result indexes State::buttons, so it must stay below kButtons. SDL counts left, middle,
// right from 1, so its numbers cannot be used directly.
int ButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}
}  // namespace

bool Input::GetMouseButton(int button) { return button >= 0 && button < kButtons && S().buttons[button].held; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < kButtons && S().buttons[button].down; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < kButtons && S().buttons[button].up; }
Vector3 Input::mousePosition() { return {S().mouse, 0}; }

int Input::touchCount() { return S().fingerCount; }

Touch Input::GetTouch(int index) {
  State& s = S();
  if (index < 0 || index >= s.fingerCount) {
    Log::Error("Input::GetTouch({}) with {} touches", index, s.fingerCount);
    return Touch{};
  }
  return s.fingers[index].touch;
}

// An action key has no position of its own, so while one holds button 0, and in its release frame,
// the action point stands in. Otherwise the oldest touch wins over the mouse.
Vector2 Input::FirstTouchPosition() {
  State& s = S();
  if (s.pointerAction >= 0) return actionPoint();
  return s.fingerCount > 0 ? s.fingers[0].touch.position : s.mouse;
}

void Input::HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a touch; the finger events carry it
      int b = ButtonIndex(e.button.button);
      if (b < 0) return;
      Push(Event{e.type == SDL_MOUSEBUTTONDOWN ? Event::Down : Event::Up, b, 0,
                 FromWindow(e.button.x, e.button.y, e.button.windowID)});
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      Push(Event{Event::Motion, 0, 0, FromWindow(e.motion.x, e.motion.y, e.motion.windowID)});
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // a mouse is not a touch
      Event::Kind k = e.type == SDL_FINGERDOWN ? Event::FingerDown
                      : e.type == SDL_FINGERUP ? Event::FingerUp
                                               : Event::FingerMotion;
      Push(Event{k, 0, int64_t(e.tfinger.fingerId), FromTouch(e.tfinger.x, e.tfinger.y)});
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return;
      if (std::optional<Key> k = KeyOf(e.key.keysym.scancode))
        Push(Event{e.type == SDL_KEYDOWN ? Event::KeyDown : Event::KeyUp, int(*k)});
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (std::optional<PadButton> b = PadOf(e.cbutton.button))
        Push(Event{e.type == SDL_CONTROLLERBUTTONDOWN ? Event::PadDown : Event::PadUp, int(*b)});
      return;
    }
    // `which` is a device index here but an instance id on removal, as the two functions expect.
    case SDL_CONTROLLERDEVICEADDED: GamepadAdded(e.cdevice.which); return;
    case SDL_CONTROLLERDEVICEREMOVED:
      GamepadRemoved(e.cdevice.which);
      // Queued rather than applied at once, so the releases come in order after button events
      // already waiting.
      Push(Event{Event::PadsGone});
      return;
    case SDL_WINDOWEVENT:
      // The release of a press held while the window lost focus never arrives; let go of it.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Push(Event{Event::CancelAll});
      return;
    default: return;
  }
}

// Queued like real input, so it shows after a later Sample. The motion goes first: if the press
// has to wait a frame, the pointer can already be in place.
void Input::InjectPress(Vector2 position) {
  Push(Event{Event::Motion, 0, 0, position});
  Push(Event{Event::Down, 0, 0, position});
}

void Input::InjectMove(Vector2 position) { Push(Event{Event::Motion, 0, 0, position}); }

// After InjectPress or InjectMove in the same frame, s.mouse still has the old position, so the
// last queued event supplies it: press at (50, 60), then release, and the Up is at (50, 60) too.
void Input::InjectRelease() { Push(Event{Event::Up, 0, 0, S().queue.empty() ? S().mouse : S().queue.back().pos}); }

void Input::InjectKey(Key k, bool down) {
  if (k == Key::Count) return;
  Push(Event{down ? Event::KeyDown : Event::KeyUp, int(k)});
}

void Input::InjectPadButton(PadButton b, bool down) {
  if (b == PadButton::Count) return;
  Push(Event{down ? Event::PadDown : Event::PadUp, int(b)});
}

void Input::InjectEvent(const InputEvent& e) { Push(e); }
void Input::SetTap(Tap tap) { S().tap = tap; }

bool Input::GetKey(Key k) { return k < Key::Count && S().keys[int(k)].held; }
bool Input::GetKeyDown(Key k) { return k < Key::Count && S().keys[int(k)].down; }
bool Input::GetKeyUp(Key k) { return k < Key::Count && S().keys[int(k)].up; }
bool Input::GetPadButton(PadButton b) { return b < PadButton::Count && S().pads[int(b)].held; }
bool Input::GetPadButtonDown(PadButton b) { return b < PadButton::Count && S().pads[int(b)].down; }
bool Input::GetPadButtonUp(PadButton b) { return b < PadButton::Count && S().pads[int(b)].up; }

Vector2 Input::actionPoint() {
  const State& s = S();
  return s.actionPoint ? *s.actionPoint : Vector2(float(Screen::width()) / 2, float(Screen::height()) / 2);
}
void Input::SetActionPoint(std::optional<Vector2> point) { S().actionPoint = point; }
void Input::SetActionKeysPressPointer(bool on) { S().actionsPressPointer = on; }
bool Input::actionKeysPressPointer() { return S().actionsPressPointer; }
bool Input::primaryIsActionKey() { return S().pointerAction >= 0; }

void Input::Sample() {
  State& s = S();
  // Last frame's edges go first, since Apply would refuse events because of them. With edges and
  // old touch phases cleared, the head of the queue is accepted, so each Sample with waiting
  // events makes progress.
  for (Button& b : s.buttons) b.down = b.up = false;
  for (Button& b : s.keys) b.down = b.up = false;
  for (Button& b : s.pads) b.down = b.up = false;
  // Not held at this point means the release frame has passed, so the key gives up button 0.
  if (!s.buttons[0].held) s.pointerAction = -1;
  // Touches that ended last frame are gone; the others stand still until an event moves them.
  int kept = 0;
  // Packs the surviving touches in place. `kept` never passes i, so nothing unread is overwritten,
  // and the order by age stays.
  for (int i = 0; i < s.fingerCount; ++i) {
    Touch& t = s.fingers[i].touch;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    t.phase = TouchPhase::Stationary;
    s.fingers[kept++] = s.fingers[i];
  }
  s.fingerCount = kept;

  size_t applied = 0;
  // Stops at the first refusal to keep the order. Down, Up, Down of one button in the queue take
  // three frames.
  while (applied < s.queue.size() && Apply(s.queue[applied])) {
    // The tap gets an event in the frame that takes it, not when it was queued, including events
    // that Apply accepted without effect.
    if (s.tap) s.tap(s.queue[applied]);
    ++applied;
  }
  s.queue.erase(s.queue.begin(), s.queue.begin() + long(applied));
  s.warnedFull = false;
}

// Clears the state without reporting releases: held buttons go up with no `up` frame. The hook and
// the tap stay.
void Input::Reset() {
  State& s = S();
  s.queue.clear();
  for (Button& b : s.buttons) b = Button{};
  for (Button& b : s.keys) b = Button{};
  for (Button& b : s.pads) b = Button{};
  s.pointerAction = -1;
  s.actionsPressPointer = true;
  s.actionPoint.reset();
  s.mouse = {0, 0};
  s.fingerCount = 0;
  s.primaryFinger = -1;
  s.primaryIsFinger = false;
}

void Input::Install() {
  // With two hooks Sample would run twice a frame, and the second run would clear the edges before
  // Update saw them.
  Uninstall();
  S().hook = World::Get().AddHook(FramePhase::Input, [] { Sample(); });
}

void Input::Uninstall() {
  State& s = S();
  if (s.hook) World::Get().RemoveHook(s.hook);
  s.hook = 0;
}

bool Input::Installed() { return S().hook != 0; }

}  // namespace eng
