#pragma once
// The strongest note in a stretch of interleaved 16-bit stereo (left channel), found by measuring the
// power at every semitone from C3 to C8 (Goertzel). Good for telling which note a bell or a tone is on;
// a tone's fundamental must be its loudest partial.
#include <cmath>
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace testsupport {

inline double PowerAt(const int16_t* stereo, size_t frames, int rate, double hz) {
  const double w = 2 * 3.14159265358979323846 * hz / rate;
  const double k = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < frames; ++i) {
    // A Hann window keeps a strong partial from leaking into its neighbours.
    const double hann = 0.5 - 0.5 * std::cos(2 * 3.14159265358979323846 * double(i) / double(frames));
    const double s = hann * stereo[2 * i] / 32768.0 + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// MIDI note number (60 = C4) of the loudest semitone, or -1 for silence.
inline int StrongestNote(const int16_t* stereo, size_t frames, int rate) {
  int best = -1;
  double bestPower = 1e-6;
  for (int midi = 48; midi <= 108; ++midi) {
    const double p = PowerAt(stereo, frames, rate, 440.0 * std::pow(2.0, (midi - 69) / 12.0));
    if (p > bestPower) bestPower = p, best = midi;
  }
  return best;
}

// Largest absolute sample, 0..1.
inline float PeakOf(const int16_t* stereo, size_t samples) {
  int peak = 0;
  for (size_t i = 0; i < samples; ++i) peak = std::max(peak, std::abs(int(stereo[i])));
  return float(peak) / 32767.0f;
}

}  // namespace testsupport
