// The input recording's parser: a text is a recording or refused; what it takes, it writes back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/input/InputRecord.h"
#include "fuzz/Quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::InputRecording r;
  std::string error;
  if (!eng::InputRecord::Parse(text, r, error)) {
    if (error.empty() || !r.items.empty()) std::abort();
    return 0;
  }
  const std::string again = eng::InputRecord::Format(r);
  eng::InputRecording back;
  if (!eng::InputRecord::Parse(again, back, error) || eng::InputRecord::Format(back) != again) std::abort();
  return 0;
}
