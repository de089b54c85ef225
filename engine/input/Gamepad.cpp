// Game controllers through SDL's game controller API: every pad that SDL knows a mapping for is opened
// when it appears and closed when it goes; their buttons reach Input as SDL events.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace eng {
namespace {
// Each pointer comes from SDL_GameControllerOpen and leaves the list when it is closed, on removal
// or in CloseGamepads. `open` is true while the controller subsystem started by OpenGamepads runs.
struct Pads {
  bool open = false;
  std::vector<SDL_GameController*> controllers;
};
Pads& P() {
  static Pads p;
  return p;
}
}  // namespace

// Takes a device index, which can shift as pads come and go, so the duplicate check compares
// instance ids, which stay with a pad while it is connected. Until OpenGamepads has succeeded the
// call does nothing.
void GamepadAdded(int deviceIndex) {
  Pads& p = P();
  if (!p.open || !SDL_IsGameController(deviceIndex)) return;
  // SDL also reports the pads present at start; open each once.
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* c : p.controllers)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  // A pad that fails to open is not stored, so the list holds no null and the loops over it need
  // no check.
  if (!c) {
    Log::Warning("gamepad {} could not be opened: {}", deviceIndex, SDL_GetError());
    return;
  }
  p.controllers.push_back(c);
  const char* name = SDL_GameControllerName(c);
  Log::Info("gamepad connected: {}", name ? name : "unnamed");
}

// Takes an instance id, not a device index. A pad that was not opened here, such as one without a
// mapping, is not found and is skipped silently.
void GamepadRemoved(int instanceId) {
  Pads& p = P();
  auto it = std::find_if(p.controllers.begin(), p.controllers.end(), [&](SDL_GameController* c) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instanceId;
  });
  if (it == p.controllers.end()) return;
  Log::Info("gamepad disconnected");
  SDL_GameControllerClose(*it);
  p.controllers.erase(it);
}

// Calling it again while open changes nothing. After a failed start `open` stays false, so a later
// call tries again.
void Input::OpenGamepads() {
  Pads& p = P();
  if (p.open) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning("no gamepads: SDL's game controller support did not start ({})", SDL_GetError());
    return;
  }
  // Must be set before the loop, because GamepadAdded ignores pads while `open` is false.
  p.open = true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) GamepadAdded(i);
}

void Input::CloseGamepads() {
  Pads& p = P();
  if (!p.open) return;
  // Controllers are closed while the subsystem still runs; the quit then balances the one
  // SDL_InitSubSystem made by OpenGamepads, as SDL counts them.
  for (SDL_GameController* c : p.controllers) SDL_GameControllerClose(c);
  p.controllers.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  p.open = false;
}

int Input::padCount() { return int(P().controllers.size()); }

// Matches exactly, case included: "Enter" gives nullopt, while "enter" and "return" both give
// Key::Return. The array size is written out and must grow with each added entry.
std::optional<Key> KeyFromName(std::string_view n) {
  static constexpr std::array<std::pair<std::string_view, Key>, 11> names{{{"space", Key::Space},
                                                                           {"enter", Key::Return},
                                                                           {"return", Key::Return},
                                                                           {"escape", Key::Escape},
                                                                           {"tab", Key::Tab},
                                                                           {"up", Key::Up},
                                                                           {"down", Key::Down},
                                                                           {"left", Key::Left},
                                                                           {"right", Key::Right},
                                                                           {"f11", Key::F11},
                                                                           {"shift", Key::Shift}}};
  for (auto& [name, k] : names)
    if (name == n) return k;
  return std::nullopt;
}

// "up", "down", "left" and "right" mean the D-pad here but the arrow keys in KeyFromName, so a
// caller must know which device a name belongs to.
std::optional<PadButton> PadButtonFromName(std::string_view n) {
  static constexpr std::array<std::pair<std::string_view, PadButton>, 10> names{{{"a", PadButton::South},
                                                                                 {"b", PadButton::East},
                                                                                 {"x", PadButton::West},
                                                                                 {"y", PadButton::North},
                                                                                 {"back", PadButton::Back},
                                                                                 {"start", PadButton::Start},
                                                                                 {"up", PadButton::DpadUp},
                                                                                 {"down", PadButton::DpadDown},
                                                                                 {"left", PadButton::DpadLeft},
                                                                                 {"right", PadButton::DpadRight}}};
  for (auto& [name, b] : names)
    if (name == n) return b;
  return std::nullopt;
}

}  // namespace eng
