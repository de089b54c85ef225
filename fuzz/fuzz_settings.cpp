// The settings file: any text parses to values or is refused, and what is taken writes back to the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/app/Settings.h"
#include "fuzz/Quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::SettingsValues v;
  if (!eng::Settings::Parse(text, v)) return 0;
  eng::SettingsValues back;
  if (!eng::Settings::Parse(eng::Settings::Serialise(v), back) || !(back == v)) std::abort();
  return 0;
}
