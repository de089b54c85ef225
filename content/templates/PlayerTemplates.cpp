// "Player/P_0", the default character: a jointed ragdoll of eleven bones made of primitives, animated while
// the character is alive; and "Player/DrawLine", the aim line that rides on the character.
#include <cmath>
#include <vector>

#include "content/Build.h"
#include "content/Tuning.h"
#include "content/templates/Templates.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "game/core/TemplatePath.h"
#include "game/gameplay/BeiSaiEr.h"

namespace content {
namespace {

using eng::Vector3;

struct Palette {
  eng::Color suit = Tuning::Colour("look.player");
  eng::Color skin = Tuning::Colour("look.playerSkin");
  eng::Color dark = eng::Color::Hex(0x2E3350);
  eng::Color boots = eng::Color::Hex(0xF4F4F8);
};

// A bone: an object with a rigid body (its mass), placed at its joint, with a collider added by the caller.
eng::GameObject* Bone(const std::string& name, eng::Transform* parent, Vector3 localPos, float mass) {
  eng::GameObject* b = eng::GameObject::Create(name, parent);
  b->transform().SetLocalPosition(localPos);
  auto* rb = b->AddComponent<eng::Rigidbody>();
  rb->SetMass(mass);
  rb->SetDrag(0.05f);
  rb->SetAngularDrag(0.6f);
  return b;
}

void Capsule(eng::GameObject* bone, float radius, float length, eng::Color colour) {
  auto* c = bone->AddComponent<eng::CapsuleCollider>();
  c->SetRadius(radius);
  c->SetHeight(length);
  c->SetCenter({0, -length / 2 + radius, 0});
  MeshPart("Mesh", &bone->transform(), eng::Meshes::Capsule(radius, length, 20), colour, {0, -length / 2 + radius, 0});
}

void Joint(eng::GameObject* bone, eng::GameObject* to, float twistLow, float twistHigh, float swing) {
  auto* j = bone->AddComponent<eng::CharacterJoint>();
  j->SetConnectedBody(to->GetComponent<eng::Rigidbody>());
  j->SetAnchor({0, 0, 0});
  j->SetAxis({0, 1, 0});
  j->SetSwingAxis({1, 0, 0});
  j->SetTwistLimits(twistLow, twistHigh);
  j->SetSwingLimits(swing, swing);
}

std::shared_ptr<eng::AnimatorController> IdleController() {
  static std::shared_ptr<eng::AnimatorController> controller = [] {
    // A gentle breathing bob with swaying arms, two seconds a loop.
    auto idle = std::make_shared<eng::AnimationClip>("Idle", true);
    idle->Position("Pelvis", {{0, {0, 0.72f, 0}}, {1, {0, 0.70f, 0}}, {2, {0, 0.72f, 0}}});
    idle->EulerRotation("Pelvis/Chest", {{0, {0, 0, 0}}, {1, {4, 0, 0}}, {2, {0, 0, 0}}});
    idle->EulerRotation("Pelvis/Chest/Head", {{0, {0, 0, 0}}, {0.5f, {0, 0, 4}}, {1.5f, {0, 0, -4}}, {2, {0, 0, 0}}});
    idle->EulerRotation("Pelvis/Chest/UpperArm.L", {{0, {0, 0, -8}}, {1, {6, 0, -12}}, {2, {0, 0, -8}}});
    idle->EulerRotation("Pelvis/Chest/UpperArm.R", {{0, {0, 0, 8}}, {1, {6, 0, 12}}, {2, {0, 0, 8}}});
    idle->EulerRotation("Pelvis/UpperLeg.L", {{0, {0, 0, 0}}, {1, {-3, 0, 0}}, {2, {0, 0, 0}}});
    idle->EulerRotation("Pelvis/UpperLeg.L/LowerLeg.L", {{0, {0, 0, 0}}, {1, {6, 0, 0}}, {2, {0, 0, 0}}});
    idle->EulerRotation("Pelvis/UpperLeg.R", {{0, {0, 0, 0}}, {1, {-3, 0, 0}}, {2, {0, 0, 0}}});
    idle->EulerRotation("Pelvis/UpperLeg.R/LowerLeg.R", {{0, {0, 0, 0}}, {1, {6, 0, 0}}, {2, {0, 0, 0}}});
    auto c = std::make_shared<eng::AnimatorController>("P_0");
    c->AddState("Idle", idle);
    return c;
  }();
  return controller;
}

eng::GameObject* BuildP0() {
  Palette pal;
  eng::GameObject* root = eng::GameObject::Create(std::string("Player/P_0"));

  eng::GameObject* pelvis = Bone("Pelvis", &root->transform(), {0, 0.72f, 0}, 3);
  auto* pbox = pelvis->AddComponent<eng::BoxCollider>();
  pbox->SetSize({0.34f, 0.2f, 0.22f});
  MeshPart("Mesh", &pelvis->transform(), eng::Meshes::RoundedBox({0.34f, 0.2f, 0.22f}, 0.05f, 0.05f), pal.dark);

  eng::GameObject* chest = Bone("Chest", &pelvis->transform(), {0, 0.12f, 0}, 4);
  auto* cbox = chest->AddComponent<eng::BoxCollider>();
  cbox->SetSize({0.38f, 0.36f, 0.24f});
  cbox->SetCenter({0, 0.18f, 0});
  MeshPart("Mesh", &chest->transform(), eng::Meshes::RoundedBox({0.38f, 0.36f, 0.24f}, 0.07f, 0.07f), pal.suit, {0, 0.18f, 0});
  Joint(chest, pelvis, -15, 25, 20);

  eng::GameObject* head = Bone("Head", &chest->transform(), {0, 0.38f, 0}, 1.2f);
  auto* hs = head->AddComponent<eng::SphereCollider>();
  hs->SetRadius(0.17f);
  hs->SetCenter({0, 0.14f, 0});
  MeshPart("Mesh", &head->transform(), eng::Meshes::Sphere(0.17f, 28, 14), pal.skin, {0, 0.14f, 0});
  MeshPart("Visor", &head->transform(), eng::Meshes::RoundedBox({0.24f, 0.08f, 0.06f}, 0.03f, 0.03f), pal.dark, {0, 0.16f, 0.14f}, 0.9f);
  MeshPart("Antenna", &head->transform(), eng::Meshes::Sphere(0.04f, 12, 6), eng::Color::Hex(0xFF6F91), {0, 0.34f, 0});
  Joint(head, chest, -30, 30, 30);

  for (int side : {-1, 1}) {
    std::string s = side < 0 ? ".L" : ".R";
    eng::GameObject* ua = Bone("UpperArm" + s, &chest->transform(), {side * 0.26f, 0.32f, 0}, 0.8f);
    Capsule(ua, 0.06f, 0.3f, pal.suit);
    Joint(ua, chest, -40, 40, 70);
    eng::GameObject* la = Bone("LowerArm" + s, &ua->transform(), {0, -0.26f, 0}, 0.6f);
    Capsule(la, 0.055f, 0.28f, pal.skin);
    Joint(la, ua, -5, 110, 10);
    eng::GameObject* ul = Bone("UpperLeg" + s, &pelvis->transform(), {side * 0.1f, -0.06f, 0}, 1.5f);
    Capsule(ul, 0.075f, 0.34f, pal.dark);
    Joint(ul, pelvis, -20, 70, 30);
    eng::GameObject* ll = Bone("LowerLeg" + s, &ul->transform(), {0, -0.32f, 0}, 1.0f);
    Capsule(ll, 0.07f, 0.34f, pal.boots);
    Joint(ll, ul, -100, 5, 8);
  }

  auto* anim = root->AddComponent<eng::Animator>();
  anim->SetController(IdleController());
  return root;
}

// The marker where the jump would come down shows exactly while the aim line does.
struct ShowWithLine : eng::Component {
  eng::Handle<eng::LineRenderer> line;
  std::vector<eng::Handle<eng::MeshRenderer>> parts;
  void LateUpdate() override {
    eng::LineRenderer* l = line.Get();
    const bool on = l && l->enabled();
    for (const auto& h : parts)
      if (eng::MeshRenderer* r = h.Get(); r && r->enabled() != on) r->SetEnabled(on);
  }
};

eng::GameObject* BuildDrawLine() {
  eng::GameObject* root = eng::GameObject::Create(std::string(TemplatePath::DrawLine));
  auto* line = root->AddComponent<eng::LineRenderer>();
  line->startWidth = Tuning::Float("aimLine.width");
  line->endWidth = line->startWidth * 0.45f;
  line->startColor = eng::Color(1, 1, 1, 0.95f);
  line->endColor = eng::Color::Hex(0xFF9F43, 0.95f);
  eng::GameObject* self = eng::GameObject::Create("Self", &root->transform());
  self->transform().SetLocalPosition({0, 0.1f, 0});
  // The marker slides along the model's forward axis; its pivot sits just in front of the feet.
  eng::GameObject* pivot = eng::GameObject::Create("Marker", &root->transform());
  pivot->transform().SetLocalPosition({0, 0.04f, 0.5f});
  // The line ends in a target ring on the spot a release now would land on: an orange ring round a white
  // disc with an orange dot, drawn without light or shadow so it reads on any platform colour.
  eng::GameObject* target = eng::GameObject::Create("Target", &pivot->transform());
  auto* show = target->AddComponent<ShowWithLine>();
  show->line = line;
  static const auto disc = eng::Meshes::Cylinder(0.5f, 1, 32);
  const struct {
    const char* name;
    float diameter, y;
    eng::Color colour;
  } rings[] = {{"Ring", 0.9f, 0.035f, eng::Color::Hex(0xFF9F43)},
               {"Disc", 0.64f, 0.04f, eng::Color(1, 1, 1, 1)},
               {"Dot", 0.2f, 0.045f, eng::Color::Hex(0xFF9F43)}};
  for (const auto& r : rings) {
    eng::GameObject* part = MeshPart(r.name, &target->transform(), disc, r.colour, {0, r.y, 0});
    part->transform().SetLocalScale({r.diameter, 0.01f, r.diameter});
    auto* mr = part->GetComponent<eng::MeshRenderer>();
    mr->material().unlit = true;
    mr->castShadows = false;
    mr->SetEnabled(false);
    show->parts.emplace_back(mr);
  }
  auto* b = root->AddComponent<BeiSaiEr>();
  b->self = self;
  b->target = target;
  b->TargetSpeed = Tuning::Float("aimLine.TargetSpeed");
  b->_pathPointCount = int(Tuning::Float("aimLine._pathPointCount"));
  b->line = line;
  return root;
}

}  // namespace

void RegisterPlayerTemplates() {
  eng::Resources::RegisterTemplate("Player/P_0", BuildP0);
  eng::Resources::RegisterTemplate(std::string(TemplatePath::DrawLine), BuildDrawLine);
}

}  // namespace content
