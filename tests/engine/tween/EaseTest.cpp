/*
 * Checks the easing curves as plain functions of progress, with no tween or world behind them. Two
 * tests walk the enum by casting integers from 0 up to InOutBounce, so a curve placed after that
 * one goes unchecked. The others compare chosen points with values worked out by hand and sample
 * the curves that overshoot.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/tween/Ease.h"

using eng::Ease;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (int i = 0; i <= int(Ease::InOutBounce); ++i) {
    Ease e = Ease(i);
    SCOPED_TRACE(std::string(eng::EaseName(e)));
    EXPECT_EQ(eng::Evaluate(e, 0), 0.0f);
    EXPECT_EQ(eng::Evaluate(e, 1), 1.0f);
    // Out of range progress is clamped, so an overshooting caller cannot run past the end.
    EXPECT_EQ(eng::Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(eng::Evaluate(e, 1.5f), 1.0f);
  }
}

TEST(Ease, KnownValues) {
  // InQuint at 0.5 is 0.5^5 = 1/32. InBounce mirrors OutBounce, 1 - Out(1 - t), so t = 1 - 1/2.75
  // gives 1 - 1 = 0.
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.5f, 0.5f},     {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutSine, 0.5f, 0.5f},  {Ease::OutSine, 0.5f, 0.70710677f}, {Ease::OutBounce, 1 / 2.75f, 1.0f},
      {Ease::InBounce, 1 - 1 / 2.75f, 0.0f}, {Ease::OutExpo, 0.5f, 1 - 1 / 32.0f}, {Ease::InQuint, 0.5f, 1 / 32.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(eng::EaseName(c.ease)));
    EXPECT_NEAR(eng::Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, BackAndElasticLeaveTheRange) {
  float lowestInBack = 1, highestOutBack = 0, lowestInElastic = 1;
  // Samples 0.01 to 0.99; the ends are pinned to 0 and 1 and cannot show an overshoot.
  for (int i = 1; i < 100; ++i) {
    float t = i / 100.0f;
    lowestInBack = std::min(lowestInBack, eng::Evaluate(Ease::InBack, t));
    highestOutBack = std::max(highestOutBack, eng::Evaluate(Ease::OutBack, t));
    lowestInElastic = std::min(lowestInElastic, eng::Evaluate(Ease::InElastic, t));
  }
  EXPECT_LT(lowestInBack, -0.09f);  // the familiar 10% dip before the move
  EXPECT_GT(highestOutBack, 1.09f);
  EXPECT_LT(lowestInElastic, 0.0f);
}

TEST(Ease, NamesRoundTripAndUnknownNamesFallBackToOutQuad) {
  for (int i = 0; i <= int(Ease::InOutBounce); ++i) EXPECT_EQ(eng::EaseFromName(eng::EaseName(Ease(i))), Ease(i));
  // Matching ignores case.
  EXPECT_EQ(eng::EaseFromName("outbounce"), Ease::OutBounce);
  // Must exist before the failing lookups to catch their message.
  eng::LogCapture log;
  EXPECT_EQ(eng::EaseFromName("Wobbly"), Ease::OutQuad);
  EXPECT_EQ(eng::EaseFromName(""), Ease::OutQuad);
  EXPECT_TRUE(log.Contains("Wobbly"));
}
