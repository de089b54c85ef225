#pragma once
// The run's tuning values. Every value has its built-in default and the range that keeps a run playable, in
// one table in Tuning.cpp; content/data/tuning.json lists the same values as a file to start a tuning session
// from. LEAPLING_TUNING=FILE reads such a file at start-up: each value it gives replaces the default when it has
// the right shape and lies in its range; anything else (a value out of range or of the wrong shape, an unknown
// key, a file that is not one JSON object) is logged, naming the key, and the default stays.
#include <optional>
#include <string>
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
  // Reloads from the text of a tuning file, as if LEAPLING_TUNING named it; source names it in the log lines.
  static void ReloadFromText(const std::string& text, std::string_view source);

  // Every key of the table, in its order; and the valid range of a number (or of each part of a vector).
  struct Range {
    double min, max;
  };
  static std::vector<std::string_view> Keys();
  static std::optional<Range> RangeOf(std::string_view path);
};

}  // namespace content
