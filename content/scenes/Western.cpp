// "Western": a desert town at a late-afternoon sun. Plank-brown and rust platforms hop over sand dotted with
// cacti, round boulders, saloons and water towers; sheriff's stars hang facing the camera and wagon wheels
// turn on their posts.
#include "content/scenes/RunScene.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/ThemeProps.h"
#include "engine/core/GameObject.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector3;
namespace p = props;

// A wagon wheel leaning on its post, turning about the vertical like a shop sign in the wind.
void WheelSign(eng::Transform* parent, Vector3 foot, float lean) {
  eng::GameObject* g = p::Group("WheelSign", parent, foot);
  p::Part("Post", &g->transform(), p::Box(), Color::Hex(0x6A4630), {0, 1.0f, 0}, {0.14f, 2.0f, 0.14f});
  eng::GameObject* wheel = p::Group("Wheel", &g->transform(), {0, 2.45f, 0});
  wheel->transform().SetLocalEulerAngles({90 - lean, 0, 0});
  const Color wood = Color::Hex(0x8C6440);
  p::Part("Rim", &wheel->transform(), p::Cylinder(), wood, {0, 0, 0}, {1.0f, 0.08f, 1.0f});
  p::Part("Hub", &wheel->transform(), p::Cylinder(), Color::Hex(0x4A3424), {0, 0, 0}, {0.22f, 0.14f, 0.22f});
  for (int i = 0; i < 3; ++i)
    p::Part("Spoke", &wheel->transform(), p::Box(), Color::Hex(0x5E4230), {0, 0.05f, 0}, {0.06f, 0.04f, 0.9f}, 0.1f,
            {0, 60.0f * float(i), 0});
  p::Spin(wheel);
}

eng::GameObject* Desert(float floorY) {
  eng::GameObject* desert = eng::GameObject::Create("Desert");
  eng::Transform* root = &desert->transform();
  eng::GameObject* floor = p::Floor(root, floorY, Color::Hex(0xE2B98A));
  const std::vector<Color> walls = {Color::Hex(0xA8764E), Color::Hex(0x9A6A4A), Color::Hex(0xB88A62), Color::Hex(0x8E6E58)};
  const std::vector<Color> stone = {Color::Hex(0xB96F4A), Color::Hex(0xA35E42), Color::Hex(0xC88A5E)};
  p::Rng rng{0x7E57u};
  p::ForEachPlot(rng, floorY, 9, -6, 6, -3, 10, 0.4f, [&](Vector3 foot) {
    const float r = rng.Next(), yaw = float(int(rng.Next() * 3.99f)) * 90 + rng.Range(-8, 8);
    if (r < 0.25f) {
      p::Saloon(root, foot, yaw, rng.Pick(walls), rng.Range(0.9f, 1.1f));
    } else if (r < 0.5f) {
      p::Rock(root, foot, {rng.Range(1.6f, 2.8f), rng.Range(1.0f, 1.8f), rng.Range(1.4f, 2.4f)}, rng.Pick(stone));
      p::Rock(root, foot + Vector3(rng.Range(1, 2), 0, rng.Range(-1, 1)), {1.0f, 0.7f, 0.9f}, rng.Pick(stone));
    } else if (r < 0.8f) {
      // A patch of cactus: one of three shapes, drawn each visit.
      p::Variants("CactusPatch", root, foot, yaw,
                  {[](eng::Transform* t) { p::Cactus(t, {0, 0, 0}, 2.6f, 2); },
                   [](eng::Transform* t) {
                     p::Cactus(t, {-0.7f, 0, 0}, 2.2f, 1);
                     p::Cactus(t, {0.8f, 0, 0.5f}, 1.4f, 0);
                   },
                   [](eng::Transform* t) { p::Cactus(t, {0, 0, 0}, 3.0f, 0); }});
    } else if (r < 0.9f) {
      p::WaterTower(root, foot, rng.Range(0.9f, 1.05f));
    } else {
      WheelSign(root, foot, rng.Range(10, 25));
    }
  });
  // Sheriff's stars hung above the streets, always turned to the camera.
  const Vector3 stars[] = {{-10, 0, 20}, {8, 0, 12}, {-22, 0, 6}, {-4, 0, 40}, {12, 0, 32}, {-28, 0, 30}};
  for (const Vector3& s : stars) p::FaceCamera(p::SheriffStar(root, {s.x, floorY + 2.6f, s.z}, 1.1f));
  return floor;
}

}  // namespace

void BuildWestern() {
  RunLook look;
  look.sky = Color::Hex(0xF6C98E);
  look.horizon = Color::Hex(0xFCE7C4);
  look.fog = Color::Hex(0xF4D7AE);
  look.fogStart = 22;
  look.fogEnd = 58;
  look.ambient = Color::Hex(0xC8A894);
  look.light = Color::Hex(0xFFE2B8);
  look.lightEuler = {32, 30, 0};
  PlatformLook platforms;
  // Painted planks: darker and more saturated than the sand and the pale buildings below them.
  platforms.colours = {Color::Hex(0x3E7CB1), Color::Hex(0xC0392B), Color::Hex(0x2E8B6E), Color::Hex(0x7A4FA0),
                       Color::Hex(0xD9822B)};
  platforms.win = Color::Hex(0xFFD36E);
  platforms.cap = Color::Hex(0xF3E2C6);
  platforms.capBlend = 0.45f;
  platforms.gloss = 0.15f;
  look.platforms = platforms;
  look.floorColours = {Color::Hex(0xE2B98A), Color::Hex(0xE8C494), Color::Hex(0xDDAE80), Color::Hex(0xE9BF8C),
                       Color::Hex(0xE4A878), Color::Hex(0xEBC99A)};
  look.scenery = Desert;
  BuildRunScene(look);
}

}  // namespace content
