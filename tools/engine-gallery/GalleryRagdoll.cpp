#include "tools/engine-gallery/GalleryRagdoll.h"

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "tools/engine-gallery/Palette.h"

namespace gallery {

namespace {

enum class Shape { Box, Sphere, CapsuleX, CapsuleY };

struct BoneSpec {
  const char* name;
  int parent;
  eng::Vector3 local;   // joint position in the parent bone's frame
  Shape shape;
  eng::Vector3 size;    // box: edges; sphere: x radius; capsule: x radius, y height
  eng::Vector3 center;  // collider centre in the bone's frame
  float mass;           // kg
  eng::Vector3 axis;    // twist axis, along the limb
  float twist, swing1, swing2;  // degrees; knees and elbows swing mostly one way
  eng::Color color;
};

// Metres and kilograms of a small adult figure; arms along X, legs and spine along Y.
const BoneSpec kBones[] = {
    {"Pelvis", -1, {0, 0, 0}, Shape::Box, {0.34f, 0.2f, 0.2f}, {0, 0, 0}, 8, {0, 1, 0}, 0, 0, 0, palette::Periwinkle},
    {"Chest", 0, {0, 0.12f, 0}, Shape::CapsuleY, {0.14f, 0.42f, 0}, {0, 0.21f, 0}, 6, {0, 1, 0}, 15, 25, 20, palette::Coral},
    {"Head", 1, {0, 0.44f, 0}, Shape::Sphere, {0.13f, 0, 0}, {0, 0.13f, 0}, 3, {0, 1, 0}, 30, 35, 30, palette::Skin},
    {"UpperArmL", 1, {-0.2f, 0.36f, 0}, Shape::CapsuleX, {0.06f, 0.3f, 0}, {-0.15f, 0, 0}, 2, {-1, 0, 0}, 20, 60, 45, palette::Coral},
    {"LowerArmL", 3, {-0.3f, 0, 0}, Shape::CapsuleX, {0.05f, 0.3f, 0}, {-0.15f, 0, 0}, 1.5f, {-1, 0, 0}, 5, 70, 8, palette::Skin},
    {"UpperArmR", 1, {0.2f, 0.36f, 0}, Shape::CapsuleX, {0.06f, 0.3f, 0}, {0.15f, 0, 0}, 2, {1, 0, 0}, 20, 60, 45, palette::Coral},
    {"LowerArmR", 5, {0.3f, 0, 0}, Shape::CapsuleX, {0.05f, 0.3f, 0}, {0.15f, 0, 0}, 1.5f, {1, 0, 0}, 5, 70, 8, palette::Skin},
    {"UpperLegL", 0, {-0.1f, -0.08f, 0}, Shape::CapsuleY, {0.08f, 0.45f, 0}, {0, -0.22f, 0}, 4, {0, -1, 0}, 15, 45, 25, palette::Periwinkle},
    {"LowerLegL", 7, {0, -0.45f, 0}, Shape::CapsuleY, {0.07f, 0.45f, 0}, {0, -0.22f, 0}, 3, {0, -1, 0}, 5, 60, 8, palette::Periwinkle},
    {"UpperLegR", 0, {0.1f, -0.08f, 0}, Shape::CapsuleY, {0.08f, 0.45f, 0}, {0, -0.22f, 0}, 4, {0, -1, 0}, 15, 45, 25, palette::Periwinkle},
    {"LowerLegR", 9, {0, -0.45f, 0}, Shape::CapsuleY, {0.07f, 0.45f, 0}, {0, -0.22f, 0}, 3, {0, -1, 0}, 5, 60, 8, palette::Periwinkle},
};

void AddShape(eng::GameObject* go, const BoneSpec& s) {
  eng::Collider* collider = nullptr;
  std::shared_ptr<eng::Mesh> mesh;
  eng::Vector3 visualEuler{0, 0, 0};
  switch (s.shape) {
    case Shape::Box: {
      auto* c = go->AddComponent<eng::BoxCollider>();
      c->SetSize(s.size);
      collider = c;
      mesh = eng::Meshes::Box(s.size);
      break;
    }
    case Shape::Sphere: {
      auto* c = go->AddComponent<eng::SphereCollider>();
      c->SetRadius(s.size.x);
      collider = c;
      mesh = eng::Meshes::Sphere(s.size.x);
      break;
    }
    case Shape::CapsuleX:
    case Shape::CapsuleY: {
      auto* c = go->AddComponent<eng::CapsuleCollider>();
      c->SetRadius(s.size.x);
      c->SetHeight(s.size.y);
      c->SetDirection(s.shape == Shape::CapsuleX ? eng::CapsuleCollider::X : eng::CapsuleCollider::Y);
      collider = c;
      mesh = eng::Meshes::Capsule(s.size.x, s.size.y, 20);
      if (s.shape == Shape::CapsuleX) visualEuler = {0, 0, 90};  // the mesh's axis is Y
      break;
    }
  }
  collider->SetCenter(s.center);
  // The mesh sits on a child without a collider or body, so it rides along with the bone.
  auto* visual = eng::GameObject::Create("Visual", &go->transform());
  visual->transform().SetLocalPosition(s.center);
  visual->transform().SetLocalEulerAngles(visualEuler);
  visual->AddComponent<eng::MeshRenderer>(std::move(mesh), palette::Lit(s.color));
}

}  // namespace

Ragdoll BuildRagdoll(const eng::Vector3& pelvisAt, const eng::Vector3& eulerDegrees) {
  Ragdoll r;
  for (const BoneSpec& s : kBones) {
    eng::Transform* parent = s.parent < 0 ? nullptr : &r.bones[size_t(s.parent)].go->transform();
    auto* go = eng::GameObject::Create(s.name, parent);
    if (s.parent < 0) {
      go->transform().SetPosition(pelvisAt);
      go->transform().SetEulerAngles(eulerDegrees);
    } else {
      go->transform().SetLocalPosition(s.local);
    }
    auto* body = go->AddComponent<eng::Rigidbody>();
    body->SetMass(s.mass);
    body->SetAngularDrag(0.8f);  // stands in for joint friction, so hanging limbs settle
    AddShape(go, s);
    if (s.parent >= 0) {
      auto* j = go->AddComponent<eng::CharacterJoint>();
      j->SetAxis(s.axis);
      // Swing 1 turns about an axis across the limb: X for the spine and legs, Y for the arms.
      j->SetSwingAxis(std::abs(s.axis.y) > 0.5f ? eng::Vector3(1, 0, 0) : eng::Vector3(0, 1, 0));
      j->SetTwistLimits(-s.twist, s.twist);
      j->SetSwingLimits(s.swing1, s.swing2);
      j->SetConnectedBody(r.bones[size_t(s.parent)].body.Get());
    }
    r.bones.push_back({go, body, s.parent});
  }
  r.root = r.bones[0].go;
  return r;
}

}  // namespace gallery
