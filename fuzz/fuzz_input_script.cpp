// The input-script parser: any text is a script or an error naming its line, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"
#include "fuzz/Quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<eng::ScriptedInput::Action> actions;
  std::string error;
  const bool ok = eng::ScriptedInput::Parse(text, actions, error);
  if (ok != error.empty() || (!ok && !actions.empty())) std::abort();
  for (const auto& a : actions)
    if (a.seconds < 0 || a.line < 1) std::abort();
  return 0;
}
