// The tuning data file: whatever it holds, every value read afterwards is finite and inside its range.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/Tuning.h"
#include "fuzz/Quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  static const std::string path = "/tmp/leapling-fuzz-tuning-" + std::to_string(getpid()) + ".json";
  static const bool env = (setenv("LEAPLING_TUNING", path.c_str(), 1), true);
  (void)env;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  content::Tuning::Reload();
  for (std::string_view key : content::Tuning::Keys()) {
    const auto range = content::Tuning::RangeOf(key);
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
