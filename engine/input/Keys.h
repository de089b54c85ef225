#pragma once
// The keys and game-controller buttons the engine reads. Game code names them through these enums and
// never through SDL. Gamepad buttons follow SDL's game controller layout: South is the bottom face button
// (A on most pads), East the right one.
#include <optional>
#include <string_view>

namespace eng {

enum class Key { Space, Return, Escape, Tab, Up, Down, Left, Right, F11, Shift, Count };

enum class PadButton { South, East, West, North, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Count };

// Names as input scripts write them ("space", "enter", "escape", "tab", "up", ..., "f11", "shift";
// pads: "a", "b", "x", "y", "back", "start", "up", "down", "left", "right").
std::optional<Key> KeyFromName(std::string_view name);
std::optional<PadButton> PadButtonFromName(std::string_view name);

}  // namespace eng
