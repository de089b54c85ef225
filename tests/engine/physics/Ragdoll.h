#pragma once
// An 11-bone ragdoll built from primitives (pelvis, spine, head, upper and lower arms and legs),
// each bone a child of its parent bone with a Rigidbody, one collider and a joint to its parent.
// Shared by the physics tests and the physics benchmark.
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace ragdoll {

struct Bone {
  eng::GameObject* go = nullptr;
  eng::Rigidbody* body = nullptr;
  eng::Collider* collider = nullptr;
  eng::Joint* joint = nullptr;
  int parent = -1;
  eng::Vector3 anchorInParent{0, 0, 0};  // where the joint sits, in the parent bone's frame
};

struct Ragdoll {
  eng::GameObject* root = nullptr;
  std::vector<Bone> bones;
  // Animated (kinematic triggers) or physical (dynamic solids), as a ragdoll switch does it.
  void SetPhysical(bool on) {
    for (Bone& b : bones) {
      b.collider->SetIsTrigger(!on);
      b.body->SetIsKinematic(!on);
    }
  }
};

inline Ragdoll Build(const eng::Vector3& pelvisAt, bool physical) {
  using eng::Vector3;
  struct BoneDesc {
    const char* name;
    int parent;
    Vector3 local;
    char shape;  // 'b' box, 's' sphere, 'c' capsule
    float radius, height;
    int dir;
    Vector3 center;
    bool hinge;
    Vector3 axis;
  };
  const BoneDesc layout[] = {
      {"Pelvis", -1, pelvisAt, 'b', 0, 0, 1, {0, 0, 0}, false, {0, 1, 0}},
      {"Spine", 0, {0, 0.12f, 0}, 'c', 0.13f, 0.40f, 1, {0, 0.2f, 0}, false, {0, 1, 0}},
      {"Head", 1, {0, 0.42f, 0}, 's', 0.12f, 0, 1, {0, 0.12f, 0}, false, {0, 1, 0}},
      {"UpperArmL", 1, {-0.2f, 0.35f, 0}, 'c', 0.06f, 0.30f, 0, {-0.15f, 0, 0}, false, {-1, 0, 0}},
      {"LowerArmL", 3, {-0.3f, 0, 0}, 'c', 0.05f, 0.30f, 0, {-0.15f, 0, 0}, true, {0, 0, 1}},
      {"UpperArmR", 1, {0.2f, 0.35f, 0}, 'c', 0.06f, 0.30f, 0, {0.15f, 0, 0}, false, {1, 0, 0}},
      {"LowerArmR", 5, {0.3f, 0, 0}, 'c', 0.05f, 0.30f, 0, {0.15f, 0, 0}, true, {0, 0, 1}},
      {"UpperLegL", 0, {-0.1f, -0.08f, 0}, 'c', 0.08f, 0.45f, 1, {0, -0.22f, 0}, false, {0, -1, 0}},
      {"LowerLegL", 7, {0, -0.45f, 0}, 'c', 0.07f, 0.45f, 1, {0, -0.22f, 0}, true, {1, 0, 0}},
      {"UpperLegR", 0, {0.1f, -0.08f, 0}, 'c', 0.08f, 0.45f, 1, {0, -0.22f, 0}, false, {0, -1, 0}},
      {"LowerLegR", 9, {0, -0.45f, 0}, 'c', 0.07f, 0.45f, 1, {0, -0.22f, 0}, true, {1, 0, 0}},
  };
  Ragdoll r;
  eng::BuildScope scope;  // everything wakes together, after the fields are set
  for (const BoneDesc& s : layout) {
    Bone b;
    b.parent = s.parent;
    eng::Transform* parent = s.parent < 0 ? nullptr : &r.bones[size_t(s.parent)].go->transform();
    b.go = eng::GameObject::Create(s.name, parent);
    b.go->transform().SetLocalPosition(s.local);
    b.body = b.go->AddComponent<eng::Rigidbody>();
    b.body->SetMass(s.shape == 'b' ? 8.0f : 3.0f);
    b.body->SetIsKinematic(!physical);
    if (s.shape == 'b') {
      auto* c = b.go->AddComponent<eng::BoxCollider>();
      c->SetSize({0.32f, 0.2f, 0.2f});
      b.collider = c;
    } else if (s.shape == 's') {
      auto* c = b.go->AddComponent<eng::SphereCollider>();
      c->SetRadius(s.radius);
      b.collider = c;
    } else {
      auto* c = b.go->AddComponent<eng::CapsuleCollider>();
      c->SetRadius(s.radius);
      c->SetHeight(s.height);
      c->SetDirection(s.dir);
      b.collider = c;
    }
    b.collider->SetCenter(s.center);
    b.collider->SetIsTrigger(!physical);
    if (s.parent >= 0) {
      eng::Rigidbody* parentBody = r.bones[size_t(s.parent)].body;
      if (s.hinge) {
        auto* j = b.go->AddComponent<eng::HingeJoint>();
        j->SetAxis(s.axis);
        j->SetUseLimits(true);
        j->SetLimits(-5, 120);
        b.joint = j;
      } else {
        auto* j = b.go->AddComponent<eng::CharacterJoint>();
        j->SetAxis(s.axis);
        j->SetSwingAxis(std::abs(s.axis.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
        j->SetTwistLimits(-20, 20);
        j->SetSwingLimits(45, 30);
        b.joint = j;
      }
      b.joint->SetConnectedBody(parentBody);
      b.anchorInParent = s.local;
    }
    r.bones.push_back(b);
  }
  r.root = r.bones[0].go;
  return r;
}

}  // namespace ragdoll
