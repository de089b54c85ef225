#pragma once
// A timeline of pointer actions replayed on game time, one action a line:
//   wait SECONDS        hold X Y SECONDS        press X Y        release
//   click PATH          (presses and releases at the centre of a UI element, PATH from the canvas)
//   key NAME SECONDS    pad NAME SECONDS   (holds a key or a gamepad button, then lets go; names as in Keys.h)
//   # comment           (blank lines are ignored too)
// X and Y are window pixels from the top-left corner, as in screenshots; they are turned into the
// engine's lower-left origin when replayed.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

class ScriptedInput {
 public:
  struct Action {
    enum Kind { Wait, Press, Release, Hold, Click, Key, Pad } kind;
    Vector2 point{0, 0};  // top-left pixel coordinates
    float seconds = 0;
    std::string path;  // for Click
    int line = 0;
    int button = 0;    // for Key and Pad: the Key or PadButton
  };

  // Parses a script; on a malformed line returns false and sets error to "LINE: what is wrong".
  static bool Parse(const std::string& text, std::vector<Action>& out, std::string& error);
  static bool LoadFile(const std::string& path, std::string& error);
  // Starts replaying (installs a hook in the Input phase, before sampling).
  static void Start(std::vector<Action> actions);
  static bool Finished();
  // Set when a click named an unknown or hidden element: "line N: ...". The app stops with it.
  static const std::string& Failure();

  // Finds the screen centre (lower-left origin) of a visible UI element by its path from the canvas;
  // provided by the UI module. Without a locator every click fails.
  using Locator = std::function<std::optional<Vector2>(const std::string& path)>;
  static void SetLocator(Locator locator);
};

}  // namespace eng
