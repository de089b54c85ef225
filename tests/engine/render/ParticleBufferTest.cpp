// A pooled effect's first play: built inactive with its buffer made ahead (as the platform template's
// perfect-landing sparks are), it wakes, joins the enabled effects and bursts without allocating.
#include "tests/support/AllocationCounter.h"

#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderFixture.h"

TEST_F(RenderTest, AnEffectBuiltInactiveWithItsBufferMadePlaysWithoutAllocating) {
  eng::GameObject* go = nullptr;
  eng::ParticleSystem* ps = nullptr;
  {
    eng::BuildScope build;  // as a template copy: nothing wakes before the scope ends
    go = eng::GameObject::Create("sparks");
    ps = go->AddComponent<eng::ParticleSystem>();
    ps->duration = 0.6f;
    ps->startLifetime = 0.7f;
    ps->rateOverTime = 0;
    ps->bursts.push_back({0, 36});
    ps->maxParticles = 36;
    ps->ReserveParticles();
    go->SetActive(false);
  }
  Frames(1);
  const long before = g_allocations;
  for (int play = 0; play < 3; ++play) {
    go->SetActive(true);  // wakes (the first time), joins the enabled effects, plays
    Frames(5);
    EXPECT_EQ(ps->particleCount(), 36);
    go->SetActive(false);
  }
  EXPECT_EQ(g_allocations - before, 0);
}
