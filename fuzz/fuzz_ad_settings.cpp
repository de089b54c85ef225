// The ad network's settings file: any text gives settings inside their documented ranges.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/Quiet.h"
#include "sdk/AdNetworkSettings.h"

// A value out of range ends in abort, which libFuzzer reports as a crash together with the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const sdk::AdNetworkSettings s = sdk::AdNetworkSettings::Parse(text, "fuzz");
  auto share = [](float x) { return std::isfinite(x) && x >= 0 && x <= 1; };
  if (!share(s.fillRate) || !share(s.showFailRate) || s.rewardReports < 0 || s.rewardReports > 3) std::abort();
  // NaN < 0 is false, so the sign test alone would let NaN through; isfinite stops it. No upper
  // limit is checked.
  for (float seconds : {s.latency, s.interstitialSeconds, s.videoSeconds})
    if (!std::isfinite(seconds) || seconds < 0) std::abort();
  return 0;
}
