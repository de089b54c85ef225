// "WinterFall Town": a snowed-in village under a pale winter sky. Red, green and gold platforms with snow on
// their tops hop over low cottages, pines and snowmen; lamps with glowing snowflakes face the camera and big
// ice crystals turn above the squares.
#include "content/scenes/RunScene.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/ThemeProps.h"
#include "engine/core/GameObject.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector3;
namespace p = props;

void Lamp(eng::Transform* parent, Vector3 foot) {
  eng::GameObject* g = p::Group("Lamp", parent, foot);
  p::Part("Post", &g->transform(), p::Box(), Color::Hex(0x3A3F52), {0, 1.2f, 0}, {0.12f, 2.4f, 0.12f}, 0.4f);
  p::FaceCamera(p::Snowflake(&g->transform(), {0, 2.75f, 0}, 0.8f, Color::Hex(0xFFE6A8)));
}

eng::GameObject* Town(float floorY) {
  eng::GameObject* town = eng::GameObject::Create("Town");
  eng::Transform* root = &town->transform();
  eng::GameObject* floor = p::Floor(root, floorY, Color::Hex(0xDCE6F2));
  const std::vector<Color> walls = {Color::Hex(0xB89A80), Color::Hex(0x8FA2B8), Color::Hex(0xB0A48C), Color::Hex(0x9E8CA4)};
  const std::vector<Color> roofs = {Color::Hex(0x7B4B4B), Color::Hex(0x4E5E78), Color::Hex(0x5E5A52)};
  p::Rng rng{0x3A1F7u};
  p::ForEachPlot(rng, floorY, 8.5f, -6, 6, -3, 11, 0.4f, [&](Vector3 foot) {
    const float r = rng.Next(), yaw = float(int(rng.Next() * 3.99f)) * 90 + rng.Range(-12, 12);
    if (r < 0.4f) {
      p::House(root, foot, yaw, rng.Pick(walls), rng.Pick(roofs), rng.Range(0.9f, 1.15f));
    } else if (r < 0.68f) {
      p::Pine(root, foot, rng.Range(2.6f, 3.3f));
      p::Pine(root, foot + Vector3(rng.Range(1.2f, 2), 0, rng.Range(-1.5f, 1.5f)), rng.Range(1.8f, 2.6f));
    } else if (r < 0.86f) {
      // A yard that is one of three things, drawn each visit.
      p::Variants("Yard", root, foot, yaw,
                  {[](eng::Transform* t) { p::Snowman(t, {0, 0, 0}, 1.1f); },
                   [](eng::Transform* t) {
                     p::Pine(t, {-0.8f, 0, 0}, 2.4f);
                     p::Pine(t, {0.9f, 0, 0.4f}, 1.9f);
                   },
                   [](eng::Transform* t) {
                     p::Snowman(t, {-0.6f, 0, 0}, 0.8f);
                     p::Snowman(t, {0.6f, 0, 0.2f}, 0.6f);
                   }});
    } else if (r < 0.94f) {
      Lamp(root, foot);
    } else {
      // A drift: a soft, round mound of snow.
      p::Part("Drift", root, p::Sphere(), Color::Hex(0xF4F8FF), foot, {rng.Range(2.5f, 4), 1.2f, rng.Range(2, 3.5f)}, 0.3f);
    }
  });
  // Ice crystals, tilted each its own way, turning over open ground.
  const Vector3 crystals[] = {{-12, 0, 30}, {9, 0, 14}, {-26, 0, 8}, {-6, 0, 48}, {14, 0, 40}, {-30, 0, 36}};
  for (const Vector3& c : crystals) {
    eng::GameObject* flake = p::Snowflake(root, {c.x, floorY + 2.2f, c.z}, 1.6f, Color::Hex(0xBFE4FF));
    flake->transform().SetLocalEulerAngles({rng.Range(-25, 25), rng.Range(0, 360), rng.Range(-20, 20)});
    p::Spin(flake);
  }
  return floor;
}

}  // namespace

void BuildWinterFallTown() {
  RunLook look;
  look.sky = Color::Hex(0xC9DCF0);
  look.horizon = Color::Hex(0xF2F5FA);
  look.fog = Color::Hex(0xDCE5F1);
  look.fogStart = 28;
  look.fogEnd = 70;
  look.ambient = Color::Hex(0x98A6C4);
  look.light = Color::Hex(0xFFF0DE);
  look.lightEuler = {38, -60, 0};
  PlatformLook platforms;
  platforms.colours = {Color::Hex(0xD8505A), Color::Hex(0x3F9C84), Color::Hex(0xE6A23C), Color::Hex(0x5C7FD0),
                       Color::Hex(0xB8577E)};
  platforms.win = Color::Hex(0xFFD36E);
  platforms.cap = Color::Hex(0xFFFFFF);
  platforms.capBlend = 0.7f;  // snow on every top
  platforms.gloss = 0.35f;
  look.platforms = platforms;
  look.floorColours = {Color::Hex(0xDCE6F2), Color::Hex(0xD4E0F2), Color::Hex(0xE0DAEE), Color::Hex(0xD6E8E4),
                       Color::Hex(0xEEE2DA), Color::Hex(0xF0E6CE)};
  look.scenery = Town;
  BuildRunScene(look);
}

}  // namespace content
