// The endless lock's date-time text: a parse never crashes, and a time it takes formats and
// parses back to the same time.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/Quiet.h"
#include "game/progression/StartEndlessModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto t = StartEndlessModel::ParseTime(text);
  if (!t) return 0;
  const std::string text2 = StartEndlessModel::FormatTime(*t);
  // An offset can carry year 1 into year 0 (or 9999 into 10000), which the text form cannot hold.
  if (text2.size() != 25 || text2.compare(0, 4, "0000") == 0) return 0;
  const auto back = StartEndlessModel::ParseTime(text2);
  if (!back || *back != *t) std::abort();
  return 0;
}
