/*
 * Builds scenery for several themes in code, from basic meshes, with no model files. A typical
 * prop makes a Group as its root, hangs Parts under it at local positions, and may pass a Part
 * through Glow for emission. The box, cylinder, sphere, cone and pyramid are shared and about one
 * unit across, so a Part's size is simply its width, height and depth. Uneven scaling stays on the
 * Parts, which are siblings under evenly scaled groups, so one part's size never distorts another.
 * ForEachPlot scatters positions for a caller's function to fill, and Variants bundles alternative
 * builds under one group.
 */
#include "content/scenes/ThemeProps.h"

#include <cmath>

#include "content/Build.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/StaticBatch.h"
#include "game/scenes/BillBoard.h"
#include "game/scenes/RandomObject.h"
#include "game/scenes/Rotate.h"
#include "game/scenes/pirate.h"

namespace content::props {

using eng::Color;
using eng::Transform;
using eng::Vector3;

namespace {
constexpr float kPi = 3.14159265f;

// A cone of `sides` flat faces on a base of radius `r`, base at y -0.5, tip at +0.5; the first corner at `start`.
std::shared_ptr<eng::Mesh> MakeCone(int sides, float r, float start) {
  // Corners and the tip are stored again for each side, because every side needs its own normal to
  // look flat. A cone of 10 sides has 30 side vertices, 1 base centre and 20 base corners, 51 in
  // all.
  std::vector<eng::Vertex> v;
  std::vector<uint32_t> idx;
  const Vector3 tip{0, 0.5f, 0};
  auto corner = [&](int i) {
    const float a = start + 2 * kPi * float(i) / float(sides);
    return Vector3{r * std::cos(a), -0.5f, r * std::sin(a)};
  };
  for (int i = 0; i < sides; ++i) {
    const Vector3 p0 = corner(i), p1 = corner(i + 1);
    // With the corners running from +X towards +Z, this cross product points outwards and up. The
    // index order p0, tip, p1 winds the same way, so swapping either one alone would set the
    // lighting against the facing.
    const Vector3 n = glm::normalize(glm::cross(tip - p0, p1 - p0));
    const auto base = uint32_t(v.size());
    v.push_back({p0, n, {0, 0}});
    v.push_back({tip, n, {0.5f, 1}});
    v.push_back({p1, n, {1, 0}});
    idx.insert(idx.end(), {base, base + 1, base + 2});
  }
  // The base gets its own vertices with a straight-down normal, as sharing the side corners would
  // light its edge like the slopes.
  const auto centre = uint32_t(v.size());
  v.push_back({{0, -0.5f, 0}, {0, -1, 0}, {0.5f, 0.5f}});
  for (int i = 0; i < sides; ++i) {
    const auto base = uint32_t(v.size());
    v.push_back({corner(i), {0, -1, 0}, {0, 0}});
    v.push_back({corner(i + 1), {0, -1, 0}, {1, 0}});
    idx.insert(idx.end(), {centre, base, base + 1});
  }
  return std::make_shared<eng::Mesh>(std::move(v), std::move(idx));
}

// Replaces the emission with the colour scaled by strength, ignoring alpha. The object must have a
// MeshRenderer, so pass the result of Part, not of Group.
void Glow(eng::GameObject* go, Color c, float strength) {
  go->GetComponent<eng::MeshRenderer>()->material().emission = Color(c.r * strength, c.g * strength, c.b * strength);
}

}  // namespace

// A xorshift step: the same starting state gives the same sequence, which keeps a scattered layout
// repeatable. The state must not be zero, since shifting and xoring zero gives zero for ever. The
// low 24 bits fit a float exactly, so the result runs from 0 to 1 with both ends possible.
float Rng::Next() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return float(state & 0xFFFFFF) / float(0xFFFFFF);
}

// Walks an inclusive grid, so xFrom -2 to xTo 2 gives five columns, and a range whose start is
// past its end gives none. A skip of 0 drops no plot at this draw. The order of the draws decides
// the layout: adding or moving one changes every later plot for the same seed.
void ForEachPlot(Rng& rng, float floorY, float spacing, int xFrom, int xTo, int zFrom, int zTo, float skip,
                 const std::function<void(Vector3 foot)>& place) {
  for (int gx = xFrom; gx <= xTo; ++gx)
    for (int gz = zFrom; gz <= zTo; ++gz) {
      if (rng.Next() < skip) continue;
      // The offset is a fifth of the spacing times the random value: with spacing 10, gx 1 and a
      // draw of 0.5, x is 10 + 1 = 11. Braces fix the order of evaluation, so x is drawn before z.
      const Vector3 p{float(gx) * spacing + rng.Range(-1, 1) * spacing * 0.2f, floorY,
                      float(gz) * spacing + rng.Range(-1, 1) * spacing * 0.2f};
      // Keeps a strip around the origin clear, 10 wide and from z -5 to 25. The test uses the
      // shifted position, so a plot cannot drift into the strip, and it comes after the draws, so
      // a rejected plot has used its random numbers too.
      if (std::fabs(p.x) < 5 && p.z > -5 && p.z < 25) continue;
      place(p);
    }
}

// Built on the first call and then shared by every caller, as are the four meshes below. Editing
// the returned mesh would change all props that use it.
const std::shared_ptr<eng::Mesh>& Box() {
  static const auto m = eng::Meshes::Box({1, 1, 1});
  return m;
}
const std::shared_ptr<eng::Mesh>& Cylinder() {
  static const auto m = eng::Meshes::Cylinder(0.5f, 1, 16);
  return m;
}
const std::shared_ptr<eng::Mesh>& Sphere() {
  static const auto m = eng::Meshes::Sphere(0.5f, 16, 10);
  return m;
}
const std::shared_ptr<eng::Mesh>& Cone() {
  static const auto m = MakeCone(10, 0.5f, 0);
  return m;
}
const std::shared_ptr<eng::Mesh>& Pyramid() {
  // Four sides starting at 45 degrees put the corners at 0.5 * sqrt(2) * cos(45) = 0.5 on X and Z,
  // so the base is a unit square lined up with the axes and fits a Box of the same size.
  static const auto m = MakeCone(4, 0.5f * std::sqrt(2.0f), kPi / 4);
  return m;
}

// The size applies along the part's own axes, before the rotation. A cylinder of size {0.6, 0.9,
// 0.6} turned 90 degrees about Z is therefore 0.9 long on X.
eng::GameObject* Part(const std::string& name, Transform* parent, const std::shared_ptr<eng::Mesh>& mesh, Color colour,
                      Vector3 pos, Vector3 size, float gloss, Vector3 euler) {
  eng::GameObject* go = MeshPart(name, parent, mesh, colour, pos, gloss);
  go->transform().SetLocalScale(size);
  if (euler != Vector3(0, 0, 0)) go->transform().SetLocalEulerAngles(euler);
  return go;
}

// Adds a transform but no mesh. Scale is the same on all axes, so turned children keep their
// shape.
eng::GameObject* Group(const std::string& name, Transform* parent, Vector3 pos, float yaw, float scale) {
  eng::GameObject* go = eng::GameObject::Create(name, parent);
  go->transform().SetLocalPosition(pos);
  if (yaw != 0) go->transform().SetLocalEulerAngles({0, yaw, 0});
  if (scale != 1) go->transform().SetLocalScale({scale, scale, scale});
  return go;
}

eng::GameObject* Floor(Transform* parent, float y, Color colour) {
  eng::GameObject* floor = MeshPart("Floor", parent, eng::Meshes::Plane(600, 600, 1), colour, {0, y, 0}, 0.05f);
  floor->GetComponent<eng::MeshRenderer>()->castShadows = false;
  return floor;
}

// Each alternative is filled by its builder, then merged, then switched off and handed to the
// picker. The merge must follow the builder, as before it the alternative has no parts. All
// alternatives are inactive on return, and an empty list leaves the picker with nothing to choose
// from.
eng::GameObject* Variants(const std::string& name, Transform* parent, Vector3 pos, float yaw,
                          const std::vector<Builder>& variants) {
  eng::GameObject* group = Group(name, parent, pos, yaw);
  auto* pick = group->AddComponent<RandomObject>();
  for (size_t i = 0; i < variants.size(); ++i) {
    eng::GameObject* alt = Group("Variant" + std::to_string(i), &group->transform(), {0, 0, 0});
    variants[i](&alt->transform());
    // The picker keeps its group out of the scene's batch, so each alternative is merged on its own.
    eng::StaticBatch::Combine(alt, {}, 64);
    alt->SetActive(false);
    pick->objects.emplace_back(alt);
  }
  return group;
}

void Spin(eng::GameObject* go) { go->AddComponent<Rotate>(); }
void FaceCamera(eng::GameObject* go) { go->AddComponent<BillBoard>(); }

// ---- Winter ----

void Pine(Transform* parent, Vector3 pos, float height) {
  eng::GameObject* g = Group("Pine", parent, pos);
  Transform* t = &g->transform();
  const Color needles = Color::Hex(0x3F6F5E), snow = Color::Hex(0xF4F8FF);
  Part("Trunk", t, Cylinder(), Color::Hex(0x6B4A3A), {0, height * 0.1f, 0}, {0.22f, height * 0.2f, 0.22f});
  Part("Low", t, Cone(), needles, {0, height * 0.42f, 0}, {height * 0.6f, height * 0.5f, height * 0.6f});
  Part("High", t, Cone(), needles, {0, height * 0.7f, 0}, {height * 0.44f, height * 0.5f, height * 0.44f});
  Part("Snow", t, Cone(), snow, {0, height * 0.86f, 0}, {height * 0.26f, height * 0.28f, height * 0.26f}, 0.3f);
}

void House(Transform* parent, Vector3 pos, float yaw, Color wall, Color roof, float scale) {
  eng::GameObject* g = Group("House", parent, pos, yaw, scale);
  Transform* t = &g->transform();
  Part("Walls", t, Box(), wall, {0, 0.8f, 0}, {2.2f, 1.6f, 1.8f});
  Part("Roof", t, Pyramid(), roof, {0, 2.15f, 0}, {2.6f, 1.1f, 2.2f}, 0.3f);
  Part("Chimney", t, Box(), Color::Hex(0x8C5A4E), {0.6f, 2.25f, 0.3f}, {0.3f, 0.7f, 0.3f});
  // The wall's face is at z -0.9. Centring the door and window at -0.91 lets them stand out by
  // 0.035, so the surfaces do not flicker against each other.
  Part("Door", t, Box(), Color::Hex(0x5A3A30), {-0.55f, 0.45f, -0.91f}, {0.45f, 0.9f, 0.05f});
  Glow(Part("Window", t, Box(), Color::Hex(0xFFD98A), {0.45f, 0.95f, -0.91f}, {0.7f, 0.4f, 0.05f}), Color::Hex(0xFFC860), 0.7f);
}

void Snowman(Transform* parent, Vector3 pos, float scale) {
  eng::GameObject* g = Group("Snowman", parent, pos, 0, scale);
  Transform* t = &g->transform();
  const Color snow = Color::Hex(0xF7FAFF);
  Part("Base", t, Sphere(), snow, {0, 0.5f, 0}, {1, 1, 1}, 0.3f);
  Part("Body", t, Sphere(), snow, {0, 1.2f, 0}, {0.72f, 0.72f, 0.72f}, 0.3f);
  Part("Head", t, Sphere(), snow, {0, 1.72f, 0}, {0.5f, 0.5f, 0.5f}, 0.3f);
  // A cone points up +Y, and -90 degrees about X turns it to -Z, the snowman's front. Its length
  // is thus the Y size, 0.3.
  Part("Nose", t, Cone(), Color::Hex(0xFF8A3D), {0, 1.72f, -0.32f}, {0.1f, 0.3f, 0.1f}, 0.2f, {-90, 0, 0});
  Part("Hat", t, Cylinder(), Color::Hex(0xD8434F), {0, 2.02f, 0}, {0.34f, 0.28f, 0.34f});
}

eng::GameObject* Snowflake(Transform* parent, Vector3 pos, float size, Color colour) {
  eng::GameObject* g = Group("Snowflake", parent, pos);
  // Each bar crosses the centre and shows two ends, so three bars 60 degrees apart make six
  // points.
  for (int i = 0; i < 3; ++i)
    Glow(Part("Arm", &g->transform(), Box(), colour, {0, 0, 0}, {size * 0.14f, size, size * 0.05f}, 0.6f,
              {0, 0, 60.0f * float(i)}),
         colour, 0.35f);
  return g;
}

// ---- Western ----

void Cactus(Transform* parent, Vector3 pos, float height, int arms) {
  eng::GameObject* g = Group("Cactus", parent, pos);
  Transform* t = &g->transform();
  const Color green = Color::Hex(0x5E8C4A);
  Part("Trunk", t, Cylinder(), green, {0, height / 2, 0}, {0.45f, height, 0.45f});
  Part("Top", t, Sphere(), green, {0, height, 0}, {0.45f, 0.45f, 0.45f});
  for (int i = 0; i < arms; ++i) {
    // The first arm goes on +X at 0.45 of the height, any later one on -X at 0.6, so values of
    // arms above 2 add no new shape. At height 3 the first arm starts at y 1.35, and its cap is
    // centred at 1.35 + 0.84 = 2.19.
    const float side = i == 0 ? 1.0f : -1.0f, y = height * (i == 0 ? 0.45f : 0.6f), up = height * 0.28f;
    Part("Elbow", t, Cylinder(), green, {side * 0.38f, y, 0}, {0.3f, 0.5f, 0.3f}, 0.15f, {0, 0, 90});
    Part("Arm", t, Cylinder(), green, {side * 0.62f, y + up / 2, 0}, {0.3f, up, 0.3f});
    Part("ArmTop", t, Sphere(), green, {side * 0.62f, y + up, 0}, {0.3f, 0.3f, 0.3f});
  }
}

// The centre sits 0.35 of the height above pos, less than the half height, so the rock is sunk
// into the ground. A rock 2 high reaches from 0.3 below pos to 1.7 above it.
void Rock(Transform* parent, Vector3 pos, Vector3 size, Color colour) {
  // Boulders are round: a flat-topped block in the desert's colours would read as a platform.
  Part("Rock", parent, Sphere(), colour, {pos.x, pos.y + size.y * 0.35f, pos.z}, size, 0.05f);
}

void Saloon(Transform* parent, Vector3 pos, float yaw, Color wall, float scale) {
  eng::GameObject* g = Group("Saloon", parent, pos, yaw, scale);
  Transform* t = &g->transform();
  Part("Hall", t, Box(), wall, {0, 0.9f, 0.3f}, {2.6f, 1.8f, 2.0f});
  // The front board is 2.9 high against the hall's 1.8 and hides the flat roof behind it. Its
  // colour is a quarter of the way to brown so that it stands apart from the wall.
  Part("Front", t, Box(), eng::Lerp(wall, Color::Hex(0x5A3A28), 0.25f), {0, 1.45f, -0.72f}, {2.8f, 2.9f, 0.14f});
  Part("Sign", t, Box(), Color::Hex(0xE8C27A), {0, 2.4f, -0.81f}, {1.8f, 0.42f, 0.05f});
  Part("Porch", t, Box(), Color::Hex(0x7A5236), {0, 1.3f, -1.2f}, {2.8f, 0.1f, 0.9f});
  for (float x : {-1.25f, 1.25f}) Part("Post", t, Box(), Color::Hex(0x6A4630), {x, 0.65f, -1.6f}, {0.1f, 1.3f, 0.1f});
  Part("Door", t, Box(), Color::Hex(0x3F2A1E), {0, 0.5f, -0.8f}, {0.6f, 1.0f, 0.05f});
}

// The pieces stack without gaps: legs up to 1.6, tank up to 2.5, roof up to 3.0. Changing one
// height means moving everything above it.
void WaterTower(Transform* parent, Vector3 pos, float scale) {
  eng::GameObject* g = Group("WaterTower", parent, pos, 0, scale);
  Transform* t = &g->transform();
  const Color wood = Color::Hex(0x7E5A3C);
  for (float x : {-0.55f, 0.55f})
    for (float z : {-0.55f, 0.55f}) Part("Leg", t, Box(), wood, {x, 0.8f, z}, {0.12f, 1.6f, 0.12f});
  Part("Tank", t, Cylinder(), Color::Hex(0x9A6C46), {0, 2.05f, 0}, {1.5f, 0.9f, 1.5f});
  Part("Roof", t, Cone(), Color::Hex(0x6A4A34), {0, 2.75f, 0}, {1.65f, 0.5f, 1.65f});
}

eng::GameObject* SheriffStar(Transform* parent, Vector3 pos, float size) {
  eng::GameObject* g = Group("SheriffStar", parent, pos);
  const Color gold = Color::Hex(0xF2C14E);
  for (int i = 0; i < 5; ++i) {
    // Turning +Y by an angle a about Z gives (-sin a, cos a), so the same angle places a point and
    // aims its tip outwards. For i = 1, a is 72 and the point sits at about (-0.285, 0.093) times
    // size.
    const float a = 72.0f * float(i), r = a * kPi / 180;
    Glow(Part("Point", &g->transform(), Pyramid(), gold,
              {-std::sin(r) * size * 0.3f, std::cos(r) * size * 0.3f, 0}, {size * 0.3f, size * 0.45f, size * 0.08f},
              0.7f, {0, 0, a}),
         gold, 0.3f);
  }
  // Laid flat towards Z, the disc covers the inner ends of the points. At 0.09 of size it is a
  // little thicker than their 0.08, so it stays in front of them.
  Glow(Part("Middle", &g->transform(), Cylinder(), gold, {0, 0, 0}, {size * 0.42f, size * 0.09f, size * 0.42f}, 0.7f,
            {90, 0, 0}),
       gold, 0.3f);
  return g;
}

// ---- Pirate ----

void Island(Transform* parent, Vector3 pos, float radius, Color sand) {
  Part("Island", parent, Sphere(), sand, pos, {radius * 2, 1.2f, radius * 1.7f}, 0.05f);
}

// The lean only turns the palm about Y, by roughly its value in radians, and so picks the
// direction of the bend. The bend itself is fixed.
void Palm(Transform* parent, Vector3 pos, float height, float lean) {
  eng::GameObject* g = Group("Palm", parent, pos, lean * 57.0f);
  Transform* t = &g->transform();
  const Color bark = Color::Hex(0x9C7A52), leaf = Color::Hex(0x3FA35B);
  constexpr int kSegments = 3;
  Vector3 p{0, 0, 0};
  // Each segment starts where the last ended and tilts further: 6, 10, then 14 degrees. At height
  // 3 the trunk's end p comes to about (0.52, 2.95), and the leaves and coconuts hang from there.
  // The extra 5 percent of length closes the cracks at the bends.
  for (int i = 0; i < kSegments; ++i) {
    const float seg = height / kSegments, tilt = 6.0f + 4.0f * float(i);
    const float r = tilt * kPi / 180;
    const Vector3 next = p + Vector3(std::sin(r) * seg, std::cos(r) * seg, 0);
    Part("Trunk", t, Cylinder(), bark, (p + next) * 0.5f, {0.26f - 0.03f * float(i), seg * 1.05f, 0.26f}, 0.1f,
         {0, 0, -tilt});
    p = next;
  }
  // The boxes are centred on the crown, so five of them show ten leaf ends.
  for (int i = 0; i < 5; ++i)
    Part("Leaf", t, Box(), leaf, p + Vector3(0, 0.05f, 0), {0.4f, 0.06f, 1.7f}, 0.2f, {18, 72.0f * float(i), 0});
  Part("Coconuts", t, Sphere(), Color::Hex(0x6B4A2E), p - Vector3(0, 0.12f, 0), {0.3f, 0.25f, 0.3f});
}

void Chest(Transform* parent, Vector3 pos, float yaw, float scale) {
  eng::GameObject* g = Group("Chest", parent, pos, yaw, scale);
  Transform* t = &g->transform();
  Part("Box", t, Box(), Color::Hex(0x8A5A34), {0, 0.3f, 0}, {0.9f, 0.6f, 0.6f});
  // The cylinder lies along X with its axis at the top of the box, so its lower half is hidden and
  // the upper half forms a rounded lid.
  Part("Lid", t, Cylinder(), Color::Hex(0x9C6A3E), {0, 0.6f, 0}, {0.6f, 0.9f, 0.6f}, 0.2f, {0, 0, 90});
  Part("Band", t, Box(), Color::Hex(0xE8B84A), {0, 0.45f, -0.31f}, {0.16f, 0.5f, 0.04f}, 0.7f);
}

void Barrels(Transform* parent, Vector3 pos, float scale) {
  eng::GameObject* g = Group("Barrels", parent, pos, 0, scale);
  const Color wood = Color::Hex(0x8C6440), hoop = Color::Hex(0x4A4A52);
  const Vector3 spots[] = {{0, 0, 0}, {0.75f, 0, 0.1f}};
  for (const Vector3& s : spots) {
    Part("Barrel", &g->transform(), Cylinder(), wood, s + Vector3(0, 0.45f, 0), {0.6f, 0.9f, 0.6f});
    Part("Hoop", &g->transform(), Cylinder(), hoop, s + Vector3(0, 0.7f, 0), {0.63f, 0.07f, 0.63f}, 0.5f);
  }
}

// The bow points to +Z, while the house, saloon, chest and pirate face -Z. Allow for this when
// choosing yaw.
void Ship(Transform* parent, Vector3 pos, float yaw, float scale) {
  eng::GameObject* g = Group("Ship", parent, pos, yaw, scale);
  Transform* t = &g->transform();
  const Color hull = Color::Hex(0x6B4430);
  Part("Hull", t, Box(), hull, {0, 0.35f, 0}, {1.6f, 0.9f, 4.0f});
  // Turned 90 degrees about X, the pyramid's Y size becomes its length. It runs from z 2.0, the
  // end of the hull, to 3.0.
  Part("Bow", t, Pyramid(), hull, {0, 0.35f, 2.5f}, {1.6f, 1.0f, 0.9f}, 0.15f, {90, 0, 0});
  Part("Deck", t, Box(), Color::Hex(0xB08A5E), {0, 0.81f, 0}, {1.45f, 0.04f, 3.8f});
  Part("Stripe", t, Box(), Color::Hex(0xE8C27A), {0, 0.6f, 0}, {1.62f, 0.1f, 4.02f});
  Part("Mast", t, Cylinder(), Color::Hex(0x5A3A28), {0, 2.0f, 0.2f}, {0.14f, 2.6f, 0.14f});
  Part("Sail", t, Box(), Color::Hex(0xF3EEDD), {0, 2.1f, 0.25f}, {2.4f, 1.7f, 0.05f}, 0.1f);
  Part("Flag", t, Box(), Color::Hex(0x22222A), {0.25f, 3.2f, 0.2f}, {0.5f, 0.32f, 0.03f});
}

namespace {
// "Arr!": a rough voice sliding down, with a growl on top.
std::shared_ptr<eng::AudioClip> Shout() {
  static const std::shared_ptr<eng::AudioClip> clip = [] {
    eng::Synth s(0.8f);
    eng::Instrument voice{.wave = eng::Wave::Saw,
                          .envelope = {0.03f, 0.2f, 0.7f, 0.18f},
                          .gain = 0.45f,
                          .lowpass = 1400,
                          .lowpassEnd = 500,
                          .vibratoDepth = 0.8f,
                          .vibratoRate = 22,
                          .vibratoDelay = 0.05f,
                          .detune = 18};
    // The pitch falls from A3, 220 Hz, to D3, about 147 Hz. The growl is noise and has no pitch,
    // hence its frequency of 0.
    s.Note(voice, 0.0f, 0.45f, eng::Synth::NoteFrequency("A3"), eng::Synth::NoteFrequency("D3"));
    eng::Instrument growl{.wave = eng::Wave::Noise, .envelope = {0.02f, 0.15f, 0.3f, 0.1f}, .gain = 0.12f, .lowpass = 900};
    s.Note(growl, 0.0f, 0.4f, 0);
    // Levelling comes after both notes are mixed, so it acts on their sum and keeps their balance.
    s.Normalize(0.6f);
    return s.ToClip("Sfx/PirateShout");
  }();
  return clip;
}
}  // namespace

eng::GameObject* PirateFigure(Transform* parent, Vector3 pos, float yaw, float scale, bool shouts) {
  eng::GameObject* g = Group("Pirate", parent, pos, yaw, scale);
  Transform* t = &g->transform();
  Part("Legs", t, Cylinder(), Color::Hex(0x3A3A48), {0, 0.35f, 0}, {0.42f, 0.7f, 0.36f});
  Part("Coat", t, Cylinder(), Color::Hex(0xC23B3B), {0, 1.0f, 0}, {0.62f, 0.8f, 0.5f}, 0.2f);
  Part("Belt", t, Cylinder(), Color::Hex(0x2A2A30), {0, 0.72f, 0}, {0.64f, 0.1f, 0.52f});
  Part("Head", t, Sphere(), Color::Hex(0xF0C8A0), {0, 1.62f, 0}, {0.46f, 0.46f, 0.46f});
  Part("Beard", t, Sphere(), Color::Hex(0x4A2E20), {0, 1.5f, -0.14f}, {0.36f, 0.26f, 0.22f});
  Part("Patch", t, Box(), Color::Hex(0x111116), {0.1f, 1.68f, -0.22f}, {0.12f, 0.1f, 0.03f});
  Part("Hat", t, Box(), Color::Hex(0x1E1E26), {0, 1.9f, 0}, {0.9f, 0.14f, 0.5f});
  Part("Crown", t, Cylinder(), Color::Hex(0x1E1E26), {0, 2.02f, 0}, {0.42f, 0.22f, 0.42f});
  Part("Sword", t, Box(), Color::Hex(0xD8DCE6), {0.42f, 1.15f, -0.2f}, {0.05f, 0.8f, 0.06f}, 0.8f, {0, 0, -25});
  // Only a shouting figure gets an audio source and the script that holds it. Both sit on the same
  // object, so the script's plain pointer refers to a sibling component. With playOnAwake off, the
  // figure does not shout just by appearing.
  if (shouts) {
    auto* voice = g->AddComponent<eng::AudioSource>();
    voice->SetClip(Shout());
    voice->playOnAwake = false;
    g->AddComponent<pirate>()->_haioAudio = voice;
  }
  return g;
}

eng::GameObject* GoldCoin(Transform* parent, Vector3 pos, float size) {
  eng::GameObject* g = Group("GoldCoin", parent, pos);
  const Color gold = Color::Hex(0xF5C542);
  Glow(Part("Coin", &g->transform(), Cylinder(), gold, {0, 0, 0}, {size, size * 0.12f, size}, 0.8f, {90, 0, 0}), gold,
       0.35f);
  // The mark is 0.14 of size deep and the coin 0.12 thick, so it shows on both faces.
  Part("Mark", &g->transform(), Box(), Color::Hex(0xC9962A), {0, 0, 0}, {size * 0.2f, size * 0.5f, size * 0.14f}, 0.6f);
  return g;
}

eng::GameObject* Gull(Transform* parent, Vector3 pos, float size) {
  eng::GameObject* g = Group("Gull", parent, pos);
  const Color white = Color::Hex(0xFAFAFA);
  // Turning each wing by 18 degrees with the sign of its side lifts both outer ends. The offsets
  // bring the inner ends together almost exactly at the group's origin, making a shallow V.
  for (float side : {-1.0f, 1.0f})
    Part("Wing", &g->transform(), Box(), white, {side * size * 0.24f, size * 0.08f, 0}, {size * 0.5f, size * 0.07f, size * 0.05f},
         0.2f, {0, 0, side * 18});
  return g;
}

// ---- Sci-fi ----

void Tower(Transform* parent, Vector3 pos, Vector3 size, Color body, Color glow) {
  eng::GameObject* g = Group("Tower", parent, pos);
  Transform* t = &g->transform();
  Part("Body", t, Box(), body, {0, size.y / 2, 0}, size, 0.35f);
  // The band is 2 percent wider than the body so that it shows on all four sides. Its height stays
  // 0.16 however tall the tower is.
  Glow(Part("Band", t, Box(), glow, {0, size.y * 0.7f, 0}, {size.x * 1.02f, 0.16f, size.z * 1.02f}), glow, 0.6f);
  // A pointed top: nothing in the city below the path has a flat top like a platform's.
  Part("Roof", t, Pyramid(), eng::Lerp(body, Color::Black(), 0.12f), {0, size.y + 0.35f, 0}, {size.x, 0.7f, size.z}, 0.35f);
}

// As pos is the centre, only the upper half, 0.7 of the radius high, rises above it.
void Dome(Transform* parent, Vector3 pos, float radius, Color body) {
  Part("Dome", parent, Sphere(), body, pos, {radius * 2, radius * 1.4f, radius * 2}, 0.5f);
}

eng::GameObject* Dish(Transform* parent, Vector3 pos, float size) {
  eng::GameObject* g = Group("Dish", parent, pos);
  Part("Mast", &g->transform(), Cylinder(), Color::Hex(0x8E97B0), {0, size * 0.4f, 0}, {0.1f, size * 0.8f, 0.1f}, 0.5f);
  // The bowl is tilted towards the sky and spins on the mast, keeping its tilt.
  eng::GameObject* bowl = Group("Bowl", &g->transform(), {0, size * 0.85f, 0});
  // The tilt and the spin are both on the inner group, so the bowl and its feed move as one while
  // the mast stands still. The returned root itself does not spin.
  bowl->transform().SetLocalEulerAngles({35, 0, 0});
  Part("Bowl", &bowl->transform(), Sphere(), Color::Hex(0xE4E8F2), {0, 0, 0}, {size, size * 0.25f, size}, 0.6f);
  Glow(Part("Feed", &bowl->transform(), Sphere(), Color::Hex(0x7CF0FF), {0, size * 0.25f, 0}, {0.12f, 0.12f, 0.12f}),
       Color::Hex(0x7CF0FF), 0.8f);
  Spin(bowl);
  return g;
}

eng::GameObject* Hologram(Transform* parent, Vector3 pos, eng::Vector2 size, Color glow) {
  eng::GameObject* g = Group("Hologram", parent, pos);
  eng::GameObject* panel = Part("Panel", &g->transform(), Box(), Color(glow.r, glow.g, glow.b, 0.55f), {0, 0, 0},
                                {size.x, size.y, 0.03f});
  // Panel and lines are unlit, so their colours do not depend on the scene's lights, and they cast
  // no shadows.
  auto& m = panel->GetComponent<eng::MeshRenderer>()->material();
  m.unlit = true;
  panel->GetComponent<eng::MeshRenderer>()->castShadows = false;
  for (int i = 0; i < 3; ++i) {
    // From top to bottom the lines sit at 0.25, 0 and -0.25 of the height, with widths of 0.8, 0.6
    // and 0.4. They reach z 0.03 where the panel ends at 0.015, so they show on its +Z side.
    eng::GameObject* line = Part("Line", &g->transform(), Box(), Color::White(), {0, size.y * (0.25f - 0.25f * float(i)), 0.02f},
                                 {size.x * (0.8f - 0.2f * float(i)), size.y * 0.08f, 0.02f});
    line->GetComponent<eng::MeshRenderer>()->material().unlit = true;
    line->GetComponent<eng::MeshRenderer>()->castShadows = false;
  }
  // Added to the root rather than the panel, so the lines turn together with it.
  FaceCamera(g);
  return g;
}

}  // namespace content::props
