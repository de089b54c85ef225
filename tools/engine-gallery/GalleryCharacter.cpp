/*
 * Builds the figure as a tree of empty pivots and primitive meshes, then puts an animator on its
 * root. The clips find the parts by path from that root, so the names used when building and the
 * paths used in the clips must stay the same.
 */
#include "tools/engine-gallery/GalleryCharacter.h"

#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "tools/engine-gallery/Palette.h"
#include "tools/engine-gallery/WaveSwitch.h"

namespace gallery {

namespace {

// Places the part relative to its parent. A null mesh makes a bare pivot that only carries
// children, and the colour then goes unused.
eng::GameObject* Part(const char* name, eng::Transform* parent, eng::Vector3 at, std::shared_ptr<eng::Mesh> mesh,
                      eng::Color color) {
  auto* go = eng::GameObject::Create(name, parent);
  go->transform().SetLocalPosition(at);
  if (mesh) go->AddComponent<eng::MeshRenderer>(std::move(mesh), palette::Lit(color, 0.45f));
  return go;
}

std::shared_ptr<eng::AnimatorController> MakeController() {
  // Idle: the body bobs and the arms sway a little. Arms hang along -Y from the shoulder pivots; a
  // positive Z angle swings the right arm (+X side) outwards and up.
  auto idle = std::make_shared<eng::AnimationClip>("Idle", true);
  // The first and last keys of each curve match, so the 1.6 second cycle repeats without a jump.
  idle->Position("Body", {{0, {0, 0, 0}}, {0.8f, {0, 0.07f, 0}}, {1.6f, {0, 0, 0}}});
  idle->EulerRotation("Body/ArmL", {{0, {0, 0, -8}}, {0.8f, {0, 0, -14}}, {1.6f, {0, 0, -8}}});
  idle->EulerRotation("Body/ArmR", {{0, {0, 0, 8}}, {0.8f, {0, 0, 14}}, {1.6f, {0, 0, 8}}});
  idle->EulerRotation("Body/Head", {{0, {0, 0, 0}}, {0.8f, {4, 0, 0}}, {1.6f, {0, 0, 0}}});

  // Wave: the right arm up, swinging side to side; the head tilts towards it.
  auto wave = std::make_shared<eng::AnimationClip>("Wave", true);
  // Two equal keys hold the body still, slightly raised. Wave keys the same four parts as Idle, so
  // a crossfade has a pose for each of them on both sides.
  wave->Position("Body", {{0, {0, 0.03f, 0}}, {0.8f, {0, 0.03f, 0}}});
  wave->EulerRotation("Body/ArmR", {{0, {0, 0, 150}}, {0.4f, {0, 0, 118}}, {0.8f, {0, 0, 150}}});
  wave->EulerRotation("Body/ArmL", {{0, {0, 0, -10}}, {0.8f, {0, 0, -10}}});
  wave->EulerRotation("Body/Head", {{0, {0, 0, -10}}, {0.4f, {0, 0, -14}}, {0.8f, {0, 0, -10}}});

  auto c = std::make_shared<eng::AnimatorController>("GalleryCharacter");
  c->AddBool("Wave");
  c->AddState("Idle", idle);
  c->AddState("Wave", wave);
  // The two conditions are opposites of one bool, so either value leaves exactly one state to
  // settle in.
  c->AddTransition("Idle", "Wave").If("Wave").Duration(0.25f);
  c->AddTransition("Wave", "Idle").IfNot("Wave").Duration(0.35f);
  return c;
}

}  // namespace

eng::Animator* BuildCharacter(const eng::Vector3& at) {
  using eng::Meshes;
  auto* root = eng::GameObject::Create("Character");
  root->transform().SetPosition(at);
  eng::Transform* r = &root->transform();

  // Feet stay planted; everything above them belongs to "Body", which the clips move.
  Part("FootL", r, {-0.16f, 0.08f, -0.04f}, Meshes::Sphere(0.11f, 20, 10), palette::Ink);
  Part("FootR", r, {0.16f, 0.08f, -0.04f}, Meshes::Sphere(0.11f, 20, 10), palette::Ink);
  // The clips key the local position of Body around zero, so it is built at zero; an offset given
  // here would not be part of those keys.
  auto* body = Part("Body", r, {0, 0, 0}, nullptr, palette::Mint);
  eng::Transform* b = &body->transform();
  Part("Torso", b, {0, 0.72f, 0}, Meshes::Capsule(0.3f, 1.05f), palette::Mint);
  // The head is a pivot at the neck, so a tilt carries the face and eyes along.
  auto* head = Part("Head", b, {0, 1.42f, 0}, nullptr, palette::Skin);
  Part("Face", &head->transform(), {0, 0.12f, 0}, Meshes::Sphere(0.25f), palette::Skin);
  // Each eye's centre lies about 0.24 from the centre of the face, just within its 0.25 radius, so
  // the eye shows as a small bulge.
  Part("EyeL", &head->transform(), {-0.09f, 0.16f, -0.22f}, Meshes::Sphere(0.04f, 12, 6), palette::Ink);
  Part("EyeR", &head->transform(), {0.09f, 0.16f, -0.22f}, Meshes::Sphere(0.04f, 12, 6), palette::Ink);
  for (auto [name, x] : {std::pair{"ArmL", -0.33f}, std::pair{"ArmR", 0.33f}}) {
    // The pivot is the shoulder, so turning it swings the whole arm. The sleeve's lower end is at
    // -0.24 - 0.28 = -0.52, where the hand is centred.
    auto* arm = Part(name, b, {x, 1.05f, 0}, nullptr, palette::Mint);
    Part("Sleeve", &arm->transform(), {0, -0.24f, 0}, Meshes::Capsule(0.08f, 0.56f, 16), palette::Mint);
    Part("Hand", &arm->transform(), {0, -0.52f, 0}, Meshes::Sphere(0.09f, 16, 8), palette::Skin);
  }

  auto* animator = root->AddComponent<eng::Animator>();
  animator->SetController(MakeController());
  root->AddComponent<WaveSwitch>()->interval = 2;
  return animator;
}

}  // namespace gallery
