#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace eng;

namespace {

float SquaredDistance(Vector3 a, Vector3 b) { return glm::dot(a - b, a - b); }

}  // namespace

// The normal each side sees points from the other object towards itself, exactly enough for the
// game's "straight down" test (squared difference below 1e-10) on flat faces.
TEST_F(PhysicsTest, ContactNormalsPointFromTheOtherObjectTowardsTheReceiver) {
  struct Case {
    const char* name;
    Vector3 start;
    Vector3 velocity;
    bool gravity;
    char shape;  // 'b' box, 's' sphere, 'c' upright capsule
    Vector3 bodyNormal;
  } cases[] = {
      {"landing on top", {0, 1.2f, 0}, {0, -2, 0}, true, 'b', {0, 1, 0}},
      {"sphere landing on top", {0.3f, 1.2f, -0.2f}, {0, -2, 0}, true, 's', {0, 1, 0}},
      {"capsule landing on top", {-0.4f, 1.5f, 0.3f}, {0, -2, 0}, true, 'c', {0, 1, 0}},
      {"hitting the +x side", {1.6f, 0, 0}, {-3, 0, 0}, false, 'b', {1, 0, 0}},
      {"hitting the -z side", {0, 0, -1.6f}, {0, 0, 3}, false, 'b', {0, 0, -1}},
      {"from below", {0, -1.2f, 0}, {0, 4, 0}, false, 'b', {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World::Get().DestroyAll();
    auto* platform = Platform("Platform", {0, 0, 0});
    auto* platformLog = platform->AddComponent<ContactLog>();
    auto* body = GameObject::Create("Player");
    body->transform().SetPosition(c.start);
    auto* rb = body->AddComponent<Rigidbody>();
    rb->SetUseGravity(c.gravity);
    rb->SetVelocity(c.velocity);
    if (c.shape == 's') {
      body->AddComponent<SphereCollider>()->SetRadius(0.25f);
    } else if (c.shape == 'c') {
      auto* capsule = body->AddComponent<CapsuleCollider>();
      capsule->SetRadius(0.25f);
      capsule->SetHeight(1.0f);
    } else {
      body->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    }
    auto* bodyLog = body->AddComponent<ContactLog>();
    Simulate(40);
    ASSERT_EQ(bodyLog->Count("Enter:Platform"), 1);
    ASSERT_EQ(platformLog->Count("Enter:Player"), 1);
    EXPECT_LT(SquaredDistance(bodyLog->enterNormals[0], c.bodyNormal), 1e-10f)
        << bodyLog->enterNormals[0].x << " " << bodyLog->enterNormals[0].y << " " << bodyLog->enterNormals[0].z;
    EXPECT_LT(SquaredDistance(platformLog->enterNormals[0], -c.bodyNormal), 1e-10f);
  }
}

TEST_F(PhysicsTest, EnterAndExitComeOncePerTouchWithStaysBetween) {
  auto* floor = Platform("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto* floorLog = floor->AddComponent<ContactLog>();
  auto* box = Body("Box", {0, 0.5f, 0});
  auto* log = box->AddComponent<ContactLog>();
  Simulate(100);  // lands and rests
  EXPECT_EQ(log->Count("Enter:Floor"), 1);
  EXPECT_EQ(log->Count("Exit:Floor"), 0);
  EXPECT_GT(log->Count("Stay:Floor"), 50);
  EXPECT_EQ(floorLog->Count("Enter:Box"), 1);
  EXPECT_EQ(log->events.front(), "Enter:Floor");

  box->GetComponent<Rigidbody>()->SetVelocity({0, 4, 0});  // jump and land again
  Simulate(100);
  EXPECT_EQ(log->Count("Enter:Floor"), 2);
  EXPECT_EQ(log->Count("Exit:Floor"), 1);
  EXPECT_EQ(floorLog->Count("Exit:Box"), 1);
  // Every stay lies inside an enter/exit bracket.
  bool touching = false;
  for (const std::string& e : log->events) {
    if (e == "Enter:Floor") {
      EXPECT_FALSE(touching);
      touching = true;
    } else if (e == "Exit:Floor") {
      EXPECT_TRUE(touching);
      touching = false;
    } else if (e == "Stay:Floor") {
      EXPECT_TRUE(touching);
    }
  }
}

// Slow changes under a resting body (the platform squashing, sinking, the player squashing while
// charging) keep the same touch: no exit, no second enter.
TEST_F(PhysicsTest, SlowChangesUnderARestingBodyKeepTheTouch) {
  struct Case {
    const char* name;
    void (*change)(GameObject* platform, GameObject* player, float t);  // t from 0 to 1
    float restY;                                                          // player's height at the end
  } cases[] = {
      {"platform shrinks",
       [](GameObject* pl, GameObject*, float t) { pl->transform().SetLocalScale(Vector3(1.0f - 0.25f * t)); }, 0.625f},
      {"platform sinks", [](GameObject* pl, GameObject*, float t) { pl->transform().SetPosition({0, -0.1f * t, 0}); },
       0.65f},
      {"player squashes",
       [](GameObject*, GameObject* p, float t) { p->transform().SetLocalScale({1, 1.0f - 0.5f * t, 1}); }, 0.625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World::Get().DestroyAll();
    auto* platform = Platform("Platform", {0, 0, 0});
    auto* player = Body("Player", {0, 0.8f, 0});
    auto* log = player->AddComponent<ContactLog>();
    Simulate(50);
    ASSERT_EQ(log->Count("Enter:Platform"), 1);
    for (int i = 1; i <= 50; ++i) {
      c.change(platform, player, float(i) / 50.0f);
      Simulate(1);
    }
    Simulate(20);
    EXPECT_EQ(log->Count("Enter:Platform"), 1);
    EXPECT_EQ(log->Count("Exit:Platform"), 0);
    EXPECT_NEAR(player->transform().position().y, c.restY, 0.02f);
  }
}

TEST_F(PhysicsTest, ATriggerReportsButDoesNotPush) {
  auto* zone = Platform("Zone", {0, 0, 0}, {4, 1, 4});
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  auto* box = Body("Box", {0, 2, 0});
  auto* log = box->AddComponent<ContactLog>();
  Simulate(60);  // falls through the zone
  EXPECT_LT(box->transform().position().y, -2.0f);
  EXPECT_EQ(log->Count("TriggerEnter:Zone"), 1);
  EXPECT_EQ(log->Count("TriggerExit:Zone"), 1);
  EXPECT_EQ(zoneLog->Count("TriggerEnter:Box"), 1);
  EXPECT_EQ(zoneLog->Count("TriggerExit:Box"), 1);
  EXPECT_EQ(log->Count("Enter:Zone"), 0);

  // Made solid, the same collider stops the next body.
  zone->GetComponent<Collider>()->SetIsTrigger(false);
  auto* second = Body("Second", {0, 2, 0});
  Simulate(60);
  EXPECT_NEAR(second->transform().position().y, 0.75f, 0.02f);
}

// A collider on a child object joins its parent's body; both objects hear the touch.
TEST_F(PhysicsTest, ChildColliderFormsOneBodyAndReportsToBothObjects) {
  Platform("Floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* parent;
  GameObject* child;
  {
    BuildScope scope;
    parent = GameObject::Create("Parent");
    parent->transform().SetPosition({0, 1, 0});
    parent->AddComponent<Rigidbody>();
    child = GameObject::Create("Foot", &parent->transform());
    child->transform().SetLocalPosition({0, -0.5f, 0});
    child->AddComponent<BoxCollider>()->SetSize({0.4f, 0.2f, 0.4f});
  }
  auto* parentLog = parent->AddComponent<ContactLog>();
  auto* childLog = child->AddComponent<ContactLog>();
  Simulate(80);
  EXPECT_EQ(Physics::BodyCount(), 2);
  EXPECT_EQ(child->GetComponent<Collider>()->attachedRigidbody(), parent->GetComponent<Rigidbody>());
  EXPECT_EQ(parentLog->Count("Enter:Floor"), 1);
  EXPECT_EQ(childLog->Count("Enter:Floor"), 1);
  // The foot's bottom rests on the floor: the parent stands 0.5 + 0.1 above it.
  EXPECT_NEAR(parent->transform().position().y, 0.6f, 0.02f);
  EXPECT_NEAR(child->transform().position().y, 0.1f, 0.02f);
}

struct Thrower : Component {
  void OnCollisionEnter(const Collision&) override { throw std::runtime_error("boom"); }
};

TEST_F(PhysicsTest, AFailingCallbackIsLoggedAndDispatchGoesOn) {
  std::vector<std::string> lines;
  int sink = Log::AddSink([&](LogLevel, std::string_view s) { lines.emplace_back(s); });
  Platform("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto* box = Body("Box", {0, 0.5f, 0});
  box->AddComponent<Thrower>();
  auto* log = box->AddComponent<ContactLog>();
  Simulate(40);
  Log::RemoveSink(sink);
  EXPECT_EQ(log->Count("Enter:Floor"), 1);
  bool logged = false;
  for (auto& l : lines) logged |= l.find("boom") != std::string::npos && l.find("OnCollisionEnter") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(PhysicsTest, DeactivatingOrDestroyingRemovesTheBodyAndEndsItsTouches) {
  auto* floor = Platform("Floor", {0, -0.5f, 0}, {10, 1, 10});
  auto* floorLog = floor->AddComponent<ContactLog>();
  auto* a = Body("A", {-1, 0.25f, 0});
  auto* b = Body("B", {1, 0.25f, 0});
  auto* aLog = a->AddComponent<ContactLog>();
  Simulate(30);
  ASSERT_EQ(Physics::BodyCount(), 3);

  b->SetActive(false);
  EXPECT_EQ(floorLog->Count("Exit:B"), 1);  // delivered at once
  Simulate(1);
  EXPECT_EQ(Physics::BodyCount(), 2);
  EXPECT_EQ(floorLog->Count("Exit:B"), 1);

  floor->SetActive(false);
  EXPECT_EQ(aLog->Count("Exit:Floor"), 1);
  float y = a->transform().position().y;
  Simulate(20);
  EXPECT_LT(a->transform().position().y, y - 0.5f);  // nothing holds it up any more
  EXPECT_EQ(Physics::BodyCount(), 1);

  floor->SetActive(true);
  b->SetActive(true);
  Simulate(1);
  EXPECT_EQ(Physics::BodyCount(), 3);
  Destroy(b);
  Simulate(1);
  EXPECT_EQ(Physics::BodyCount(), 2);
}

// Game code reacting to a touch by switching things off (a fail area ending the run) is safe:
// the other side hears the exit once, and nothing is delivered to what was switched off.
struct SwitchOffOnEnter : Component {
  bool destroy = false;
  void OnCollisionEnter(const Collision& c) override {
    if (destroy)
      Destroy(c.gameObject);
    else
      c.gameObject->SetActive(false);
  }
};

TEST_F(PhysicsTest, SwitchingTheOtherObjectOffInsideACallbackIsSafe) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "deactivate");
    World::Get().DestroyAll();
    auto* area = Platform("Area", {0, -0.5f, 0}, {10, 1, 10});
    area->AddComponent<SwitchOffOnEnter>()->destroy = destroy;
    auto* areaLog = area->AddComponent<ContactLog>();
    auto* a = Body("A", {-1, 0.5f, 0});
    auto* b = Body("B", {1, 0.5f, 0});
    auto* aLog = a->AddComponent<ContactLog>();
    Simulate(40);
    EXPECT_EQ(areaLog->Count("Enter:A"), 1);
    EXPECT_EQ(areaLog->Count("Enter:B"), 1);
    EXPECT_EQ(areaLog->Count("Exit:A"), 1);
    EXPECT_EQ(areaLog->Count("Exit:B"), 1);
    EXPECT_EQ(areaLog->Count("Stay:A"), 0);
    if (!destroy) {
      EXPECT_LE(aLog->Count("Enter:Area"), 1);
    }
    EXPECT_EQ(Physics::BodyCount(), 1);
    (void)b;
  }
}

// Bodies that cannot move report a touch only through a trigger, whichever of them holds it, and a collider
// made a trigger while they already overlap starts reporting.
TEST_F(PhysicsTest, KinematicBodiesReportTriggersButNotTouches) {
  struct Case {
    const char* zone;
    bool kinematicZone, trigger;
    int triggerEnters, enters;
  };
  const Case cases[] = {
      {"KinematicSolid", true, false, 0, 0},
      {"KinematicTrigger", true, true, 1, 0},
      {"StaticTrigger", false, true, 1, 0},
      {"StaticSolid", false, false, 0, 0},
  };
  std::vector<ContactLog*> logs;
  std::vector<eng::GameObject*> movers;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const float z = 10.0f * float(i);
    auto* zone = Platform(cases[i].zone, {0, 0, z}, {1, 1, 1});
    if (cases[i].kinematicZone) zone->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
    zone->GetComponent<eng::Collider>()->SetIsTrigger(cases[i].trigger);
    auto* mover = Platform("Mover", {-3, 0, z}, {1, 1, 1});
    mover->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
    logs.push_back(mover->AddComponent<ContactLog>());
    movers.push_back(mover);
  }
  for (int f = 0; f <= 60; ++f) {
    for (size_t i = 0; i < movers.size(); ++i) movers[i]->transform().SetPosition({-3 + 0.1f * float(f), 0, 10.0f * float(i)});
    Simulate(1);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].zone);
    EXPECT_EQ(logs[i]->Count(std::string("TriggerEnter:") + cases[i].zone), cases[i].triggerEnters);
    EXPECT_EQ(logs[i]->Count(std::string("TriggerExit:") + cases[i].zone), cases[i].triggerEnters);
    EXPECT_EQ(logs[i]->Count(std::string("Enter:") + cases[i].zone), cases[i].enters);
  }

  // Resting inside a solid kinematic zone for a while, then the zone becomes a trigger.
  auto* zone = eng::GameObject::Find("KinematicSolid");
  movers[0]->transform().SetPosition({0, 0, 0});
  Simulate(10);
  EXPECT_EQ(logs[0]->Count("TriggerEnter:KinematicSolid"), 0);
  zone->GetComponent<eng::Collider>()->SetIsTrigger(true);
  Simulate(2);
  EXPECT_EQ(logs[0]->Count("TriggerEnter:KinematicSolid"), 1);
}

// Touches of a trigger that nothing hears are not followed; a component that starts hearing them while its
// object is inside the trigger gets that touch's enter, and its exit when it leaves.
TEST_F(PhysicsTest, AListenerAddedInsideATriggerHearsItsEnterAndExit) {
  auto* zone = Platform("Zone", {0, 0, 0}, {2, 2, 2});
  zone->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
  zone->GetComponent<eng::Collider>()->SetIsTrigger(true);
  auto* mover = Platform("Mover", {0, 0, 0}, {1, 1, 1});
  mover->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
  Simulate(10);
  auto* log = mover->AddComponent<ContactLog>();
  Simulate(2);
  EXPECT_EQ(log->Count("TriggerEnter:Zone"), 1);
  mover->transform().SetPosition({5, 0, 0});
  Simulate(2);
  EXPECT_EQ(log->Count("TriggerExit:Zone"), 1);
  EXPECT_EQ(log->events.size(), 2u);
}
