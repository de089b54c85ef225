/*
 * Checks what the physics queries find and how a body reacts to forces and to a moved transform.
 * Each test builds a small scene with the fixture's helpers, steps it at 0.02 s where motion
 * matters, and compares the result with values worked out by hand from the box sizes, the mass and
 * the step.
 */
#include "tests/engine/physics/PhysicsFixture.h"

using namespace eng;

// The under-foot test: a thin box 0.05..0.45 below the player's origin.
TEST_F(PhysicsTest, OverlapBoxFindsThePlatformUnderTheBodyOnly) {
  auto* platform = Platform("Platform", {0, -0.5f, 0});  // top face at y = 0
  auto* zone = Platform("Zone", {0, -0.5f, 0}, {8, 1, 8});
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  // The player's own box sits above its origin; a trigger bone hangs below it.
  GameObject* player;
  {
    // Holds back waking until the block ends, so the body, its box and the child bone start
    // together with their sizes and trigger flag set.
    BuildScope scope;
    player = GameObject::Create("Player");
    player->AddComponent<Rigidbody>()->SetIsKinematic(true);
    player->AddComponent<BoxCollider>()->SetSize({0.5f, 1, 0.5f});
    player->GetComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
    auto* bone = GameObject::Create("Bone", &player->transform());
    bone->AddComponent<BoxCollider>()->SetSize({0.3f, 1, 0.3f});
    bone->GetComponent<Collider>()->SetIsTrigger(true);
  }
  // The platform spans x from -1 to 1 and the query box is 0.01 to each side: at 0.99 it still
  // overlaps, at 1.02 its near side is at 1.01 and misses.
  struct Case {
    const char* name;
    Vector3 at;
    bool found;
  } cases[] = {
      {"centre over the platform", {0, 0, 0}, true},
      {"just inside the edge", {0.99f, 0, 0.5f}, true},
      {"just past the edge", {1.02f, 0, 0}, false},
      {"high above", {0, 1, 0}, false},
  };
  std::vector<Collider*> found;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->transform().SetPosition(c.at);
    Simulate(1);
    int n = Physics::OverlapBox(c.at + Vector3(0, -0.25f, 0), {0.01f, 0.2f, 0.01f}, IdentityRotation(), found);
    // A count of exactly 1 also shows that the zone and the bone, both triggers overlapping the
    // query box here, are left out. Stops the test before found[0] could be read from an empty
    // list.
    ASSERT_EQ(n, c.found ? 1 : 0);
    if (c.found) {
      EXPECT_EQ(found[0]->gameObject(), platform);
    }
  }
  // A layer mask leaves the platform out.
  player->transform().SetPosition({0, 0, 0});
  platform->SetLayer(layers::IgnoreRaycast);
  EXPECT_EQ(Physics::OverlapBox({0, -0.25f, 0}, {0.01f, 0.2f, 0.01f}, IdentityRotation(), found, 1u << layers::Default), 0);
}

TEST_F(PhysicsTest, RaycastHitsTheNearestSolidCollider) {
  auto* zone = Platform("Zone", {0, 3, 0});
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  auto* platform = Platform("Platform", {0, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.3f, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject(), platform);
  // From y = 10 down to the platform's top face at 0.5.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  // With triggers included, the zone is nearer: its top is at 3.5.
  ASSERT_TRUE(Physics::Raycast({0.3f, 10, 0}, {0, -1, 0}, hit, 100, Physics::kAllLayers, true));
  EXPECT_EQ(hit.collider->gameObject(), zone);
  // A reach of 5 ends at y = 5, above both boxes.
  EXPECT_FALSE(Physics::Raycast({0.3f, 10, 0}, {0, -1, 0}, hit, 5.0f));
  EXPECT_FALSE(Physics::Raycast({5, 10, 0}, {0, -1, 0}, hit));
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
  Physics::SetGravity({0, 0, 0});
  struct Case {
    // Force gives 10 / 2 * 0.02 = 0.1, Acceleration ignores mass (10 * 0.02 = 0.2), Impulse gives
    // 10 / 2 = 5 and VelocityChange adds 10 as it is.
    ForceMode mode;
    Vector3 push;
    Vector3 afterOneStep;  // mass 2, dt 0.02
  } cases[] = {
      {ForceMode::Force, {10, 0, 0}, {0.1f, 0, 0}},
      {ForceMode::Acceleration, {10, 0, 0}, {0.2f, 0, 0}},
      {ForceMode::Impulse, {10, 0, 0}, {5, 0, 0}},
      {ForceMode::VelocityChange, {10, 0, 0}, {10, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    World::Get().DestroyAll();
    auto* go = Body("Body", {0, 0, 0});
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetMass(2);
    Simulate(1);
    rb->AddForce(c.push, c.mode);
    Simulate(1);
    EXPECT_NEAR(rb->velocity().x, c.afterOneStep.x, 1e-4f);
    Simulate(3);  // a continuous force lasts one step only
    EXPECT_NEAR(rb->velocity().x, c.afterOneStep.x, 1e-4f);
  }
}

// Game code moving a dynamic body (a tween on its x) moves the body; its velocity stays.
TEST_F(PhysicsTest, MovingADynamicBodysTransformTeleportsIt) {
  auto* go = Body("Flyer", {0, 10, 0});
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetVelocity({0, 0, 2});
  Simulate(5);
  Vector3 p = go->transform().position();
  go->transform().SetPosition({3, p.y, p.z});
  Simulate(1);
  EXPECT_NEAR(go->transform().position().x, 3, 1e-4f);
  EXPECT_NEAR(rb->velocity().z, 2, 1e-4f);
  // One step at the kept velocity adds 2 * 0.02 = 0.04.
  EXPECT_NEAR(go->transform().position().z, p.z + 0.04f, 1e-3f);
}
