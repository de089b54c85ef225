#include "engine/app/FramePacer.h"

#include <thread>

#include "engine/core/Log.h"

namespace eng {
namespace {
constexpr int kCheckFrames = 60;  // frames per vsync check
}

void FramePacer::Start(int refreshHz, bool vsync) {
  hz_ = refreshHz > 0 ? refreshHz : 60;
  period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz_));
  pacing_ = !vsync;
  started_ = true;
  due_ = {};
  windowStart_ = {};
  windowFrames_ = 0;
  if (pacing_) Log::Info("frame pacing: no vsync, holding the window to {} Hz", hz_);
}

FramePacer::Clock::duration FramePacer::Next(Clock::time_point now) {
  if (!started_) return Clock::duration::zero();
  if (!pacing_) {
    // Vsync claimed: check that frames really come no faster than the display shows them.
    if (windowFrames_ == 0) windowStart_ = now;
    if (++windowFrames_ <= kCheckFrames) return Clock::duration::zero();
    const auto took = now - windowStart_;
    windowFrames_ = 0;
    if (took * 2 >= period_ * kCheckFrames) return Clock::duration::zero();
    pacing_ = true;
    Log::Info("frame pacing: swaps do not wait for the display ({} frames in {:.0f} ms); holding the window to {} Hz",
              kCheckFrames, std::chrono::duration<double, std::milli>(took).count(), hz_);
  }
  // Fixed slots one period apart; a frame that overran its slot starts a new run of slots instead of
  // rushing the next frames to catch up.
  if (due_ == Clock::time_point{} || now > due_ + period_) due_ = now;
  const Clock::duration wait = due_ > now ? due_ - now : Clock::duration::zero();
  due_ += period_;
  return wait;
}

void FramePacer::Wait() {
  const Clock::duration wait = Next(Clock::now());
  if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

}  // namespace eng
