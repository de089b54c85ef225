/*
 * Checks what reaches a haptics backend after requests have been checked and clamped, and what
 * happens when no backend is set. The fixture puts its own recorder in place before each of its
 * tests and takes it out afterwards, so those tests read the outcome from the recorded calls. The
 * last test does without the fixture and reads the log instead.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Log.h"
#include "sdk/FakeHaptics.h"
#include "sdk/Haptics.h"

using Kind = sdk::FakeHaptics::Call::Kind;

class HapticsTest : public ::testing::Test {
 public:
  void SetUp() override { sdk::Haptics::SetBackend(&fake); }
  // The backend is a member of the fixture, so the pointer has to go before the fixture is
  // destroyed.
  void TearDown() override { sdk::Haptics::SetBackend(nullptr); }
  sdk::FakeHaptics fake;
};

TEST_F(HapticsTest, VibrationsArePassedOnCheckedAndClamped) {
  struct Case {
    int64_t ms;
    int amplitude;
    bool sent;
    int amplitudeSent;
  };
  // An amplitude out of range is clamped and still sent: 300 becomes 255, while 0 and -4 become 1.
  // A duration of 0 or -5 drops the request.
  const Case cases[] = {
      {10, 10, true, 10}, {20, 255, true, 255}, {15, 300, true, 255}, {15, 0, true, 1}, {15, -4, true, 1},
      {0, 10, false, 0},  {-5, 10, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ms << " ms at " << c.amplitude);
    fake.calls.clear();
    sdk::Haptics::Vibrate(c.ms, c.amplitude);
    ASSERT_EQ(fake.calls.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(fake.calls[0].kind, Kind::Vibrate);
      EXPECT_EQ(fake.calls[0].timings, std::vector<int64_t>{c.ms});
      EXPECT_EQ(fake.calls[0].amplitudes, std::vector<int>{c.amplitudeSent});
    }
  }
}

TEST_F(HapticsTest, TheWinWaveformArrivesWholeAndBadWaveformsAreDropped) {
  const std::array<int64_t, 6> timings{10, 25, 10, 25, 10, 25};
  const std::array<int, 6> amplitudes{7, 0, 7, 0, 7, 0};
  sdk::Haptics::Waveform(timings, amplitudes, -1);
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_EQ(fake.calls[0].kind, Kind::Waveform);
  EXPECT_EQ(fake.calls[0].timings, std::vector<int64_t>(timings.begin(), timings.end()));
  EXPECT_EQ(fake.calls[0].amplitudes, std::vector<int>(amplitudes.begin(), amplitudes.end()));
  EXPECT_EQ(fake.calls[0].repeat, -1);

  eng::LogCapture log;
  fake.calls.clear();
  // Five amplitudes against six timings: the lengths must match, or the whole waveform is dropped.
  const std::array<int, 5> shortAmps{7, 0, 7, 0, 7};
  const std::array<int64_t, 2> negative{10, -1};
  const std::array<int, 2> two{7, 7};
  sdk::Haptics::Waveform(timings, shortAmps);
  sdk::Haptics::Waveform(negative, two);
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_TRUE(log.Contains("ignored"));

  const std::array<int64_t, 2> ok{10, 10};
  // A waveform may hold silent segments, so -3 clamps to 0 here, not to 1 as in a single
  // vibration.
  const std::array<int, 2> loud{400, -3};
  sdk::Haptics::Waveform(ok, loud, 9);  // repeat index out of range plays once
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_EQ(fake.calls[0].amplitudes, (std::vector<int>{255, 0}));
  EXPECT_EQ(fake.calls[0].repeat, -1);
}

TEST(RumbleHapticsTest, WithoutAControllerARequestBecomesADebugLine) {
  sdk::Haptics::SetBackend(nullptr);
  // The level is shared by the process, so it is put back before the checks. No assertion sits in
  // between that could return early.
  const auto level = eng::Log::Level();
  eng::Log::SetLevel(eng::LogLevel::Debug);
  eng::LogCapture log;
  sdk::Haptics::Vibrate(10, 10);
  const std::array<int64_t, 2> t{10, 25};
  const std::array<int, 2> a{7, 0};
  sdk::Haptics::Waveform(t, a);
  eng::Log::SetLevel(level);
  EXPECT_TRUE(log.Contains("vibrate 10 ms at 10"));
  EXPECT_TRUE(log.Contains("waveform of 2 segments"));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);  // no window, so no controller support started
}
