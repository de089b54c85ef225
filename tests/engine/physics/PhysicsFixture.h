#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

// A clean world with physics hooked into the frame loop, stepped at the fixed 0.02 s.
class PhysicsTest : public ::testing::Test {
 public:
  void SetUp() override {
    eng::World::Get().DestroyAll();
    eng::Time::Reset();
    eng::Physics::SetGravity({0, -9.81f, 0});
    eng::Physics::Install();
  }
  void TearDown() override {
    eng::World::Get().DestroyAll();
    eng::Physics::Uninstall();
  }
  void Simulate(int steps) {
    for (int i = 0; i < steps; ++i) eng::World::Get().RunFrame(0.02f);
  }
  // A static box (a platform) centred at `at`.
  eng::GameObject* Platform(const std::string& name, eng::Vector3 at, eng::Vector3 size = {2, 1, 2}) {
    auto* go = eng::GameObject::Create(name);
    go->transform().SetPosition(at);
    go->AddComponent<eng::BoxCollider>()->SetSize(size);
    return go;
  }
  // A dynamic unit-ish box body centred at `at`.
  eng::GameObject* Body(const std::string& name, eng::Vector3 at, eng::Vector3 size = {0.5f, 0.5f, 0.5f}) {
    eng::BuildScope scope;
    auto* go = eng::GameObject::Create(name);
    go->transform().SetPosition(at);
    go->AddComponent<eng::Rigidbody>();
    go->AddComponent<eng::BoxCollider>()->SetSize(size);
    return go;
  }
};

// Records physics callbacks as "Enter:Other", "Stay:Other", "Exit:Other", "TriggerEnter:Other"...
struct ContactLog : eng::Component {
  std::vector<std::string> events;
  std::vector<eng::Vector3> enterNormals;  // first contact normal of each collision enter
  int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
  void Note(const char* kind, const eng::GameObject* other) { events.push_back(std::string(kind) + ":" + (other ? other->name() : "?")); }
  void OnCollisionEnter(const eng::Collision& c) override {
    Note("Enter", c.gameObject);
    if (c.contactCount > 0) enterNormals.push_back(c.GetContact(0).normal);
  }
  void OnCollisionStay(const eng::Collision& c) override { Note("Stay", c.gameObject); }
  void OnCollisionExit(const eng::Collision& c) override { Note("Exit", c.gameObject); }
  void OnTriggerEnter(eng::Collider* c) override { Note("TriggerEnter", c ? c->gameObject() : nullptr); }
  void OnTriggerExit(eng::Collider* c) override { Note("TriggerExit", c ? c->gameObject() : nullptr); }
};
