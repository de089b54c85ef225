// The characters "Player/P_0" to "Player/P_5": jointed ragdolls of eleven bones made of primitives, the same
// skeleton dressed six ways, animated (idle and the dances) while the character is alive; their portraits
// for the skin shop; and "Player/DrawLine", the aim line that rides on the character.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "content/Build.h"
#include "content/Painting.h"
#include "content/Tuning.h"
#include "content/templates/Characters.h"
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
#include "engine/render/Texture.h"
#include "game/core/TemplatePath.h"
#include "game/gameplay/BeiSaiEr.h"

namespace content {
namespace {

using eng::Vector3;

// The colours of a character: its suit (chest, upper arms), skin (head, forearms), dark parts (pelvis,
// thighs, details) and boots (shins).
struct Palette {
  eng::Color suit, skin, dark, boots;
};

// The bones of a built character, for the look's own pieces.
struct Bones {
  eng::Transform *pelvis, *chest, *head;
  eng::Transform *upperArm[2], *lowerArm[2], *upperLeg[2], *lowerLeg[2];  // [0] left, [1] right
};

// What makes one skin a character of its own. Every skin has the same bones, joints, colliders and masses,
// so each plays the run and falls as a ragdoll the same way; only the meshes differ.
struct Look {
  const char* path;
  Palette pal;
  float girth = 1;       // width and depth of the torso's meshes
  float limbs = 1;       // thickness of the limbs' meshes
  bool boxHead = false;  // a boxy head instead of a round one
  void (*dress)(const Bones&, const Palette&) = nullptr;
};

// A bone: an object with a rigid body (its mass), placed at its joint, with a collider added by the caller.
// Bodies start kinematic with trigger colliders, as the animated character keeps them until it goes limp,
// so a model shown outside a run (the menu) stands still instead of collapsing.
eng::GameObject* Bone(const std::string& name, eng::Transform* parent, Vector3 localPos, float mass) {
  eng::GameObject* b = eng::GameObject::Create(name, parent);
  b->transform().SetLocalPosition(localPos);
  auto* rb = b->AddComponent<eng::Rigidbody>();
  rb->SetMass(mass);
  rb->SetDrag(0.05f);
  rb->SetAngularDrag(0.6f);
  rb->SetIsKinematic(true);
  return b;
}

// Every character's limbs come in a few sizes: one mesh per size, shared (meshes are never changed once made).
std::shared_ptr<eng::Mesh> LimbMesh(float radius, float length) {
  static std::map<std::pair<float, float>, std::shared_ptr<eng::Mesh>> made;
  auto& m = made[{radius, length}];
  if (!m) m = eng::Meshes::Capsule(radius, length, 20);
  return m;
}

void Capsule(eng::GameObject* bone, float radius, float length, eng::Color colour, float thickness) {
  auto* c = bone->AddComponent<eng::CapsuleCollider>();
  c->SetRadius(radius);
  c->SetHeight(length);
  c->SetCenter({0, -length / 2 + radius, 0});
  c->SetIsTrigger(true);
  const float r = radius * thickness;
  MeshPart("Mesh", &bone->transform(), LimbMesh(r, length - 2 * (radius - r)), colour,
           {0, -length / 2 + radius, 0});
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

// A mesh piece of a look, turned by Euler angles.
eng::GameObject* Piece(const char* name, eng::Transform* bone, std::shared_ptr<eng::Mesh> mesh, eng::Color colour,
                       Vector3 at, Vector3 euler = {0, 0, 0}, float gloss = 0.25f) {
  eng::GameObject* go = MeshPart(name, bone, std::move(mesh), colour, at, gloss);
  go->transform().SetLocalEulerAngles(euler);
  return go;
}

std::shared_ptr<eng::AnimatorController> CharacterController() {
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
    auto c = std::make_shared<eng::AnimatorController>("Character");
    c->AddState("Idle", idle);
    // One switch per dance: on, the character dances it; off, it goes back to idling.
    for (const DanceMove& d : DanceMoves()) {
      c->AddBool(d.name);
      c->AddState(d.name, d.clip);
      c->AddTransition(std::string(eng::AnimatorController::kAnyState), d.name).If(d.name).Duration(0.25f);
      c->AddTransition(d.name, "Idle").IfNot(d.name).Duration(0.25f);
    }
    return c;
  }();
  return controller;
}

// The default character's suit and skin are tuning values.
Palette PaletteOf(const Look& look) {
  Palette pal = look.pal;
  if (std::string_view(look.path) == "Player/P_0") {
    pal.suit = Tuning::Colour("look.player");
    pal.skin = Tuning::Colour("look.playerSkin");
  }
  return pal;
}

eng::GameObject* BuildCharacter(const Look& look) {
  const Palette pal = PaletteOf(look);
  const float g = look.girth, th = look.limbs;
  eng::GameObject* root = eng::GameObject::Create(std::string(look.path));
  Bones bones{};

  eng::GameObject* pelvis = Bone("Pelvis", &root->transform(), {0, 0.72f, 0}, 3);
  auto* pbox = pelvis->AddComponent<eng::BoxCollider>();
  pbox->SetSize({0.34f, 0.2f, 0.22f});
  pbox->SetIsTrigger(true);
  MeshPart("Mesh", &pelvis->transform(), eng::Meshes::RoundedBox({0.34f * g, 0.2f, 0.22f * g}, 0.05f, 0.05f), pal.dark);
  bones.pelvis = &pelvis->transform();

  eng::GameObject* chest = Bone("Chest", &pelvis->transform(), {0, 0.12f, 0}, 4);
  auto* cbox = chest->AddComponent<eng::BoxCollider>();
  cbox->SetSize({0.38f, 0.36f, 0.24f});
  cbox->SetCenter({0, 0.18f, 0});
  cbox->SetIsTrigger(true);
  MeshPart("Mesh", &chest->transform(), eng::Meshes::RoundedBox({0.38f * g, 0.36f, 0.24f * g}, 0.07f, 0.07f), pal.suit,
           {0, 0.18f, 0});
  Joint(chest, pelvis, -15, 25, 20);
  bones.chest = &chest->transform();

  eng::GameObject* head = Bone("Head", &chest->transform(), {0, 0.38f, 0}, 1.2f);
  auto* hs = head->AddComponent<eng::SphereCollider>();
  hs->SetRadius(0.17f);
  hs->SetCenter({0, 0.14f, 0});
  hs->SetIsTrigger(true);
  if (look.boxHead)
    MeshPart("Mesh", &head->transform(), eng::Meshes::RoundedBox({0.32f, 0.28f, 0.3f}, 0.04f, 0.04f), pal.skin,
             {0, 0.14f, 0}, 0.6f);
  else
    MeshPart("Mesh", &head->transform(), eng::Meshes::Sphere(0.17f, 28, 14), pal.skin, {0, 0.14f, 0});
  Joint(head, chest, -30, 30, 30);
  bones.head = &head->transform();

  for (int side : {-1, 1}) {
    const int i = side < 0 ? 0 : 1;
    std::string s = side < 0 ? ".L" : ".R";
    eng::GameObject* ua = Bone("UpperArm" + s, &chest->transform(), {side * 0.26f, 0.32f, 0}, 0.8f);
    Capsule(ua, 0.06f, 0.3f, pal.suit, th);
    Joint(ua, chest, -40, 40, 70);
    eng::GameObject* la = Bone("LowerArm" + s, &ua->transform(), {0, -0.26f, 0}, 0.6f);
    Capsule(la, 0.055f, 0.28f, pal.skin, th);
    Joint(la, ua, -5, 110, 10);
    eng::GameObject* ul = Bone("UpperLeg" + s, &pelvis->transform(), {side * 0.1f, -0.06f, 0}, 1.5f);
    Capsule(ul, 0.075f, 0.34f, pal.dark, th);
    Joint(ul, pelvis, -20, 70, 30);
    eng::GameObject* ll = Bone("LowerLeg" + s, &ul->transform(), {0, -0.32f, 0}, 1.0f);
    Capsule(ll, 0.07f, 0.34f, pal.boots, th);
    Joint(ll, ul, -100, 5, 8);
    bones.upperArm[i] = &ua->transform();
    bones.lowerArm[i] = &la->transform();
    bones.upperLeg[i] = &ul->transform();
    bones.lowerLeg[i] = &ll->transform();
  }
  if (look.dress) look.dress(bones, pal);

  auto* anim = root->AddComponent<eng::Animator>();
  anim->SetController(CharacterController());
  return root;
}

using eng::Color;
using eng::Meshes;

// "Player/P_0", the spaceman: visor and antenna ball.
void DressSpaceman(const Bones& b, const Palette& pal) {
  Piece("Visor", b.head, Meshes::RoundedBox({0.24f, 0.08f, 0.06f}, 0.03f, 0.03f), pal.dark, {0, 0.16f, 0.14f}, {},
        0.9f);
  Piece("Antenna", b.head, Meshes::Sphere(0.04f, 12, 6), Color::Hex(0xFF6F91), {0, 0.34f, 0});
}

// "Player/P_1", the cowboy: a wide-brimmed hat, a neckerchief and a belt buckle.
void DressCowboy(const Bones& b, const Palette&) {
  const Color hat = Color::Hex(0x7A4A24), band = Color::Hex(0x3B2412);
  Piece("Brim", b.head, Meshes::Cylinder(0.3f, 0.025f, 32), hat, {0, 0.27f, 0}, {-6, 0, 0});
  Piece("Crown", b.head, Meshes::RoundedCylinder(0.14f, 0.16f, 0.05f, 28, 4), hat, {0, 0.35f, -0.01f}, {-6, 0, 0});
  Piece("Band", b.head, Meshes::Cylinder(0.145f, 0.03f, 28), band, {0, 0.3f, -0.005f}, {-6, 0, 0});
  Piece("Kerchief", b.chest, Meshes::RoundedBox({0.2f, 0.12f, 0.05f}, 0.02f, 0.02f), Color::Hex(0xD93A3A),
        {0, 0.31f, 0.12f}, {0, 0, 45});
  Piece("Buckle", b.pelvis, Meshes::RoundedBox({0.1f, 0.07f, 0.03f}, 0.01f, 0.01f), Color::Hex(0xF2C14E),
        {0, 0.04f, 0.12f}, {}, 0.9f);
}

// "Player/P_2", the knight: a closed helmet with a slit and a plume, shoulder plates and a long cape.
void DressKnight(const Bones& b, const Palette& pal) {
  const Color steel = Color::Hex(0xC9CFD8), plume = Color::Hex(0xE23B4E);
  Piece("Helmet", b.head, Meshes::RoundedCylinder(0.2f, 0.34f, 0.08f, 28, 5), steel, {0, 0.16f, 0}, {}, 0.85f);
  Piece("Slit", b.head, Meshes::Box({0.26f, 0.035f, 0.04f}), pal.dark, {0, 0.17f, 0.19f});
  Piece("Plume", b.head, Meshes::Capsule(0.05f, 0.34f, 12), plume, {0, 0.4f, -0.06f}, {-35, 0, 0});
  for (int i = 0; i < 2; ++i)
    Piece("Pauldron", b.upperArm[i], Meshes::Sphere(0.1f, 16, 8), steel, {0, 0.0f, 0}, {}, 0.85f);
  Piece("Cape", b.chest, Meshes::RoundedBox({0.44f, 0.7f, 0.03f}, 0.01f, 0.04f), plume, {0, 0.0f, -0.15f}, {-8, 0, 0});
}

// "Player/P_3", the bunny: long ears, a round belly, a pink nose and a fluffy tail.
void DressBunny(const Bones& b, const Palette&) {
  const Color fur = Color::Hex(0xFFF4F8), inner = Color::Hex(0xFF9EC0);
  for (int side : {-1, 1}) {
    eng::GameObject* ear = Piece("Ear", b.head, Meshes::Capsule(0.055f, 0.36f, 16), fur, {side * 0.08f, 0.44f, -0.01f},
                                 {0, 0, -side * 12.0f});
    Piece("Inner", &ear->transform(), Meshes::Capsule(0.03f, 0.26f, 12), inner, {0, 0, 0.035f});
  }
  Piece("Nose", b.head, Meshes::Sphere(0.03f, 10, 6), inner, {0, 0.12f, 0.17f});
  Piece("Belly", b.chest, Meshes::Sphere(0.19f, 24, 12), fur, {0, 0.12f, 0.06f});
  Piece("Tail", b.pelvis, Meshes::Sphere(0.08f, 14, 8), fur, {0, 0.02f, -0.14f});
}

// "Player/P_4", the robot: a box head with glowing eyes and an antenna, shoulder boxes and a chest light.
void DressRobot(const Bones& b, const Palette& pal) {
  const Color glow = Color::Hex(0xFFE45C);
  for (int side : {-1, 1})
    Piece("Eye", b.head, Meshes::Sphere(0.04f, 12, 6), glow, {side * 0.07f, 0.17f, 0.15f}, {}, 1);
  Piece("Mouth", b.head, Meshes::Box({0.14f, 0.025f, 0.02f}), pal.dark, {0, 0.07f, 0.152f});
  Piece("Stalk", b.head, Meshes::Cylinder(0.015f, 0.16f, 8), pal.dark, {0, 0.36f, 0});
  Piece("Bulb", b.head, Meshes::Sphere(0.04f, 12, 6), Color::Hex(0xFF5C5C), {0, 0.45f, 0}, {}, 1);
  for (int i = 0; i < 2; ++i)
    Piece("Shoulder", b.upperArm[i], Meshes::RoundedBox({0.16f, 0.12f, 0.16f}, 0.02f, 0.02f), pal.dark, {0, 0.0f, 0});
  Piece("Light", b.chest, Meshes::RoundedBox({0.12f, 0.08f, 0.03f}, 0.01f, 0.01f), Color::Hex(0x5CF2FF),
        {0, 0.22f, 0.13f}, {}, 1);
}

// "Player/P_5", the wizard: a tall pointed hat with a brim and a star, a long robe and a white beard.
void DressWizard(const Bones& b, const Palette& pal) {
  const Color hat = Color::Hex(0x4B3A9E), star = Color::Hex(0xFFD34D);
  Piece("Brim", b.head, Meshes::Cylinder(0.27f, 0.025f, 32), hat, {0, 0.27f, 0});
  const float radii[] = {0.16f, 0.12f, 0.085f, 0.05f, 0.025f};
  for (int i = 0; i < 5; ++i)
    Piece("Cone", b.head, Meshes::Cylinder(radii[i], 0.09f, 20), hat, {0, 0.32f + i * 0.085f, -0.01f * i},
          {-4.0f * i, 0, 0});
  Piece("Star", b.head, Meshes::Sphere(0.04f, 10, 6), star, {0, 0.36f, 0.15f}, {}, 0.9f);
  Piece("Beard", b.head, Meshes::Capsule(0.1f, 0.28f, 16), Color::Hex(0xF4F4F4), {0, 0.0f, 0.12f}, {12, 0, 0});
  Piece("Robe", b.pelvis, Meshes::Cylinder(0.24f, 0.5f, 24), pal.suit, {0, -0.22f, 0});
}

// Suit, skin, dark parts, boots; girth, limbs, box head; dress.
const Look kLooks[] = {
    {"Player/P_0", {Color::Hex(0x5B6CFF), Color::Hex(0xFFD9B8), Color::Hex(0x2E3350), Color::Hex(0xF4F4F8)},
     1, 1, false, DressSpaceman},
    {"Player/P_1", {Color::Hex(0xE39B3B), Color::Hex(0xE8B48A), Color::Hex(0x3B5BA5), Color::Hex(0x6B3E1F)},
     1.05f, 1, false, DressCowboy},
    {"Player/P_2", {Color::Hex(0xB9C1CC), Color::Hex(0xC9CFD8), Color::Hex(0x59606B), Color::Hex(0x8A919C)},
     1.15f, 1.2f, false, DressKnight},
    {"Player/P_3", {Color::Hex(0xFFC2D6), Color::Hex(0xFFF4F8), Color::Hex(0xFFB0C9), Color::Hex(0xFFF4F8)},
     1.3f, 1.25f, false, DressBunny},
    {"Player/P_4", {Color::Hex(0x3FB8AF), Color::Hex(0xA7B4C2), Color::Hex(0x34495E), Color::Hex(0x7F8C8D)},
     1.1f, 0.9f, true, DressRobot},
    {"Player/P_5", {Color::Hex(0x6C4FD8), Color::Hex(0xFFD9B8), Color::Hex(0x4B3A9E), Color::Hex(0x4B3A9E)},
     0.9f, 0.85f, false, DressWizard},
};


// Portraits: a head-and-shoulders picture on a tinted disc, each with its character's marks, painted from
// signed distances in -1..1 (y up).
float Circle(float u, float v, float cx, float cy, float r) { return std::hypot(u - cx, v - cy) - r; }
float Ellipse(float u, float v, float cx, float cy, float rx, float ry) {
  return (std::hypot((u - cx) / rx, (v - cy) / ry) - 1) * std::min(rx, ry);
}
float RoundRect(float u, float v, float cx, float cy, float hx, float hy, float r) {
  float dx = std::fabs(u - cx) - hx + r, dy = std::fabs(v - cy) - hy + r;
  return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - r;
}
// A triangle pointing up, apex at (cx, top), base half-width hw at y = base.
float Peak(float u, float v, float cx, float top, float base, float hw) {
  float t = (top - v) / (top - base);
  if (t < 0 || t > 1) return 1;
  return std::fabs(u - cx) - hw * t;
}
float Cover(float d) { return eng::Clamp01(0.5f - d * 48); }
void Over(Color& c, Color layer, float d) { c = eng::Lerp(c, Color(layer.r, layer.g, layer.b, 1), Cover(d)); }

Color Portrait(int index, const Palette& pal, float u, float v) {
  Color bg = eng::Lerp(pal.suit, Color::White(), 0.72f);
  Color c = bg;
  const float disc = Circle(u, v, 0, 0, 0.96f);
  const float headY = 0.12f, headR = 0.34f;
  if (index == 2) Over(c, Color::Hex(0xE23B4E), RoundRect(u, v, 0, -0.72f, 0.7f, 0.45f, 0.2f));  // cape
  if (index == 3)
    for (float side : {-1.0f, 1.0f}) {
      Over(c, Color::Hex(0xFFF4F8), Ellipse(u, v, side * 0.17f, 0.68f, 0.11f, 0.34f));
      Over(c, Color::Hex(0xFF9EC0), Ellipse(u, v, side * 0.17f, 0.68f, 0.055f, 0.26f));
    }
  Over(c, pal.suit, RoundRect(u, v, 0, -0.78f, index == 3 ? 0.62f : 0.52f, 0.42f, 0.22f));  // shoulders
  if (index == 4)
    Over(c, pal.skin, RoundRect(u, v, 0, headY, 0.33f, 0.3f, 0.06f));
  else
    Over(c, pal.skin, Circle(u, v, 0, headY, headR));
  switch (index) {
    case 0:
      Over(c, pal.dark, RoundRect(u, v, 0, headY + 0.03f, 0.25f, 0.08f, 0.07f));
      Over(c, Color::Hex(0xFF6F91), Circle(u, v, 0, 0.62f, 0.08f));
      break;
    case 1:
      Over(c, Color::Hex(0x7A4A24), RoundRect(u, v, 0, 0.42f, 0.62f, 0.05f, 0.05f));
      Over(c, Color::Hex(0x7A4A24), RoundRect(u, v, 0, 0.58f, 0.26f, 0.16f, 0.1f));
      Over(c, Color::Hex(0x3B2412), RoundRect(u, v, 0, 0.48f, 0.26f, 0.03f, 0.01f));
      Over(c, Color::Hex(0xD93A3A), RoundRect(u, v, 0, -0.3f, 0.2f, 0.08f, 0.05f));
      for (float side : {-1.0f, 1.0f}) Over(c, pal.dark, Circle(u, v, side * 0.12f, headY + 0.02f, 0.035f));
      break;
    case 2:
      Over(c, Color::Hex(0xE23B4E), Ellipse(u, v, -0.1f, 0.62f, 0.1f, 0.22f));
      Over(c, Color::Hex(0xC9CFD8), RoundRect(u, v, 0, headY + 0.04f, 0.38f, 0.42f, 0.2f));
      Over(c, pal.dark, RoundRect(u, v, 0, headY + 0.06f, 0.27f, 0.035f, 0.02f));
      break;
    case 3:
      Over(c, Color::Hex(0xFF9EC0), Circle(u, v, 0, headY - 0.04f, 0.05f));
      for (float side : {-1.0f, 1.0f}) Over(c, pal.dark, Circle(u, v, side * 0.13f, headY + 0.06f, 0.04f));
      break;
    case 4:
      for (float side : {-1.0f, 1.0f}) Over(c, Color::Hex(0xFFE45C), Circle(u, v, side * 0.13f, headY + 0.06f, 0.07f));
      Over(c, pal.dark, RoundRect(u, v, 0, headY - 0.15f, 0.15f, 0.025f, 0.01f));
      Over(c, pal.dark, RoundRect(u, v, 0, 0.52f, 0.02f, 0.1f, 0.01f));
      Over(c, Color::Hex(0xFF5C5C), Circle(u, v, 0, 0.64f, 0.07f));
      break;
    case 5:
      Over(c, Color::Hex(0xF4F4F4), Ellipse(u, v, 0, headY - 0.3f, 0.24f, 0.3f));
      for (float side : {-1.0f, 1.0f}) Over(c, pal.dark, Circle(u, v, side * 0.12f, headY + 0.05f, 0.035f));
      Over(c, Color::Hex(0x4B3A9E), RoundRect(u, v, 0, 0.4f, 0.56f, 0.05f, 0.05f));
      Over(c, Color::Hex(0x4B3A9E), Peak(u, v, 0.06f, 0.98f, 0.4f, 0.3f));
      Over(c, Color::Hex(0xFFD34D), Circle(u, v, 0.02f, 0.56f, 0.06f));
      break;
    default: break;
  }
  c.a = Cover(disc);
  return c;
}

const Look* LookAt(std::string_view path) {
  for (const Look& l : kLooks)
    if (path == l.path) return &l;
  return nullptr;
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

const std::vector<std::string>& CharacterPaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> v;
    for (const Look& l : kLooks) v.emplace_back(l.path);
    return v;
  }();
  return paths;
}

eng::Sprite CharacterPortrait(std::string_view path) {
  static std::map<std::string, eng::Sprite, std::less<>> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  const Look* look = LookAt(path);
  if (!look) return {};
  const int index = int(look - kLooks);
  const Palette pal = PaletteOf(*look);
  constexpr int n = 128;
  // Painted when uploaded, and kept on the GPU only.
  eng::Sprite sprite(std::make_shared<eng::Texture>(n, n, [index, pal] {
    return PaintPixels(n, [&](float u, float v) { return Portrait(index, pal, u, v); });
  }));
  cache.emplace(std::string(path), sprite);
  return sprite;
}

void RegisterPlayerTemplates() {
  for (const Look& l : kLooks) {
    const Look* look = &l;
    eng::Resources::RegisterTemplate(l.path, [look] { return BuildCharacter(*look); });
  }
  eng::Resources::RegisterTemplate(std::string(TemplatePath::DrawLine), BuildDrawLine);
}

}  // namespace content
