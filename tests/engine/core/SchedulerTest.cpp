/*
 * Checks that delayed calls and routines advance with game time as frames run, and end with the
 * component that started them. Tests step the clock through Frames and count what ran. Disabling
 * the owner ends a routine for good but leaves a delayed call pending; destroying it drops both.
 */
#include "CoreFixture.h"
#include "engine/core/Log.h"

using namespace eng;

namespace {
struct Owner : Component {};

// Records the time at each resume and never finishes by itself, so its owner has to end it.
Routine Ticker(std::vector<double>* out) {
  for (;;) {
    out->push_back(Time::time());
    co_await WaitForSeconds{0.1f};
  }
}
}  // namespace

TEST_F(CoreTest, DelayedCallsRunOnGameTimeAndDieWithTheirOwner) {
  auto* go = GameObject::Create("A");
  auto* o = go->AddComponent<Owner>();
  int calls = 0;
  o->Invoke(0.1f, [&] { ++calls; });
  Frames(4, 0.02f);
  EXPECT_EQ(calls, 0);
  Frames(1, 0.02f);  // t = 0.10
  EXPECT_EQ(calls, 1);

  // Still runs while the owner is disabled; dropped once it is destroyed.
  o->Invoke(0.05f, [&] { ++calls; });
  go->SetActive(false);
  Frames(3);
  EXPECT_EQ(calls, 2);
  o->Invoke(0.05f, [&] { ++calls; });
  Destroy(go);
  Frames(5);
  EXPECT_EQ(calls, 2);
}

TEST_F(CoreTest, RoutinesWaitBetweenStepsAndStopWithTheirOwner) {
  auto* go = GameObject::Create("A");
  auto* o = go->AddComponent<Owner>();
  std::vector<double> ticks;
  o->StartRoutine(Ticker(&ticks));
  ASSERT_EQ(ticks.size(), 1u) << "the first step runs at once";
  // Ticks fall at 0, 0.1 and 0.2 s, hence three.
  Frames(10, 0.02f);  // t = 0.2
  EXPECT_EQ(ticks.size(), 3u);
  go->SetActive(false);
  Frames(10);
  EXPECT_EQ(ticks.size(), 3u) << "stopped when its owner was disabled";
  go->SetActive(true);
  Frames(10);
  EXPECT_EQ(ticks.size(), 3u) << "a stopped routine does not come back";

  std::vector<double> more;
  o->StartRoutine(Ticker(&more));
  Destroy(go);
  Frames(10);
  EXPECT_EQ(more.size(), 1u);
}

TEST_F(CoreTest, ThrowingRoutineIsLoggedAndEnds) {
  auto* o = GameObject::Create("A")->AddComponent<Owner>();
  int steps = 0;
  // The counter is a parameter because a coroutine frame copies parameters, while captures stay in
  // the lambda object.
  auto r = [](int* s) -> Routine {
    ++*s;
    co_await NextFrame{};
    ++*s;
    throw std::runtime_error("routine broke");
  };
  LogCapture log;
  o->StartRoutine(r(&steps));
  Frames(3);
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(log.Contains("routine broke"));
  EXPECT_EQ(Scheduler::PendingCount(), 0u);
}
