// "EndlessModel": the endless run ("Rank Battle"). The same run as the theme maps, whose landings never move
// the progress on (the platforms see the scene's name), under a night sky over an arena of glowing pillars.
#include <cmath>

#include "content/Build.h"
#include "content/scenes/RunScene.h"
#include "content/scenes/Scenes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector3;

// A dark floor with rings of tall pillars, each with a glowing band, fading into a violet fog.
eng::GameObject* Arena(float floorY) {
  eng::GameObject* arena = eng::GameObject::Create("Arena");
  auto* floor = MeshPart("Floor", &arena->transform(), eng::Meshes::Plane(600, 600, 1), Color::Hex(0x2B2F52), {0, floorY, 0});
  floor->GetComponent<eng::MeshRenderer>()->castShadows = false;
  const Color glow[] = {Color::Hex(0xFF5CA8), Color::Hex(0x5BC8FF), Color::Hex(0xFFD34D), Color::Hex(0x8B7BFF)};
  uint32_t seed = 0xE4D1u;  // a generator of its own: the arena must not change the game's random draws
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return float(seed & 0xFFFFFF) / float(0xFFFFFF);
  };
  for (int gx = -7; gx <= 7; ++gx)
    for (int gz = -3; gz <= 12; ++gz) {
      if (next() < 0.45f) continue;
      const float r = 0.6f + next() * 0.8f, h = 2 + next() * 5;
      Vector3 p{gx * 8.0f + next() * 3, floorY + h / 2, gz * 8.0f + next() * 3};
      if (std::fabs(p.x) < 6 && p.z > -6 && p.z < 28) continue;  // the start of the path stays clear
      auto* pillar = MeshPart("Pillar", &arena->transform(), eng::Meshes::Cylinder(r, h, 20), Color::Hex(0x3C4272), p, 0.4f);
      const Color c = glow[size_t(next() * 3.99f)];
      auto* band = MeshPart("Glow", &pillar->transform(), eng::Meshes::Cylinder(r * 1.04f, 0.25f, 20), c, {0, h * 0.3f, 0});
      band->GetComponent<eng::MeshRenderer>()->material().emission = Color(c.r * 0.8f, c.g * 0.8f, c.b * 0.8f);
    }
  return floor;
}

}  // namespace

void BuildEndlessModel() {
  RunLook look;
  look.sky = Color::Hex(0x3A3F78);
  look.horizon = Color::Hex(0x9A7BC8);
  look.fog = Color::Hex(0x5A5490);
  look.fogStart = 26;
  look.fogEnd = 70;
  look.ambient = Color::Hex(0x8088B8);
  look.light = Color::Hex(0xFFE2F0);
  look.lightEuler = {55, 20, 0};
  look.scenery = Arena;
  BuildRunScene(look);
}

}  // namespace content
