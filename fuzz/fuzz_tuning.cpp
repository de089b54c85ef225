// The tuning data file: whatever it holds, every value read afterwards is finite and inside its range. In
// memory, through the text reader the file path uses.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/Tuning.h"
#include "fuzz/Quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  content::Tuning::ReloadFromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  // The table's keys and ranges are constants: looked up once, not once an input.
  static const auto table = [] {
    std::vector<std::pair<std::string_view, std::optional<content::Tuning::Range>>> t;
    for (std::string_view key : content::Tuning::Keys()) t.emplace_back(key, content::Tuning::RangeOf(key));
    return t;
  }();
  for (const auto& [key, range] : table) {
    if (!range) {
      content::Tuning::Colours(key);
      continue;
    }
    // A key of a vector answers 0 as a number (and the other way round): test the kind it has.
    const eng::Vector3 v = content::Tuning::Vec3(key);
    const float x = content::Tuning::Float(key);
    for (float n : {x, v.x, v.y, v.z})
      if (!std::isfinite(n) || (n != 0 && (n < float(range->min) - 1e-3f * std::abs(float(range->min)) - 1e-6f ||
                                           n > float(range->max) + 1e-3f * std::abs(float(range->max)) + 1e-6f)))
        std::abort();
  }
  return 0;
}
