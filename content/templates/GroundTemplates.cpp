// "Ground/Normal" and "Ground/WinGround": the platforms. A platform's origin is the centre of its top face,
// so a player standing on it has the platform's height and the landing distance is measured on the top.
#include "content/templates/Templates.h"

#include "content/Build.h"
#include "content/Tuning.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/TagPath.h"
#include "game/core/TemplatePath.h"
#include "game/gameplay/GroundControl.h"
#include "game/gameplay/GroundModle.h"
#include "game/gameplay/WinGroundDate.h"

namespace content {
namespace {

PlatformLook& CurrentLook() {
  static PlatformLook look = DefaultPlatformLook();
  return look;
}

// Platforms take the palette's colours in turn; a counter of our own keeps the game's random draws untouched.
eng::Color NextPlatformColour() {
  static size_t next = 0;
  const std::vector<eng::Color>& palette = CurrentLook().colours;
  return palette[next++ % palette.size()];
}

// Meshes are shared by every copy of a platform of one size, so a new copy builds no geometry.
std::shared_ptr<eng::Mesh> CachedBox(eng::Vector3 size, float bevel, float corner) {
  struct Entry {
    eng::Vector3 size;
    float bevel, corner;
    std::shared_ptr<eng::Mesh> mesh;
  };
  static std::vector<Entry> cache;
  for (const Entry& e : cache)
    if (e.size == size && e.bevel == bevel && e.corner == corner) return e.mesh;
  cache.push_back({size, bevel, corner, eng::Meshes::RoundedBox(size, bevel, corner)});
  return cache.back().mesh;
}

eng::GameObject* PlatformBody(const std::string& name, float size, float height, eng::Color colour) {
  eng::GameObject* root = eng::GameObject::Create(name);
  root->SetTag(std::string(TagPath::Ground));
  // Kinematic: platforms are moved by tweens (drop-in, dip-and-rise) and carry the player with them.
  auto* rb = root->AddComponent<eng::Rigidbody>();
  rb->SetIsKinematic(true);
  auto* box = root->AddComponent<eng::BoxCollider>();
  box->SetSize({size, height, size});
  box->SetCenter({0, -height / 2, 0});
  box->friction = 1.0f;
  const PlatformLook& look = CurrentLook();
  MeshPart("Body", &root->transform(), CachedBox({size, height, size}, 0.14f, 0.22f), colour,
           {0, -height / 2, 0}, look.gloss);
  // A lighter cap makes the top face read clearly from the camera.
  MeshPart("Cap", &root->transform(), CachedBox({size * 0.82f, 0.04f, size * 0.82f}, 0.02f, 0.3f),
           eng::Lerp(colour, look.cap, look.capBlend), {0, 0.005f, 0}, 0.2f);
  return root;
}

// The perfect-landing effect: a ring of sparks bursting outwards from the top face.
eng::GameObject* PerfectEffect(eng::Transform* parent) {
  eng::GameObject* go = eng::GameObject::Create("Jump", parent);
  go->transform().SetLocalPosition({0, 0.05f, 0});
  go->transform().SetLocalEulerAngles({-90, 0, 0});  // the cone opens upwards
  auto* ps = go->AddComponent<eng::ParticleSystem>();
  ps->duration = 0.6f;
  ps->looping = false;
  ps->startLifetime = 0.7f;
  ps->startSpeed = 3.2f;
  ps->startSize = 0.22f;
  ps->startColor = eng::Color::Hex(0xFFF6C8);
  ps->lifeStartColor = eng::Color::Hex(0xFFE680);
  ps->lifeEndColor = eng::Color(1, 1, 1, 0);
  ps->sizeOverLifetime = true;
  ps->lifeStartSize = 1;
  ps->lifeEndSize = 0.2f;
  ps->gravityModifier = 0.6f;
  ps->rateOverTime = 0;
  ps->bursts.push_back({0, 36});
  ps->maxParticles = 36;  // one burst is all it ever shows
  ps->ReserveParticles();  // made with the copy, not at the first perfect landing
  ps->shape = eng::ParticleShape::Cone;
  ps->shapeAngle = 70;
  ps->shapeRadius = 0.6f;
  go->SetActive(false);
  return go;
}

eng::GameObject* OilDrumModel(eng::Transform* parent) {
  eng::GameObject* go = eng::GameObject::Create("Oll", parent);
  go->transform().SetLocalPosition({0.55f, 0, 0.45f});
  MeshPart("Drum", &go->transform(), eng::Meshes::Cylinder(0.26f, 0.62f, 24), eng::Color::Hex(0xE0503A), {0, 0.31f, 0});
  MeshPart("RingTop", &go->transform(), eng::Meshes::Cylinder(0.275f, 0.05f, 24), eng::Color::Hex(0x9C2E20), {0, 0.47f, 0});
  MeshPart("RingLow", &go->transform(), eng::Meshes::Cylinder(0.275f, 0.05f, 24), eng::Color::Hex(0x9C2E20), {0, 0.15f, 0});
  go->SetActive(false);
  return go;
}

eng::GameObject* NutModel(eng::Transform* parent) {
  eng::GameObject* go = eng::GameObject::Create("Tool", parent);
  go->transform().SetLocalPosition({0.55f, 0.32f, 0.45f});
  go->transform().SetLocalEulerAngles({90, 30, 0});  // standing on its edge, facing the camera
  MeshPart("Nut", &go->transform(), eng::Meshes::Cylinder(0.3f, 0.16f, 6), eng::Color::Hex(0xB8C2D0), {0, 0, 0}, 0.8f);
  MeshPart("Hole", &go->transform(), eng::Meshes::Cylinder(0.12f, 0.17f, 16), eng::Color::Hex(0x5B6475), {0, 0, 0});
  go->SetActive(false);
  return go;
}

eng::GameObject* BuildNormalGround() {
  const float size = Tuning::Float("ground.size"), height = Tuning::Float("ground.height");
  eng::GameObject* root = PlatformBody(std::string(TemplatePath::NormalPath), size, height, NextPlatformColour());
  auto* gc = root->AddComponent<GroundControl>();
  gc->_groundModle = eng::Resources::Load<GroundModle>(kGroundModlePath);
  gc->_maxTime = Tuning::Float("ground._maxTime");
  gc->Jump = PerfectEffect(&root->transform());
  gc->Oll = OilDrumModel(&root->transform());
  gc->Tool = NutModel(&root->transform());
  return root;
}

eng::GameObject* BuildWinGround() {
  const float size = Tuning::Float("ground.winSize"), height = Tuning::Float("ground.height");
  eng::GameObject* root = PlatformBody(std::string(TemplatePath::WinPath), size, height, CurrentLook().win);
  // A flag on the win platform so it reads as the goal from afar.
  MeshPart("Pole", &root->transform(), eng::Meshes::Cylinder(0.05f, 2.2f, 12), eng::Color::Hex(0xF4F4F8), {size * 0.32f, 1.1f, size * 0.32f});
  MeshPart("Flag", &root->transform(), eng::Meshes::Box({0.7f, 0.45f, 0.04f}), eng::Color::Hex(0xFF6F91), {size * 0.32f + 0.37f, 1.95f, size * 0.32f});
  auto* win = root->AddComponent<WinGroundDate>();
  // The coin flight starts at the centre of the screen and ends at the coin counter of the run's HUD.
  win->_parent = eng::GameObject::Find("Canvas/HUD/WinBurst");
  win->_target = eng::GameObject::Find("Canvas/HUD/CoinCounter/Icon");
  return root;
}

}  // namespace

PlatformLook DefaultPlatformLook() {
  PlatformLook look;
  look.colours = Tuning::Colours("look.platforms");
  look.win = Tuning::Colour("look.winPlatform");
  return look;
}

void SetPlatformLook(const PlatformLook& look) {
  if (look.colours.empty()) {
    eng::Log::Warning("a platform look without colours; the tuning table's are kept");
    PlatformLook fixed = look;
    fixed.colours = Tuning::Colours("look.platforms");
    CurrentLook() = fixed;
    return;
  }
  CurrentLook() = look;
}

void RegisterGroundTemplates() {
  auto model = std::make_shared<GroundModle>();
  model->_distance = Tuning::Float("ground._distance");
  model->_minDistance = Tuning::Float("ground._minDistance");
  model->_downForce = Tuning::Float("ground._downForce");
  model->_hideSelfTime = Tuning::Float("ground._hideSelfTime");
  eng::Resources::Register<GroundModle>(kGroundModlePath, model);
  eng::Resources::RegisterTemplate(std::string(TemplatePath::NormalPath), BuildNormalGround);
  eng::Resources::RegisterTemplate(std::string(TemplatePath::WinPath), BuildWinGround);
}

eng::GameObject* BuildStartGround() {
  eng::GameObject* g = BuildNormalGround();
  g->SetName("StartGround");
  return g;
}

}  // namespace content
