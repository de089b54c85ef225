// The local board file: any content is taken as boards or refused with a reason and no boards; boards it
// takes write out and read back to the same text. In memory, through the text form Load and Save use.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/Quiet.h"
#include "sdk/BoardFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  static const std::string empty = sdk::BoardFile().ToText();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sdk::BoardFile board;
  if (!board.FromText(text).empty()) {
    if (board.ToText() != empty) std::abort();
    return 0;
  }
  const std::string first = board.ToText();
  sdk::BoardFile again;
  if (!again.FromText(first).empty() || again.ToText() != first) std::abort();
  return 0;
}
