#pragma once
// Haptics SDK stand-in: a vibration of a duration (ms) at an amplitude (1 to 255, phone scale), and a
// waveform of segments. Requests are checked here, then handed to the backend: by default a game
// controller's rumble where one is connected, otherwise a debug log line; tests plug a recorder.
#include <cstdint>
#include <span>

namespace sdk {

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Vibrate(int64_t milliseconds, int amplitude) = 0;
  // Segment i lasts timings[i] ms at amplitudes[i] (0 is off); repeat is the index to loop from, or -1.
  virtual void Waveform(std::span<const int64_t> timings, std::span<const int> amplitudes, int repeat) = 0;
  virtual void Cancel() = 0;
};

class Haptics {
 public:
  static constexpr int MaxAmplitude = 255;

  // A duration of 0 or less does nothing; the amplitude is clamped to 1..255 (with a log line).
  static void Vibrate(int64_t milliseconds, int amplitude);
  // Mismatched lengths or a negative duration drop the request with a log line; amplitudes are clamped
  // to 0..255 and a repeat index outside the segments plays once.
  static void Waveform(std::span<const int64_t> timings, std::span<const int> amplitudes, int repeat = -1);
  static void Cancel();

  // The player's vibration switch: while off, every request is dropped.
  static void SetEnabled(bool on);
  static bool Enabled();

  // Null restores the default rumble backend.
  static void SetBackend(HapticsBackend* backend);
  static HapticsBackend& Backend();
};

}  // namespace sdk
