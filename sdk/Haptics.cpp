/*
 * Checks vibration requests and passes the good ones to the installed backend, or to a rumble
 * backend made on first use. A request passes the player's switch first, then the tests for values
 * that make it meaningless, and last the clamping of values that can be repaired, so a backend
 * receives only requests within the documented ranges.
 */
#include "sdk/Haptics.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "sdk/RumbleHaptics.h"

namespace sdk {
namespace {
HapticsBackend* override_ = nullptr;
bool enabled_ = true;
RumbleHaptics& Rumble() {
  static RumbleHaptics r;
  return r;
}
}  // namespace

HapticsBackend& Haptics::Backend() { return override_ ? *override_ : Rumble(); }
void Haptics::SetBackend(HapticsBackend* backend) { override_ = backend; }

void Haptics::SetEnabled(bool on) {
  enabled_ = on;
  // Stops what is already playing, since the switch itself only holds back later requests.
  if (!on) Backend().Cancel();
}
bool Haptics::Enabled() { return enabled_; }

void Haptics::Vibrate(int64_t milliseconds, int amplitude) {
  if (!enabled_) return;
  if (milliseconds <= 0) {
    eng::Log::Warning("haptics: vibration of {} ms ignored", milliseconds);
    return;
  }
  // The lowest amplitude is 1 here, as a single vibration at 0 would be silence: 0 becomes 1 and
  // 300 becomes 255.
  if (amplitude < 1 || amplitude > MaxAmplitude) {
    const int clamped = std::clamp(amplitude, 1, MaxAmplitude);
    eng::Log::Warning("haptics: amplitude {} out of 1..{}; using {}", amplitude, MaxAmplitude, clamped);
    amplitude = clamped;
  }
  Backend().Vibrate(milliseconds, amplitude);
}

void Haptics::Waveform(std::span<const int64_t> timings, std::span<const int> amplitudes, int repeat) {
  if (!enabled_) return;
  if (timings.size() != amplitudes.size() || timings.empty()) {
    eng::Log::Warning("haptics: waveform of {} durations and {} amplitudes ignored", timings.size(), amplitudes.size());
    return;
  }
  for (int64_t t : timings)
    if (t < 0) {
      eng::Log::Warning("haptics: waveform with a negative duration ({} ms) ignored", t);
      return;
    }
  // With three segments, -1 to 2 is accepted; 3 would loop from a segment that does not exist, so
  // it becomes -1 and the waveform plays once.
  if (repeat < -1 || repeat >= int(timings.size())) {
    eng::Log::Warning("haptics: waveform repeat index {} outside 0..{}; played once", repeat, timings.size() - 1);
    repeat = -1;
  }
  bool clampNeeded = false;
  // Zero is allowed here, unlike in `Vibrate`, because it marks a pause between segments.
  for (int a : amplitudes) clampNeeded |= a < 0 || a > MaxAmplitude;
  if (!clampNeeded) {
    Backend().Waveform(timings, amplitudes, repeat);
    return;
  }
  eng::Log::Warning("haptics: waveform amplitudes outside 0..{} clamped", MaxAmplitude);
  // The caller's span is read-only, so the clamping works on a copy. That copy lives only until
  // this call returns; a backend that plays on afterwards needs its own.
  std::vector<int> fixed(amplitudes.begin(), amplitudes.end());
  for (int& a : fixed) a = std::clamp(a, 0, MaxAmplitude);
  Backend().Waveform(timings, fixed, repeat);
}

// Works with the switch off too, which lets a vibration be stopped at any time.
void Haptics::Cancel() { Backend().Cancel(); }

}  // namespace sdk
