#pragma once
// Desktop haptics: the first connected game controller rumbles; with none, each request becomes a debug
// log line. Waveform segments are stepped on the wall clock from a frame hook (haptics are felt in real
// time, whatever the game's time scale).
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "sdk/Haptics.h"

namespace sdk {

class RumbleHaptics : public HapticsBackend {
 public:
  RumbleHaptics() = default;
  ~RumbleHaptics() override;
  void Vibrate(int64_t milliseconds, int amplitude) override;
  void Waveform(std::span<const int64_t> timings, std::span<const int> amplitudes, int repeat) override;
  void Cancel() override;

  // Advances a playing waveform; called once per frame by the hook installed at the first waveform.
  void Step();

 private:
  // The open controller, or null; reopens after a disconnect.
  SDL_GameController* Controller();
  void Rumble(int amplitude, uint32_t ms);

  SDL_GameController* pad_ = nullptr;
  bool triedInit_ = false;
  int hook_ = 0;
  std::vector<int64_t> timings_;
  std::vector<int> amplitudes_;
  int repeat_ = -1;
  size_t segment_ = 0;
  bool playing_ = false;
  uint64_t segmentEnd_ = 0;  // SDL ticks at which the current segment ends
};

}  // namespace sdk
