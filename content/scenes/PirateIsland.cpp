// "Pirate Island": a turquoise sea with sandy islets, palms, treasure chests and moored ships. The sea's
// ripples drift, a pirate on the near island shouts now and then, gold coins turn on their tilt and gulls hang
// facing the camera. Platforms are painted crates above the water.
#include <cmath>

#include "content/scenes/RunScene.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/ThemeProps.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/scenes/WaterEffect.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector3;
namespace p = props;

// Ripples that tile seamlessly (whole waves per tile): bright crests on a light ground, tinted by the floor
// colour of the moment.
std::shared_ptr<eng::Texture> RippleTexture() {
  static const std::shared_ptr<eng::Texture> tex = [] {
    constexpr int kSize = 64;
    // Painted when first drawn: a run with nothing to draw never pays for it.
    auto t = std::make_shared<eng::Texture>(kSize, kSize, [] {
      constexpr float kTau = 6.2831853f;
      std::vector<uint8_t> px(size_t(kSize * kSize * 4));
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const float u = float(x) / kSize, v = float(y) / kSize;
          const float w = std::sin(kTau * (2 * u + 0.35f * std::sin(kTau * v))) + std::sin(kTau * (3 * v + 0.25f * std::sin(kTau * 2 * u)));
          const float crest = std::pow(std::max(0.0f, w * 0.5f), 4.0f);  // thin bright lines where both waves meet
          const float shade = 0.86f + 0.03f * w + 0.12f * crest;
          uint8_t* o = &px[size_t((y * kSize + x) * 4)];
          o[0] = o[1] = o[2] = uint8_t(std::min(1.0f, shade) * 255);
          o[3] = 255;
        }
      return px;
    });
    t->SetRepeat(true);
    return t;
  }();
  return tex;
}

eng::GameObject* Sea(float floorY) {
  eng::GameObject* sea = eng::GameObject::Create("Sea");
  eng::Transform* root = &sea->transform();
  eng::GameObject* floor = p::Floor(root, floorY, Color::Hex(0x4FC3D0));
  auto* mr = floor->GetComponent<eng::MeshRenderer>();
  eng::Material& m = mr->material();
  m.mainTexture = RippleTexture();
  m.mainTextureScale = {75, 75};  // 8 m per tile over the 600 m sea
  m.glossiness = 0.6f;
  // The floor's own material: the run's colour steps tint the same material that drifts.
  floor->AddComponent<WaterEffect>()->water = mr->sharedMaterial();

  const Color sand = Color::Hex(0xF0D9A0);
  p::Rng rng{0x91A7Eu};
  p::ForEachPlot(rng, floorY, 10, -5, 5, -3, 9, 0.45f, [&](Vector3 foot) {
    const float r = rng.Next(), yaw = rng.Range(0, 360);
    if (r < 0.22f) {
      p::Ship(root, foot, yaw, rng.Range(0.9f, 1.1f));
      return;
    }
    p::Island(root, foot, rng.Range(1.8f, 2.8f), sand);
    const Vector3 top = foot + Vector3(0, 0.55f, 0);
    if (r < 0.55f) {
      p::Palm(root, top, rng.Range(2.4f, 3.0f), rng.Range(-1, 1));
      if (rng.Next() < 0.5f) p::Palm(root, top + Vector3(1.1f, 0, 0.6f), rng.Range(1.8f, 2.3f), rng.Range(-1, 1));
    } else if (r < 0.85f) {
      // What the islet holds: one of three, drawn each visit.
      p::Variants("Cargo", root, top, yaw,
                  {[](eng::Transform* t) { p::Chest(t, {0, 0, 0}, 0, 1.2f); },
                   [](eng::Transform* t) { p::Barrels(t, {-0.3f, 0, 0}, 1); },
                   [](eng::Transform* t) { p::Palm(t, {0, 0, 0}, 2.6f, 0.5f); }});
    } else {
      p::Chest(root, top, yaw, 1.1f);
      eng::GameObject* coin = p::GoldCoin(root, top + Vector3(0, 1.7f, 0), 0.7f);
      coin->transform().SetLocalEulerAngles({rng.Range(-25, 25), 0, rng.Range(10, 30)});
      p::Spin(coin);
    }
  });

  // The pirate's own island, in view of the first jumps.
  const Vector3 home{-9, floorY, 9};
  p::Island(root, home, 3.0f, sand);
  p::Palm(root, home + Vector3(1.4f, 0.55f, 0.8f), 2.9f, 0.6f);
  p::Chest(root, home + Vector3(-1.2f, 0.55f, -0.2f), 30, 1.1f);
  p::PirateFigure(root, home + Vector3(0, 0.55f, -0.6f), 40, 1.25f, true);

  const Vector3 gulls[] = {{-6, 0, 16}, {7, 0, 10}, {-20, 0, 4}, {-2, 0, 34}, {10, 0, 28}, {-24, 0, 26}};
  for (const Vector3& g : gulls) p::FaceCamera(p::Gull(root, {g.x, floorY + 3.0f, g.z}, 1.0f));
  return floor;
}

}  // namespace

void BuildPirateIsland() {
  RunLook look;
  look.sky = Color::Hex(0x8FD6F2);
  look.horizon = Color::Hex(0xE4F6FB);
  look.fog = Color::Hex(0xBFE8F2);
  look.fogStart = 24;
  look.fogEnd = 64;
  look.ambient = Color::Hex(0xA8C4CC);
  look.light = Color::Hex(0xFFF6E2);
  look.lightEuler = {55, -20, 0};
  PlatformLook platforms;
  // Painted crates: warm colours that stand out from the blue sea and the pale sand.
  platforms.colours = {Color::Hex(0xE8624A), Color::Hex(0xF2B134), Color::Hex(0x9C5DC4), Color::Hex(0xEC6F9B),
                       Color::Hex(0x7FBF4A)};
  platforms.win = Color::Hex(0xFFD36E);
  platforms.cap = Color::Hex(0xFFF4DE);
  platforms.capBlend = 0.4f;
  platforms.gloss = 0.25f;
  look.platforms = platforms;
  look.floorColours = {Color::Hex(0x4FC3D0), Color::Hex(0x45B8D6), Color::Hex(0x52C9C0), Color::Hex(0x3FAFD8),
                       Color::Hex(0x5BC6B8), Color::Hex(0x4AB6CC)};
  look.scenery = Sea;
  BuildRunScene(look);
}

}  // namespace content
