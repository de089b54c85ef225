#pragma once
// Scenery shared by the theme maps and their menu pieces: unit meshes made once and scaled per prop, a
// generator of the scenery's own, and the props themselves. Every prop has its origin at its base and is a
// group of plain static mesh renderers (the renderer batches those), with the decorations that make it move.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace eng {
class GameObject;
class Mesh;
class Transform;
}  // namespace eng

namespace content::props {

// The scenery's own generator (xorshift): placing props never changes the game's random draws, and a map
// looks the same on every visit.
struct Rng {
  uint32_t state;
  float Next();  // 0..1
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
  template <class T> const T& Pick(const std::vector<T>& v) { return v[size_t(Next() * float(v.size() - 1) + 0.5f)]; }
};

// Calls `place` with the foot of each plot of a grid (`spacing` apart, jittered, `skip` of them left empty)
// on the floor, leaving the first stretch of the path clear so that the start reads at once.
void ForEachPlot(Rng& rng, float floorY, float spacing, int xFrom, int xTo, int zFrom, int zTo, float skip,
                 const std::function<void(eng::Vector3 foot)>& place);

// Props under the path stay this far below the platforms' tops, and are round, pointed or dull where a
// platform is flat and bright: scenery must never pass for something to jump on.
inline constexpr float kSceneryTop = -2.6f;

// Unit meshes (1 m across, centred), shared by every prop.
const std::shared_ptr<eng::Mesh>& Box();
const std::shared_ptr<eng::Mesh>& Cylinder();
const std::shared_ptr<eng::Mesh>& Sphere();
const std::shared_ptr<eng::Mesh>& Cone();     // base at y -0.5, tip at +0.5, flat-shaded sides
const std::shared_ptr<eng::Mesh>& Pyramid();  // four-sided cone, its edges along the box's sides

// A shape under parent: the unit mesh scaled to `size`, centred at `pos`.
eng::GameObject* Part(const std::string& name, eng::Transform* parent, const std::shared_ptr<eng::Mesh>& mesh,
                      eng::Color colour, eng::Vector3 pos, eng::Vector3 size, float gloss = 0.15f,
                      eng::Vector3 euler = {0, 0, 0});
// An empty group under parent.
eng::GameObject* Group(const std::string& name, eng::Transform* parent, eng::Vector3 pos, float yaw = 0,
                       float scale = 1);
// A wide floor plane at y, casting no shadow.
eng::GameObject* Floor(eng::Transform* parent, float y, eng::Color colour);

// Makes `group`'s children alternatives of which one is shown (the group gets a RandomObject).
using Builder = std::function<void(eng::Transform* parent)>;
eng::GameObject* Variants(const std::string& name, eng::Transform* parent, eng::Vector3 pos, float yaw,
                          const std::vector<Builder>& variants);
// Decorations put on an object.
void Spin(eng::GameObject* go);       // turns about the world's vertical
void FaceCamera(eng::GameObject* go);  // keeps its front (+Z) on the camera

// Winter.
void Pine(eng::Transform* parent, eng::Vector3 pos, float height);
void House(eng::Transform* parent, eng::Vector3 pos, float yaw, eng::Color wall, eng::Color roof, float scale = 1);
void Snowman(eng::Transform* parent, eng::Vector3 pos, float scale = 1);
eng::GameObject* Snowflake(eng::Transform* parent, eng::Vector3 pos, float size, eng::Color colour);
// Western.
void Cactus(eng::Transform* parent, eng::Vector3 pos, float height, int arms);
void Rock(eng::Transform* parent, eng::Vector3 pos, eng::Vector3 size, eng::Color colour);
void Saloon(eng::Transform* parent, eng::Vector3 pos, float yaw, eng::Color wall, float scale = 1);
void WaterTower(eng::Transform* parent, eng::Vector3 pos, float scale = 1);
eng::GameObject* SheriffStar(eng::Transform* parent, eng::Vector3 pos, float size);
// Pirate.
void Island(eng::Transform* parent, eng::Vector3 pos, float radius, eng::Color sand);
void Palm(eng::Transform* parent, eng::Vector3 pos, float height, float lean);
void Chest(eng::Transform* parent, eng::Vector3 pos, float yaw, float scale = 1);
void Barrels(eng::Transform* parent, eng::Vector3 pos, float scale = 1);
void Ship(eng::Transform* parent, eng::Vector3 pos, float yaw, float scale = 1);
// With `shouts`, the figure carries a pirate that shouts now and then from an audio source of its own.
eng::GameObject* PirateFigure(eng::Transform* parent, eng::Vector3 pos, float yaw, float scale, bool shouts);
eng::GameObject* GoldCoin(eng::Transform* parent, eng::Vector3 pos, float size);
eng::GameObject* Gull(eng::Transform* parent, eng::Vector3 pos, float size);
// Sci-fi.
void Tower(eng::Transform* parent, eng::Vector3 pos, eng::Vector3 size, eng::Color body, eng::Color glow);
void Dome(eng::Transform* parent, eng::Vector3 pos, float radius, eng::Color body);
eng::GameObject* Dish(eng::Transform* parent, eng::Vector3 pos, float size);
eng::GameObject* Hologram(eng::Transform* parent, eng::Vector3 pos, eng::Vector2 size, eng::Color glow);

}  // namespace content::props
