#pragma once
// The run's tuning values, read from content/data/tuning.json. The file is built into the executable, so the game
// never depends on where it is started from; LEAPLING_TUNING=FILE reads another file instead (for tuning
// sessions). A missing or malformed value logs what was wrong and falls back to the built-in file's value.
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace content {

class Tuning {
 public:
  static float Float(std::string_view path);
  static eng::Vector3 Vec3(std::string_view path);
  static eng::Color Colour(std::string_view path);
  static std::vector<eng::Color> Colours(std::string_view path);
  // Reloads (tests and tuning sessions).
  static void Reload();
};

}  // namespace content
