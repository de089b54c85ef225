// Destroying objects, and building them inside a build scope, makes no lists of its own once the engine's
// buffers have grown: what a warm frame allocates is the objects themselves, nothing per call.
#include <utility>

#include "CoreFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace eng;

namespace {
struct Quiet : Component {};

// One object with a child, each with a component: the allocations of the objects themselves.
GameObject* MakePair() {
  auto* go = GameObject::Create("Pair");
  go->AddComponent<Quiet>();
  GameObject::Create("Child", &go->transform())->AddComponent<Quiet>();
  return go;
}

long AllocationsOf(const std::function<void()>& f) {
  const long before = g_allocations.load();
  f();
  return g_allocations.load() - before;
}
}  // namespace

TEST_F(CoreTest, WarmDestructionAndBuildScopesAllocateNothingBeyondTheObjects) {
  std::vector<GameObject*> objects;
  objects.reserve(64);
  auto makeAll = [&] {
    for (int i = 0; i < 50; ++i) objects.push_back(MakePair());
  };
  auto destroyAll = [&] {
    for (GameObject* go : objects) Destroy(go);
    objects.clear();
    World::Get().RunFrame(0.02f);
  };
  // Warm up: the engine's lists grow to their working size once.
  for (int round = 0; round < 2; ++round) {
    makeAll();
    Frames(1);
    destroyAll();
    {
      BuildScope build;
      makeAll();
    }
    Frames(1);
    destroyAll();
  }

  makeAll();
  Frames(1);
  EXPECT_EQ(AllocationsOf(destroyAll), 0) << "destroying 100 objects and their components";

  const long plain = AllocationsOf(makeAll);
  Frames(1);
  destroyAll();
  const long built = AllocationsOf([&] {
    BuildScope build;
    makeAll();
  });
  EXPECT_EQ(built, plain) << "a build scope adds no allocation to what its objects make";
  Frames(1);
  EXPECT_EQ(AllocationsOf(destroyAll), 0);
}

namespace {
template <int N> struct Kind : Component {};
template <int... N> void AddKinds(GameObject* go, std::integer_sequence<int, N...>) { (go->AddComponent<Kind<N>>(), ...); }
template <int... N> bool FindsKinds(GameObject* go, std::integer_sequence<int, N...>) {
  return ((go->GetComponent<Kind<N>>() != nullptr &&
           go->GetComponent<Kind<N>>() == static_cast<Kind<N>*>(go->components()[N].get())) && ...);
}
}  // namespace

TEST_F(CoreTest, LookupsOfMoreTypesThanTheMemoHoldsStayRightAndAllocateNothing) {
  auto* go = GameObject::Create("Many");
  constexpr auto kinds = std::make_integer_sequence<int, 12>();  // more than the memo remembers
  AddKinds(go, kinds);
  // First lookups fill the memo, later ones replace its entries in turn: none allocates, all answer right.
  long allocations = 0;
  bool right = true;
  for (int round = 0; round < 3; ++round)
    allocations += AllocationsOf([&] { right = right && FindsKinds(go, kinds) && !go->GetComponent<Quiet>(); });
  EXPECT_TRUE(right);
  EXPECT_EQ(allocations, 0);

  // A removed component is not answered from the memo.
  Destroy(go->GetComponent<Kind<3>>());
  EXPECT_EQ(go->GetComponent<Kind<3>>(), nullptr);
  Frames(1);
  EXPECT_EQ(go->GetComponent<Kind<3>>(), nullptr);
  EXPECT_NE(go->GetComponent<Kind<4>>(), nullptr);
}
