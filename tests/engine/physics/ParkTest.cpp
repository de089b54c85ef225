// A deactivated body is kept out of play (parked) and comes back without building anything: pooled
// platforms leave and return every few seconds of a run.
#include <bullet/LinearMath/btAlignedAllocator.h>

#include "engine/physics/Collider.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace eng;

namespace {
// The physics library allocates through its own hook; count those too.
void* CountedBulletAlloc(size_t n) { return alloc_counter::Take(n); }
void BulletFree(void* p) { std::free(p); }

class ParkTest : public PhysicsTest {
 public:
  void SetUp() override {
    btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
    PhysicsTest::SetUp();
  }
  // A pooled platform: a kinematic body with a box, its top face at y = 0.
  GameObject* KinematicPlatform(const std::string& name, Vector3 at) {
    BuildScope scope;
    auto* go = GameObject::Create(name);
    go->transform().SetPosition(at + Vector3(0, -0.5f, 0));
    go->AddComponent<Rigidbody>()->SetIsKinematic(true);
    go->AddComponent<BoxCollider>()->SetSize({2, 1, 2});
    return go;
  }
  bool RayHits(Vector3 from, const GameObject* target) {
    RaycastHit hit;
    return Physics::Raycast(from, {0, -1, 0}, hit, 10) && hit.collider->gameObject() == target;
  }
};
}  // namespace

TEST_F(ParkTest, AParkedPlatformLeavesPlayAtOnceAndComesBackWithoutAllocating) {
  GameObject* floor = Platform("Floor", {0, -5.5f, 0}, {20, 1, 20});  // catches the box when the platform goes
  GameObject* platform = KinematicPlatform("Platform", {0, 0, 0});
  GameObject* box = Body("Box", {0, 0.3f, 0});
  auto* log = box->AddComponent<ContactLog>();
  log->events.reserve(256);  // the recorder itself allocates nothing in the measured cycle
  log->enterNormals.reserve(256);
  auto* rb = box->GetComponent<Rigidbody>();
  (void)floor;

  // One cycle: the box rests on the platform, the platform is parked (the box hears the exit now and
  // falls through where it was), the platform comes back and the box, put back, lands on it again.
  auto cycle = [&] {
    box->transform().SetPosition({0, 0.3f, 0});
    rb->SetVelocity({0, 0, 0});
    Simulate(15);
    platform->SetActive(false);
    const size_t exitsAt = log->events.size();
    const bool exitNow = log->Count("Exit:Platform") > 0 && log->events.back() == "Exit:Platform";
    Simulate(25);
    const bool fell = box->transform().position().y < -0.5f;
    const bool rayMissedIt = !RayHits({0, 2, 0}, platform);
    platform->SetActive(true);
    box->transform().SetPosition({0, 0.3f, 0});
    rb->SetVelocity({0, 0, 0});
    Simulate(15);
    const bool landed = box->transform().position().y > 0.2f && log->Count("Enter:Platform") > 0 &&
                        log->events.size() > exitsAt;
    std::string failed;
    if (!exitNow) failed += " no exit at once;";
    if (!fell) failed += " did not fall;";
    if (!rayMissedIt) failed += " a ray hit the parked platform;";
    if (!landed) failed += " did not land again;";
    if (!RayHits({0, 2, 0}, box)) failed += " a ray missed the box;";
    return failed;
  };
  // The first cycles build the body and grow the lists to their working size.
  ASSERT_EQ(cycle(), "");
  ASSERT_EQ(cycle(), "");
  log->events.clear();
  log->enterNormals.clear();

  const long before = g_allocations.load();
  const std::string failed = cycle();
  EXPECT_EQ(g_allocations.load() - before, 0) << "a park and a return of a warm platform";
  EXPECT_EQ(failed, "");
  EXPECT_EQ(Physics::BodyCount(), 3);
}

TEST_F(ParkTest, AParkedBodyKeepsItsStateAndLeavesCleanly) {
  Physics::SetGravity({0, 0, 0});
  GameObject* mover = Body("Mover", {0, 0, 0});
  auto* rb = mover->GetComponent<Rigidbody>();
  rb->SetVelocity({1, 0, 0});
  Simulate(5);
  EXPECT_EQ(Physics::BodyCount(), 1);

  // Parked: not counted, frozen where it was; back: the velocity it had, moving on from there.
  mover->SetActive(false);
  EXPECT_EQ(Physics::BodyCount(), 0);
  const float x = mover->transform().position().x;
  Simulate(5);
  EXPECT_FLOAT_EQ(mover->transform().position().x, x);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
  mover->SetActive(true);
  Simulate(5);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
  EXPECT_NEAR(mover->transform().position().x, x + 0.1f, 1e-3f);

  // A body made awake and parked before any step (a pool's warm copy) is built then, and works on return.
  GameObject* warm = Body("Warm", {5, 0, 0});
  warm->SetActive(false);
  warm->transform().SetPosition({5, 3, 0});
  warm->SetActive(true);
  Simulate(1);
  EXPECT_TRUE(RayHits({5, 5, 0}, warm));

  // Destroyed while parked: it leaves the world; the rest goes on.
  warm->SetActive(false);
  Destroy(warm);
  Simulate(2);
  EXPECT_EQ(Physics::BodyCount(), 1);

  // A Rigidbody disabled alone leaves its collider behind as a static one.
  rb->SetEnabled(false);
  Simulate(1);
  EXPECT_EQ(Physics::BodyCount(), 1);
  EXPECT_EQ(mover->GetComponent<Collider>()->attachedRigidbody(), nullptr);
  EXPECT_TRUE(RayHits(mover->transform().position() + Vector3(0, 2, 0), mover));
  rb->SetEnabled(true);
  Simulate(1);
  EXPECT_EQ(mover->GetComponent<Collider>()->attachedRigidbody(), rb);
  EXPECT_EQ(Physics::BodyCount(), 1);

  // When the last active body leaves, the world is dropped with what was parked; a return starts afresh.
  mover->SetActive(false);
  EXPECT_EQ(Physics::BodyCount(), 0);
  Physics::SetGravity({0, -9.81f, 0});
  mover->SetActive(true);
  Simulate(10);
  EXPECT_EQ(Physics::BodyCount(), 1);
  EXPECT_LT(rb->velocity().y, -1.0f);
}
