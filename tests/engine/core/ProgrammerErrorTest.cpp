// Calls the engine's contract forbids stop a checking build (debug, sanitizer) at once; a release build
// keeps its documented fallback. Bad data is another matter: it is logged and defaulted, never asserted.
#include "CoreFixture.h"
#include "engine/core/Assert.h"

using namespace eng;

#if LEAPLING_ASSERTS

TEST(ProgrammerErrorDeathTest, StopACheckingBuildWithTheReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(World::Get().EndBuild(), "EndBuild without a matching BeginBuild");
  EXPECT_DEATH(Time::SetFixedDeltaTime(0), "fixed step must be a positive");
  EXPECT_DEATH(Time::SetFixedDeltaTime(-0.02f), "fixed step must be a positive");
  EXPECT_DEATH(Random::Range(5, 5), "empty integer range");
  EXPECT_DEATH(Random::Range(3, 1), "empty integer range");
  EXPECT_DEATH(Random::Range(2.0f, 1.0f), "empty float range");
  // The edges that are allowed.
  EXPECT_EQ(Random::Range(4, 5), 4);
  EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

#else

TEST_F(CoreTest, ReleaseBuildsKeepTheFallbacksOfProgrammerErrors) {
  World::Get().EndBuild();  // unmatched: ignored
  EXPECT_FALSE(World::Get().Building());
  {
    BuildScope build;  // and the next scope still works
    EXPECT_TRUE(World::Get().Building());
  }
  EXPECT_FALSE(World::Get().Building());

  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(3, 1), 3);

  struct Stepper : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  auto* s = GameObject::Create("S")->AddComponent<Stepper>();
  Time::SetFixedDeltaTime(0);
  Frames(3);
  EXPECT_EQ(s->steps, 0) << "no fixed steps rather than endless ones";
  Time::SetFixedDeltaTime(0.02f);
  Frames(1);
  EXPECT_EQ(s->steps, 1);
}

#endif
