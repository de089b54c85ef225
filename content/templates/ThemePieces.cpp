// "Theme/SciFi", "Theme/WinterFall", "Theme/Western", "Theme/Pirate": the little diorama of each map that the
// start menu shows for the chosen map. Each stands on a round base 2 m across, its origin at the centre of
// the base's underside, built from the same props as the map's scenery at a smaller scale.
#include "content/Build.h"
#include "content/scenes/ThemeProps.h"
#include "content/templates/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector3;
namespace p = props;

constexpr float kBase = 0.24f;  // thickness of the base; props stand on its top

// The piece's root and the group its props go in, on top of the base.
eng::Transform* Base(const std::string& name, Color top, Color side) {
  static const auto slab = eng::Meshes::RoundedCylinder(1.0f, kBase, 0.06f, 40);
  eng::GameObject* root = eng::GameObject::Create(name);
  MeshPart("Base", &root->transform(), slab, side, {0, kBase / 2, 0}, 0.2f);
  p::Part("Top", &root->transform(), p::Cylinder(), top, {0, kBase + 0.005f, 0}, {1.84f, 0.01f, 1.84f}, 0.1f);
  return &p::Group("Props", &root->transform(), {0, kBase, 0}, 0, 0.36f)->transform();
}

eng::GameObject* SciFi() {
  eng::Transform* t = Base("Theme/SciFi", Color::Hex(0xC9D6EA), Color::Hex(0x5B6CFF));
  p::Tower(t, {-1.1f, 0, 0.6f}, {1.4f, 2.6f, 1.4f}, Color::Hex(0x8290AE), Color::Hex(0x7CF0FF));
  p::Tower(t, {0.9f, 0, 1.3f}, {1.2f, 1.6f, 1.2f}, Color::Hex(0x9C98B8), Color::Hex(0xFF8AD8));
  p::Dome(t, {1.2f, 0, -1.1f}, 0.9f, Color::Hex(0xB8C4DE));  // half sunk, and not through the base
  p::Dish(t, {-1.4f, 0, -1.5f}, 1.3f);
  p::Hologram(t, {0.2f, 2.6f, -0.2f}, {1.4f, 0.9f}, Color::Hex(0x7CF0FF));
  return t->parent()->gameObject();
}

eng::GameObject* WinterFall() {
  eng::Transform* t = Base("Theme/WinterFall", Color::Hex(0xF4F8FF), Color::Hex(0x4E5E78));
  p::House(t, {-0.6f, 0, 0.6f}, 20, Color::Hex(0xB89A80), Color::Hex(0x7B4B4B));
  p::Pine(t, {1.6f, 0, 0.9f}, 3.0f);
  p::Pine(t, {1.9f, 0, -0.6f}, 2.2f);
  p::Snowman(t, {-0.2f, 0, -1.7f}, 1.0f);
  eng::GameObject* flake = p::Snowflake(t, {-1.9f, 2.6f, -0.6f}, 1.0f, Color::Hex(0xBFE4FF));
  flake->transform().SetLocalEulerAngles({20, 0, 12});
  p::Spin(flake);
  return t->parent()->gameObject();
}

eng::GameObject* Western() {
  eng::Transform* t = Base("Theme/Western", Color::Hex(0xE2B98A), Color::Hex(0x8C6440));
  p::Saloon(t, {-0.4f, 0, 0.7f}, 15, Color::Hex(0xA8764E));
  p::Cactus(t, {1.8f, 0, -0.3f}, 2.4f, 2);
  p::Cactus(t, {-1.8f, 0, -1.0f}, 1.6f, 1);
  p::Rock(t, {0.6f, 0, -1.7f}, {1.2f, 0.8f, 1.0f}, Color::Hex(0xB96F4A));
  p::WaterTower(t, {1.7f, 0, 1.6f}, 0.7f);
  p::FaceCamera(p::SheriffStar(t, {-0.4f, 3.6f, 0.7f}, 0.9f));
  return t->parent()->gameObject();
}

eng::GameObject* Pirate() {
  eng::Transform* t = Base("Theme/Pirate", Color::Hex(0x4FC3D0), Color::Hex(0x2E7FA0));
  p::Island(t, {-0.3f, 0, 0.2f}, 1.9f, Color::Hex(0xF0D9A0));
  p::Palm(t, {-1.0f, 0.55f, 0.6f}, 2.8f, 0.4f);
  p::Chest(t, {0.6f, 0.55f, 0.6f}, 25, 0.9f);
  p::PirateFigure(t, {0.1f, 0.55f, -0.6f}, 200, 0.9f, false);
  p::Ship(t, {1.7f, 0, -1.2f}, 60, 0.45f);
  eng::GameObject* coin = p::GoldCoin(t, {0.6f, 2.0f, 0.6f}, 0.6f);
  coin->transform().SetLocalEulerAngles({15, 0, 20});
  p::Spin(coin);
  return t->parent()->gameObject();
}

}  // namespace

void RegisterThemePieces() {
  eng::Resources::RegisterTemplate("Theme/SciFi", SciFi);
  eng::Resources::RegisterTemplate("Theme/WinterFall", WinterFall);
  eng::Resources::RegisterTemplate("Theme/Western", Western);
  eng::Resources::RegisterTemplate("Theme/Pirate", Pirate);
}

}  // namespace content
