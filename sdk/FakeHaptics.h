#pragma once
// Test recorder for haptics: install it with Haptics::SetBackend(&fake); every request that passed the
// checks is kept in order.
#include <vector>

#include "sdk/Haptics.h"

namespace sdk {

class FakeHaptics : public HapticsBackend {
 public:
  struct Call {
    enum class Kind { Vibrate, Waveform, Cancel } kind;
    std::vector<int64_t> timings;  // one entry for a vibration
    std::vector<int> amplitudes;
    int repeat = -1;
  };
  void Vibrate(int64_t ms, int amplitude) override { calls.push_back({Call::Kind::Vibrate, {ms}, {amplitude}, -1}); }
  void Waveform(std::span<const int64_t> t, std::span<const int> a, int repeat) override {
    calls.push_back({Call::Kind::Waveform, {t.begin(), t.end()}, {a.begin(), a.end()}, repeat});
  }
  void Cancel() override { calls.push_back({Call::Kind::Cancel, {}, {}, -1}); }
  std::vector<Call> calls;
};

}  // namespace sdk
