#pragma once
// Holds a windowed loop to the display's refresh rate when swaps do not wait for the display (no vsync:
// virtual displays, VMs, SDL's offscreen driver), so the game does not spin every core it can get.
// A driver that claims vsync is trusted until frames come at more than twice the refresh rate.
#include <chrono>

namespace eng {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // refreshHz <= 0: unknown (60 Hz is assumed). vsync: the driver says a swap waits for the display.
  void Start(int refreshHz, bool vsync);
  // After the frame is presented: sleeps until the frame's slot has passed, if pacing.
  void Wait();
  // The time to wait at `now` (and the bookkeeping of Wait, without the sleep).
  Clock::duration Next(Clock::time_point now);
  bool Pacing() const { return pacing_; }
  Clock::duration Period() const { return period_; }

 private:
  bool started_ = false;
  bool pacing_ = false;
  Clock::duration period_{};
  Clock::time_point due_{};          // when the current frame's slot ends
  Clock::time_point windowStart_{};  // vsync check: the first frame of the window
  int windowFrames_ = 0;
  int hz_ = 60;
};

}  // namespace eng
