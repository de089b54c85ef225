#pragma once
// Writes every object of the running game as JSON (one object a line), for checks after a scripted
// run: path, activeInHierarchy, activeSelf, tag, layer and world position (pixels for UI elements),
// plus the text of a Text, the value of a Slider, isOn of a Toggle and the interactable flag of any
// button-like widget. Strings are escaped for JSON with UTF-8 kept; invalid UTF-8 becomes U+FFFD and
// non-finite numbers become null, so the file always parses.
#include <string>

namespace eng {

class SceneDump {
 public:
  static std::string ToJson();
  // Writes atomically (a temporary file renamed over path); false, with a log line, on failure.
  static bool Write(const std::string& path);
};

}  // namespace eng
