// The pacing of a window whose swaps do not wait for the display.
#include <gtest/gtest.h>

#include "engine/app/FramePacer.h"

using namespace eng;

namespace {

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

TEST(FramePacer, WithoutVsyncHoldsFramesToTheRefreshRate) {
  FramePacer pacer;
  pacer.Start(0, false);  // rate unknown: 60 Hz
  ASSERT_TRUE(pacer.Pacing());
  const Clock::duration period = pacer.Period();
  EXPECT_NEAR(std::chrono::duration<double>(period).count(), 1.0 / 60, 1e-9);
  Clock::time_point t{};
  t += std::chrono::seconds(1);
  EXPECT_EQ(pacer.Next(t), Clock::duration::zero());  // the first frame starts the slots
  // A quick frame waits out the rest of its slot; slots stay one period apart.
  t += milliseconds(4);
  EXPECT_EQ(pacer.Next(t), period - milliseconds(4));
  t += period - milliseconds(4) + milliseconds(2);
  EXPECT_EQ(pacer.Next(t), period - milliseconds(2));
  // A frame that overran by more than a slot does not make the next frames rush.
  t += period - milliseconds(2) + milliseconds(100);
  EXPECT_EQ(pacer.Next(t), Clock::duration::zero());
  t += milliseconds(1);
  EXPECT_EQ(pacer.Next(t), period - milliseconds(1));
}

TEST(FramePacer, TrustsVsyncUntilFramesComeTooFast) {
  FramePacer held;
  held.Start(50, true);
  Clock::time_point t{};
  for (int i = 0; i < 200; ++i, t += milliseconds(20)) EXPECT_EQ(held.Next(t), Clock::duration::zero());
  EXPECT_FALSE(held.Pacing());

  FramePacer ignored;  // the driver claims vsync, yet frames come every millisecond
  ignored.Start(50, true);
  for (int i = 0; i < 200 && !ignored.Pacing(); ++i, t += milliseconds(1)) ignored.Next(t);
  EXPECT_TRUE(ignored.Pacing());
  EXPECT_GT(ignored.Next(t + milliseconds(1)), milliseconds(15));
}

}  // namespace
