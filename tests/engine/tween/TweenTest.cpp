#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/tween/TweenHandle.h"
#include "tests/engine/tween/TweenFixture.h"

using namespace eng;

TEST_F(TweenTest, MoveReachesItsEndExactlyAndCompletesOnce) {
  GameObject* go = Object();
  go->transform().SetPosition({0.1f, 2, -3});
  const Vector3 end{0.3f, -1.7f, 8.9f};
  int completions = 0;
  Tweens::Move(go->transform(), end, 0.3f).OnComplete([&] { ++completions; });

  Step(7, 0.02f);
  Step(1, 0.01f);  // 0.15 s: half way in time, three quarters of the way with the default OutQuad
  EXPECT_NEAR(go->transform().position().x, 0.1f + 0.75f * 0.2f, 1e-5f);
  EXPECT_EQ(completions, 0);

  Step(7, 0.02f);  // 0.29 s
  EXPECT_EQ(completions, 0);
  Step(1, 0.01f);  // 0.30 s, made of float steps that sum to a hair less
  EXPECT_EQ(go->transform().position(), end);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);  // killed on completion by default

  Step(20, 0.02f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(go->transform().position(), end);
}

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayEnds) {
  GameObject* go = Object();
  go->transform().SetPosition({0, 0, 0});
  Tween& t = Tweens::MoveY(go->transform(), 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  go->transform().SetPosition({5, 4, 0});  // moved after creation, before the start

  Step(4, 0.1f);
  EXPECT_EQ(go->transform().position(), Vector3(5, 4, 0));  // waiting out the delay
  Step(1, 0.1f);                                            // 0.5 s: starts from y = 4
  Step(5, 0.1f);                                            // half of the move
  EXPECT_NEAR(go->transform().position().y, 7, 1e-4f);
  EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
  EXPECT_EQ(go->transform().position().x, 5);  // a single-axis move leaves the other axes alone
}

TEST_F(TweenTest, LoopsCompleteOnceAtTheEndAndYoyoComesBack) {
  struct Case {
    LoopType type;
    int loops;
    float endValue;
  } cases[] = {{LoopType::Restart, 3, 1}, {LoopType::Yoyo, 2, 0}, {LoopType::Yoyo, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    float v = -1;
    int completions = 0;
    Tweens::Value(nullptr, 0, 1, 0.5f, [&](float x) { v = x; })
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { ++completions; });
    Step(7, 0.1f);  // 0.7 s: 0.2 s into the second loop
    EXPECT_NEAR(v, c.type == LoopType::Yoyo ? 0.6f : 0.4f, 1e-4f);
    Step(int(c.loops * 5) - 7 - 1, 0.1f);
    EXPECT_EQ(completions, 0);
    Step(1, 0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(v, c.endValue);
    Step(10, 0.1f);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenWithoutCallbacks) {
  GameObject* go = Object();
  GameObject* other = Object("other");
  int calls = 0;
  Tweens::Scale(go->transform(), 3.0f, 1).OnComplete([&] { ++calls; }).OnUpdate([&] { ++calls; });
  Tweens::To(other, [] { return 0.0f; }, [&](float) { ++calls; }, 1.0f, 1).OnComplete([&] { ++calls; });
  Step(1, 0.1f);
  EXPECT_EQ(calls, 2);  // one step each: an update, a set

  Destroy(go);  // absent from this call on, deleted at the end of the frame
  Destroy(other);
  World::Get().FlushDestroyed();
  Step(20, 0.1f);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

// A tween that is not being stepped (kept after completing, paused, a sequence still empty) dies with its
// object all the same, and its storage goes back to the pool: a result panel's kept count-ups, made again on
// every retry, must not pile up.
TEST_F(TweenTest, TweensStandingStillDieWithTheirObjectAndThePoolStaysTheSameSize) {
  const std::pair<const char*, std::function<void(GameObject*)>> cases[] = {
      {"kept after completing", [](GameObject* go) { Tweens::ScaleX(go->transform(), 2, 0.1f).SetAutoKill(false); }},
      {"kept sequence, linked",
       [](GameObject* go) {
         Sequence::Create(go).SetAutoKill(false).Append(Tweens::Value(go, 0, 1, 0.1f, [](float) {}));
       }},
      {"paused", [](GameObject* go) { Tweens::MoveX(go->transform(), 1, 1).Pause(); }},
      {"empty sequence, linked", [](GameObject* go) { Sequence::Create(go); }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    size_t stored = 0;
    for (int round = 0; round < 20; ++round) {
      GameObject* go = Object();
      make(go);
      Step(3, 0.1f);  // past the end of those that play
      Destroy(go);
      World::Get().FlushDestroyed();
      Step(1, 0.1f);
      ASSERT_EQ(TweenManager::ActiveCount(), 0u) << "round " << round;
      if (round == 0) stored = TweenManager::StoredCount();
    }
    EXPECT_EQ(TweenManager::StoredCount(), stored);
  }
}

TEST_F(TweenTest, KillByTargetAllAndWithCompletion) {
  GameObject* a = Object("a");
  GameObject* b = Object("b");
  int completions = 0;
  Tweens::Move(a->transform(), {1, 0, 0}, 1).OnComplete([&] { ++completions; });
  Tweens::Rotate(a->transform(), {0, 90, 0}, 1).OnComplete([&] { ++completions; });
  Tween& tb = Tweens::LocalMove(b->transform(), {0, 2, 0}, 1).OnComplete([&] { ++completions; });
  Tweens::Value(b, 0, 1, 1, [](float) {}).OnComplete([&] { ++completions; });
  Step(1, 0.1f);
  ASSERT_EQ(TweenManager::ActiveCount(), 4u);

  TweenManager::Kill(a);
  EXPECT_EQ(TweenManager::ActiveCount(), 2u);
  tb.Kill(true);  // jumps to the end and completes
  EXPECT_EQ(b->transform().localPosition(), Vector3(0, 2, 0));
  EXPECT_EQ(completions, 1);
  TweenManager::KillAll();
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
  Step(20, 0.1f);
  EXPECT_EQ(completions, 1);
  EXPECT_NEAR(a->transform().position().x, Evaluate(Ease::OutQuad, 0.1f), 1e-5f);  // left where it was killed
}

TEST_F(TweenTest, HandlesAnswerNullOnceTheTweenIsGoneEvenAfterReuse) {
  GameObject* go = Object();
  TweenHandle h = Tweens::MoveX(go->transform(), 1, 0.1f);
  TweenHandle kept = Tweens::MoveZ(go->transform(), 1, 0.1f).SetAutoKill(false);
  EXPECT_TRUE(h);
  Step(1, 0.1f);
  EXPECT_FALSE(h);  // completed and killed itself
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept.Get()->IsComplete());

  // New tweens reuse the pooled storage; the old handle must not see them.
  for (int i = 0; i < 4; ++i) Tweens::MoveY(go->transform(), 1, 1);
  EXPECT_FALSE(h);
  h.Kill();  // harmless
  EXPECT_EQ(TweenManager::ActiveCount(), 5u);

  kept.Get()->Restart();
  EXPECT_EQ(go->transform().position().z, 0);  // back at its start at once
  Step(1, 0.1f);
  EXPECT_EQ(go->transform().position().z, 1);
}

TEST_F(TweenTest, CallbacksMayCreateAndKillTweensDuringTheStep) {
  GameObject* go = Object();
  TweenHandle victim;
  float chained = -1;
  Tweens::Value(nullptr, 0, 1, 0.1f, [](float) {}).OnComplete([&] {
    victim.Kill();
    TweenManager::Kill(go);
    // Made inside the step: its first step is the next frame's.
    Tweens::Value(nullptr, 5, 6, 0.2f, [&](float v) { chained = v; }).SetEase(Ease::Linear);
  });
  victim = Tweens::Value(nullptr, 0, 1, 1, [](float) {});
  Tweens::Move(go->transform(), {1, 1, 1}, 1);
  Step(1, 0.1f);
  EXPECT_EQ(chained, -1);
  EXPECT_FALSE(victim);
  EXPECT_EQ(TweenManager::ActiveCount(), 1u);
  Step(1, 0.1f);
  EXPECT_NEAR(chained, 5.5f, 1e-5f);
}

TEST_F(TweenTest, AFailingCallbackIsLoggedAndTheOthersCarryOn) {
  LogCapture log;
  int later = 0;
  Tweens::Value(nullptr, 0, 1, 0.1f, [](float) {}).OnComplete([] { throw std::runtime_error("boom"); });
  Tweens::Value(nullptr, 0, 1, 0.1f, [](float) {}).OnComplete([&] { ++later; });
  Tweens::Value(nullptr, 0, 1, 0.1f, [](float v) { if (v > 0.5f) throw MissingObjectError("gone"); });
  Step(2, 0.1f);
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_TRUE(log.Contains("gone"));
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

TEST_F(TweenTest, TransformShortcutsEndOnTheirTargets) {
  GameObject* parent = Object("parent");
  parent->transform().SetPosition({10, 0, 0});
  GameObject* go = GameObject::Create("child", &parent->transform());
  go->transform().SetLocalPosition({0, 0, 0});  // at (10, 0, 0) in the world
  Tweens::LookAt(go->transform(), {20, 0, 0}, 0.5f);
  Tweens::LocalMoveY(go->transform(), 3, 0.5f);
  Tweens::ScaleY(go->transform(), 0.5f, 0.5f);
  Tweens::Scale(parent->transform(), Vector3(2, 2, 2), 0.5f);
  Step(5, 0.1f);
  EXPECT_EQ(go->transform().localPosition(), Vector3(0, 3, 0));
  EXPECT_EQ(go->transform().localScale(), Vector3(1, 0.5f, 1));
  EXPECT_EQ(parent->transform().localScale(), Vector3(2, 2, 2));
  Vector3 f = go->transform().forward();
  EXPECT_NEAR(f.x, 1, 1e-4f);  // faces the point, which lies along +x
  EXPECT_NEAR(f.z, 0, 1e-4f);

  // Rotate lands on the given Euler angles and takes the shorter way (through 350, not 180).
  Tweens::Rotate(parent->transform(), {0, 350, 0}, 1).SetEase(Ease::Linear);
  Step(5, 0.1f);
  EXPECT_NEAR(parent->transform().eulerAngles().y, 355, 1e-2f);
  Step(5, 0.1f);
  Vector3 e = parent->transform().eulerAngles();
  EXPECT_NEAR(e.y, 350, 1e-2f);
}

TEST_F(TweenTest, GenericTweensOfEveryValueType) {
  GameObject* go = Object();
  Color c = Color::White();
  Vector2 v2{0, 0};
  Vector3 v3{1, 1, 1};
  float f = 2;
  Tweens::To(go, [&] { return c; }, [&](Color x) { c = x; }, Color(0, 0.5f, 1, 0), 1).SetEase(Ease::Linear);
  Tweens::To(go, [&] { return v2; }, [&](Vector2 x) { v2 = x; }, Vector2(4, -4), 1).SetEase(Ease::Linear);
  Tweens::To(go, [&] { return v3; }, [&](Vector3 x) { v3 = x; }, Vector3(3, 3, 3), 1).SetEase(Ease::Linear);
  Tweens::To(go, [&] { return f; }, [&](float x) { f = x; }, 4.0f, 1).SetEase(Ease::Linear);
  Step(5, 0.1f);
  EXPECT_NEAR(c.g, 0.75f, 1e-5f);
  EXPECT_NEAR(c.a, 0.5f, 1e-5f);
  EXPECT_NEAR(v2.y, -2, 1e-5f);
  EXPECT_NEAR(v3.z, 2, 1e-5f);
  EXPECT_NEAR(f, 3, 1e-5f);
  Step(5, 0.1f);
  EXPECT_EQ(c, Color(0, 0.5f, 1, 0));
  EXPECT_EQ(v2, Vector2(4, -4));
  EXPECT_EQ(f, 4);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  float v = 0;
  Tween& t = Tweens::Value(nullptr, 0, 1, 1, [&](float x) { v = x; }).SetEase(Ease::Linear);
  Step(3, 0.1f);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  Step(10, 0.1f);
  EXPECT_NEAR(v, 0.3f, 1e-5f);
  t.Play();
  Step(2, 0.1f);
  EXPECT_NEAR(v, 0.5f, 1e-5f);
}

TEST_F(TweenTest, BadDurationsAreLoggedAndTreatedAsZero) {
  LogCapture log;
  int completions = 0;
  float v = 0;
  Tweens::Value(nullptr, 0, 7, -1, [&](float x) { v = x; }).OnComplete([&] { ++completions; });
  Tweens::Value(nullptr, 0, 7, std::nanf(""), [&](float x) { v = x; }).SetDelay(-2).OnComplete([&] { ++completions; });
  Step(1, 0.02f);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(log.Contains("not a duration"));
}

// With the hook installed, tweens run on the frame's game time; unscaled ones ignore the time scale.
TEST_F(TweenTest, InstalledHookRunsOnGameTime) {
  TweenManager::Install();
  float scaled = 0, unscaled = 0;
  Tweens::Value(nullptr, 0, 1, 1, [&](float x) { scaled = x; }).SetEase(Ease::Linear);
  Tweens::Value(nullptr, 0, 1, 1, [&](float x) { unscaled = x; }).SetEase(Ease::Linear).SetUpdate(true);
  Time::SetTimeScale(0.5f);
  for (int i = 0; i < 10; ++i) World::Get().RunFrame(0.05f);
  TweenManager::Uninstall();
  EXPECT_NEAR(scaled, 0.25f, 1e-4f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
}
