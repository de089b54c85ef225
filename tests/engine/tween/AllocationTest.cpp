// Counts heap allocations in this test binary, to show that steady frames of tweens allocate nothing.
#include <cstdlib>
#include <new>

#include "tests/engine/tween/TweenFixture.h"

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace eng;

TEST_F(TweenTest, SteadyFramesAllocateNothing) {
  std::vector<GameObject*> objects;
  for (int i = 0; i < 50; ++i) {
    objects.push_back(Object());
    Tweens::Move(objects.back()->transform(), {1, 2, 3}, 0.5f).SetLoops(-1, LoopType::Yoyo);
  }
  int ticks = 0;
  Sequence::Create().AppendCallback([&ticks] { ++ticks; }).AppendInterval(0.05f).SetLoops(-1);

  // Every frame some short tweens and sequences finish and new ones take their place from the pool.
  int landed = 0;
  auto churn = [&](int frame) {
    GameObject* go = objects[size_t(frame) % objects.size()];
    Tweens::ScaleY(go->transform(), 0.5f, 0.06f).OnComplete([&landed] { ++landed; });
    Sequence::Create(go).Append(Tweens::MoveX(go->transform(), 2, 0.04f)).AppendCallback([&landed] { ++landed; });
  };
  for (int f = 0; f < 60; ++f) {
    churn(f);
    TweenManager::Update(1 / 60.0f);
  }

  allocations = 0;
  counting = true;
  for (int f = 0; f < 600; ++f) {
    churn(f);
    TweenManager::Update(1 / 60.0f);
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
  allocations = 0;
  // The counter itself sees allocations.
  counting = true;
  ::operator delete(::operator new(16));  // a direct call, which the compiler may not leave out
  counting = false;
  EXPECT_EQ(allocations, 1);
  EXPECT_GT(landed, 1000);
  EXPECT_GT(ticks, 100);
}
