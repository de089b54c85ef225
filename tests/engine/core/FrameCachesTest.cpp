// World placements kept between changes must answer exactly what computing them afresh answers, whatever
// the order of changes to parents, children and the tree; the frame's walk must never reach a component
// deleted during it.
#include <random>

#include "CoreFixture.h"
#include "engine/core/Transform.h"

using namespace eng;

namespace {

struct Placement {
  Vector3 position, scale;
  Quaternion rotation;
  Matrix4 world, inverse;
};

Placement Read(const Transform& t) {
  return {t.position(), t.lossyScale(), t.rotation(), t.localToWorldMatrix(), t.worldToLocalMatrix()};
}

void ExpectSame(const Placement& kept, const Placement& fresh, int step, int node) {
  SCOPED_TRACE(testing::Message() << "step " << step << ", node " << node);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kept.position[i], fresh.position[i]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kept.scale[i], fresh.scale[i]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kept.rotation[i], fresh.rotation[i]);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(kept.world[c][r], fresh.world[c][r]);
      EXPECT_EQ(kept.inverse[c][r], fresh.inverse[c][r]);
    }
}

TEST_F(CoreTest, KeptWorldPlacementsAnswerWhatComputingAfreshAnswers) {
  std::vector<Transform*> nodes;
  for (int i = 0; i < 8; ++i) nodes.push_back(&GameObject::Create("n")->transform());
  std::mt19937 rng(7);
  auto pick = [&] { return nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng)]; };
  auto value = [&] { return std::uniform_real_distribution<float>(-3, 3)(rng); };
  for (int step = 0; step < 400; ++step) {
    Transform* t = pick();
    // Reads between changes fill the caches, so later changes must find and refresh them.
    if (step % 3 == 0) Read(*pick());
    switch (std::uniform_int_distribution<int>(0, 8)(rng)) {
      case 0: t->SetLocalPosition({value(), value(), value()}); break;
      case 1: t->SetLocalEulerAngles({value() * 30, value() * 30, value() * 30}); break;
      case 2: t->SetLocalScale({1 + value() / 4, 1 + value() / 4, 1 + value() / 4}); break;
      case 3: t->SetPosition({value(), value(), value()}); break;
      case 4: t->SetRotation(FromEuler({value() * 20, value() * 20, 0})); break;
      case 5: t->Rotate({0, value() * 10, 0}); break;
      case 6: t->LookAt({value(), value(), value() + 10}); break;
      case 7: t->SetParent(pick(), true); break;
      case 8: t->SetParent(step % 2 ? pick() : nullptr, false); break;
    }
    std::vector<Placement> kept;
    for (Transform* n : nodes) kept.push_back(Read(*n));
    FrameCaches::Set(false);
    for (size_t i = 0; i < nodes.size(); ++i) ExpectSame(kept[i], Read(*nodes[i]), step, int(i));
    FrameCaches::Set(true);
    if (HasFailure()) return;
  }
}

struct Killer : Component {
  GameObject* victim = nullptr;
  void Update() override {
    if (!victim) return;
    Destroy(victim);
    World::Get().FlushDestroyed();  // deleted now, in the middle of the walk
    victim = nullptr;
  }
};
struct Counter : Component {
  static inline int updates = 0;
  void Update() override { ++updates; }
};

TEST_F(CoreTest, TheWalkSkipsWhatIsDeletedDuringItAndReachesTheRest) {
  auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
  auto* victim = GameObject::Create("victim");
  victim->AddComponent<Counter>();
  GameObject::Create("bystander")->AddComponent<Counter>();
  Frames(2);  // Start, then a walk that fills the kept pointers
  Counter::updates = 0;
  killer->victim = victim;
  Frames(1);
  EXPECT_EQ(Counter::updates, 1);  // the bystander, created after the victim, still updates
  // A new component, likely in the slot of the deleted one, is reached like any other.
  GameObject::Create("newcomer")->AddComponent<Counter>();
  Frames(2);
  EXPECT_EQ(Counter::updates, 1 + 2 + 2);  // the bystander twice, the newcomer from its first frame
}

}  // namespace

namespace {
struct Ticks : Component {
  static inline std::vector<std::string> calls;
  void Update() override { calls.push_back("Update"); }
};
struct InheritsItsUpdate : Ticks {};  // overrides nothing itself: the walk must still reach it
struct LateOnly : Component {
  void LateUpdate() override { Ticks::calls.push_back("LateUpdate"); }
};

TEST_F(CoreTest, WalksReachEveryTypeThatOverridesTheirCallEvenThroughABase) {
  Ticks::calls.clear();
  GameObject::Create("a")->AddComponent<InheritsItsUpdate>();
  GameObject::Create("b")->AddComponent<LateOnly>();
  Frames(1);
  EXPECT_EQ(Ticks::calls, (std::vector<std::string>{"Update", "LateUpdate"}));
}
}  // namespace
