// Render components without any GL context: everything here runs headless.
#include <algorithm>
#include <functional>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

using namespace eng;

namespace {
// Compares pointers only and never looks inside the renderer.
bool Listed(MeshRenderer* r) {
  auto& all = MeshRenderer::All();
  return std::find(all.begin(), all.end(), r) != all.end();
}
}  // namespace

using RenderComponents = RenderTest;

TEST_F(RenderComponents, OwnMaterialLeavesSharedOneAlone) {
  auto shared = std::make_shared<Material>();
  shared->color = Color::Hex(0x336699);
  auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>(Meshes::Box(), shared);
  auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>(Meshes::Box(), shared);
  // Asking for material() gives this renderer a material of its own, so the write stays off the
  // shared one. Reading through sharedMaterial() makes no such split.
  a->material().color = Color(1, 0, 0);
  EXPECT_EQ(a->material().color, Color(1, 0, 0));
  EXPECT_EQ(b->sharedMaterial()->color, Color::Hex(0x336699));
  EXPECT_EQ(shared->color, Color::Hex(0x336699));
  // Editing the shared material reaches every renderer still drawing with it.
  shared->color = Color(0, 1, 0);
  EXPECT_EQ(b->sharedMaterial()->color, Color(0, 1, 0));
  EXPECT_EQ(a->material().color, Color(1, 0, 0));
  a->SetSharedMaterial(shared);
  EXPECT_FALSE(a->HasOwnMaterial());
  EXPECT_EQ(a->sharedMaterial(), shared);
  // A renderer given nothing draws the default without changing it when recoloured.
  auto* c = GameObject::Create("C")->AddComponent<MeshRenderer>();
  // This renderer would otherwise draw with the default material, so writing the colour straight
  // into that one would recolour every other object using it.
  c->material().color = Color(0, 0, 1);
  EXPECT_EQ(Material::Default()->color, Color::White());
}

TEST_F(RenderComponents, VisibilityFollowsActivationAndDestruction) {
  auto* parent = GameObject::Create("Parent");
  auto* child = GameObject::Create("Child", &parent->transform());
  auto* r = child->AddComponent<MeshRenderer>(Meshes::Box(), nullptr);
  auto* line = child->AddComponent<LineRenderer>();
  EXPECT_TRUE(Listed(r));
  // The renderers sit on the child, so this shows that switching off a parent reaches them.
  // Further down, only the component is switched off while its object stays active.
  parent->SetActive(false);
  EXPECT_FALSE(Listed(r));
  EXPECT_TRUE(LineRenderer::All().empty());
  parent->SetActive(true);
  EXPECT_TRUE(Listed(r));
  r->SetEnabled(false);
  EXPECT_FALSE(Listed(r));
  r->SetEnabled(true);
  line->SetEnabled(false);
  EXPECT_TRUE(LineRenderer::All().empty());
  Destroy(parent);
  // The child and both its renderers go with the parent, once the flush carries out the
  // destruction.
  World::Get().FlushDestroyed();
  EXPECT_TRUE(MeshRenderer::All().empty());
}

TEST_F(RenderComponents, GeneratedMeshesAreClosedOutwardAndSized) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 size;
    // The check relies on the mesh being centred on the origin: only then does a vertex position
    // also serve as the direction away from the centre.
    bool convex;  // normals point away from the centre
  };
  // Sizes are full extents: a radius of 1.2 gives a width of 2.4, and the capsule's 1.5 is its
  // whole height, caps included.
  const Case cases[] = {
      {"box", [] { return Meshes::Box({2, 1, 3}); }, {2, 1, 3}, true},
      {"plane", [] { return Meshes::Plane(4, 6, 3); }, {4, 0, 6}, false},
      {"sphere", [] { return Meshes::Sphere(0.5f); }, {1, 1, 1}, true},
      {"cylinder", [] { return Meshes::Cylinder(0.5f, 2); }, {1, 2, 1}, true},
      {"capsule", [] { return Meshes::Capsule(0.25f, 1.5f); }, {0.5f, 1.5f, 0.5f}, true},
      {"rounded cylinder", [] { return Meshes::RoundedCylinder(1.2f, 1, 0.15f); }, {2.4f, 1, 2.4f}, true},
      {"rounded box", [] { return Meshes::RoundedBox({2, 1, 2}, 0.1f, 0.3f); }, {2, 1, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = c.make();
    ASSERT_GT(m->indexCount(), 0);
    ASSERT_EQ(m->indexCount() % 3, 0);
    Vector3 extent = m->boundsMax() - m->boundsMin();
    EXPECT_NEAR(glm::length(extent - c.size), 0, 0.02f);
    EXPECT_NEAR(glm::length((m->boundsMax() + m->boundsMin()) * 0.5f), 0, 1e-4f);  // centred
    const auto& v = m->vertices();
    for (const Vertex& vx : v) {
      ASSERT_NEAR(glm::length(vx.normal), 1, 1e-4f);
      if (c.convex) {
        ASSERT_GE(glm::dot(vx.normal, vx.position), -1e-4f);
      }
    }
    // Every non-degenerate triangle winds so that its face points along its normals.
    const auto& idx = m->indices();
    for (size_t k = 0; k < idx.size(); k += 3) {
      // Must come before the vertices are read below, since a bad index would reach past the end
      // of the array.
      ASSERT_LT(std::max({idx[k], idx[k + 1], idx[k + 2]}), v.size());
      const Vertex &a = v[idx[k]], &b = v[idx[k + 1]], &d = v[idx[k + 2]];
      // The cross product's length is twice the triangle's area. Triangles collapsed to a line or
      // point have no usable direction, so the length test skips them.
      Vector3 face = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(face) > 1e-7f) {
        ASSERT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0) << "triangle " << k / 3;
      }
    }
  }
  // A platform top is flat in its middle and faces up there.
  auto top = Meshes::RoundedCylinder(1, 1, 0.1f);
  int upward = 0;
  // The height of 1 is centred, putting the top at y = 0.5, and a rounding of 0.1 leaves a flat
  // disc of radius 0.9. Each vertex there with an upward normal adds one to the count.
  for (const Vertex& vx : top->vertices())
    if (std::fabs(vx.position.y - 0.5f) < 1e-5f && glm::length(Vector2(vx.position.x, vx.position.z)) < 0.9f + 1e-4f)
      upward += vx.normal.y > 0.999f;
  EXPECT_GT(upward, 10);
}

TEST_F(RenderComponents, BadMeshAndTextureDataBecomeSafe) {
  LogCapture log;
  Mesh m({{{0, 0, 0}, {0, 1, 0}, {0, 0}}, {{1, 0, 0}, {0, 1, 0}, {1, 0}}, {{0, 0, 1}, {0, 1, 0}, {0, 1}}},
         {0, 1, 2, 0, 1, 7, 2});
  // Of the seven indices, 0 1 2 is a valid triangle. The next, 0 1 7, names a vertex beyond the
  // three given, and the last 2 does not complete a triangle, so both are dropped.
  EXPECT_EQ(m.indices(), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_TRUE(log.Contains("Mesh"));
  Texture t(4, 4, std::vector<uint8_t>(10, 0));
  // A 4x4 picture at four bytes per pixel needs 64 bytes, and only 10 were given. It becomes a
  // single white pixel, four bytes of 255.
  EXPECT_EQ(t.width(), 1);
  EXPECT_EQ(t.pixels(), std::vector<uint8_t>(4, 255));
  EXPECT_TRUE(log.Contains("Texture"));
  // Here the data fits, 2 x 1 x 4 = 8 bytes, so the texture takes on the new size.
  t.SetPixels(2, 1, std::vector<uint8_t>(8, 7));
  EXPECT_EQ(t.width(), 2);
  EXPECT_EQ(t.GlId(), 0u);  // no context: nothing uploaded, no GL call
}

// A texture with a maker: nothing made until the pixels are asked for; a maker giving the wrong size
// leaves a white picture of the size it was made with.
TEST_F(RenderComponents, TexturePixelsFromAMakerAreMadeWhenAskedAndAreSafeWhenWrong) {
  int made = 0;
  Texture good(1, 2, [&made] {
    ++made;
    return std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8};
  });
  EXPECT_EQ(made, 0);
  EXPECT_FALSE(good.holdsPixels());
  EXPECT_EQ(good.GlId(), 0u);  // no context: nothing made either
  EXPECT_EQ(made, 0);
  EXPECT_EQ(good.pixels(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(good.pixels().size(), 8u);
  // The pixels were asked for twice but made once, so the first result is kept.
  EXPECT_EQ(made, 1);

  LogCapture log;
  Texture wrong(2, 2, [] { return std::vector<uint8_t>(5, 0); });
  // The maker owed 2 x 2 x 4 = 16 bytes and gave 5. The size stays 2x2, unlike a texture given
  // wrong bytes directly, which shrinks to one pixel.
  EXPECT_EQ(wrong.pixels(), std::vector<uint8_t>(16, 255));
  EXPECT_EQ(wrong.width(), 2);
  EXPECT_TRUE(log.Contains("Texture"));
  // A width of zero is no usable size, so this one does fall back to a single white pixel.
  Texture none(0, 3, [] { return std::vector<uint8_t>(); });
  EXPECT_EQ(none.width(), 1);
  EXPECT_EQ(none.pixels(), std::vector<uint8_t>(4, 255));

  // Pixels set before anyone asked replace the maker, which never runs.
  Texture replaced(4, 4, [&made] {
    ++made;
    return std::vector<uint8_t>(64, 0);
  });
  replaced.SetPixels(1, 1, std::vector<uint8_t>(4, 9));
  EXPECT_EQ(replaced.pixels(), std::vector<uint8_t>(4, 9));
  // The one run counted is that of the first texture; a run of this maker would have made it two.
  EXPECT_EQ(made, 1);
}

TEST_F(RenderComponents, LinePointsAndBadIndices) {
  auto* go = GameObject::Create("Line");
  go->transform().SetPosition({0, 0, 5});
  auto* line = go->AddComponent<LineRenderer>();
  line->SetPositionCount(3);
  line->SetPosition(2, {1, 2, 3});
  LogCapture log;
  // With three points the valid indices are 0 to 2. Writes on either side are ignored and leave
  // the existing points alone.
  line->SetPosition(3, {9, 9, 9});
  line->SetPosition(-1, {9, 9, 9});
  EXPECT_TRUE(log.Contains("outside"));
  EXPECT_EQ(line->GetPosition(2), Vector3(1, 2, 3));
  line->SetPositionCount(4);  // growing keeps the points
  EXPECT_EQ(line->GetPosition(2), Vector3(1, 2, 3));
  // New points start at zero. The earlier refused write to index 3 has left nothing behind either.
  EXPECT_EQ(line->GetPosition(3), Vector3(0));
  EXPECT_EQ(line->WorldPosition(2), Vector3(1, 2, 3));
  line->useWorldSpace = false;
  // The points now count as local to the object, which stands at z = 5, so 3 becomes 8.
  EXPECT_EQ(line->WorldPosition(2), Vector3(1, 2, 8));
  std::vector<Vector3> pts{{0, 0, 0}, {1, 0, 0}};
  line->SetPositions(pts);
  // Setting a whole list also sets the count, here shrinking it from four to two.
  EXPECT_EQ(line->positionCount(), 2);
}

TEST_F(RenderComponents, LightTurnsWithItsObject) {
  auto* go = GameObject::Create("Sun");
  auto* light = go->AddComponent<Light>();
  EXPECT_EQ(Light::Main(), light);
  go->transform().SetEulerAngles({90, 0, 0});
  // A pitch of 90° turns the object's forward axis from +Z to straight down.
  EXPECT_NEAR(glm::length(light->direction() - Vector3(0, -1, 0)), 0, 1e-5f);
  go->SetActive(false);
  EXPECT_EQ(Light::Main(), nullptr);
}

using Particles = RenderTest;

namespace {
// Set up inside a build scope, as scene builders do, so playOnAwake sees the settings.
ParticleSystem* MakeFx(const std::function<void(ParticleSystem&)>& setup, Vector3 pos = {}, Vector3 euler = {}) {
  // Waking is held back until the scope closes on return, so the caller receives a system that has
  // already acted on its settings.
  BuildScope scope;
  auto* go = GameObject::Create("Fx");
  go->transform().SetPosition(pos);
  go->transform().SetEulerAngles(euler);
  auto* ps = go->AddComponent<ParticleSystem>();
  setup(*ps);
  return ps;
}
}  // namespace

TEST_F(Particles, BurstsRateAndEndOfCycle) {
  auto* ps = MakeFx([](ParticleSystem& p) {
    p.playOnAwake = false;
    p.duration = 1;
    p.looping = false;
    p.startLifetime = 0.5f;
    p.rateOverTime = 20;
    p.bursts = {{0.5f, 7}, {0, 5}};  // out of order on purpose
  });
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 5 + 2);  // burst at 0, two from the rate
  ps->Simulate(0.45f);                    // t = 0.55: the second burst and nine more from the rate
  // The rate has made 20 x 0.55 = 11 in all, two of them earlier. The first seven still count
  // although the burst was at time 0 and life is 0.5, so their age runs from the end of the step
  // that made them: 0.45.
  EXPECT_EQ(ps->particleCount(), 7 + 7 + 9);
  for (int i = 0; i < 10; ++i) ps->Simulate(0.05f);  // past t = 1.0: the cycle has ended
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());  // particles still alive
  // Longer than the 0.5 lifetime, so even the last particles made have died, and only then does
  // playing end.
  ps->Simulate(0.6f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, LoopingKeepsEmittingAndLargeStepsCrossCycles) {
  auto* ps = MakeFx([](ParticleSystem& p) { p.playOnAwake = false; });
  ps->looping = true;
  ps->duration = 0.5f;
  ps->rateOverTime = 0;
  ps->startLifetime = 10;
  ps->bursts = {{0.1f, 3}};
  ps->Play();
  // Bursts fall at 0.1, 0.6 and 1.1, and the next is due at 1.6. A single step has to fire each
  // one it passes.
  ps->Simulate(1.55f);  // three cycles' bursts, and the fourth not yet
  EXPECT_EQ(ps->particleCount(), 9);
  ps->maxParticles = 10;
  ps->Simulate(0.5f);
  // The step reaches 2.05 and passes the burst at 1.6. Nothing has died, so 9 + 3 would be 12
  // without the cap.
  EXPECT_EQ(ps->particleCount(), 10);  // capped
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(Particles, StopClearAndActivation) {
  auto* go = GameObject::Create("Fx");
  // Without a build scope the component wakes at once, so it is already playing when control
  // returns here.
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->looping = true;
  ps->startLifetime = 5;
  ps->rateOverTime = 50;
  EXPECT_TRUE(ps->isPlaying());  // playOnAwake
  Frames(10);
  int n = ps->particleCount();
  EXPECT_GT(n, 0);
  ps->Stop();
  // An explicit stop ends playing at once, even with particles alive, whereas a cycle that runs
  // out keeps playing until the last one dies.
  EXPECT_FALSE(ps->isPlaying());
  Frames(5);
  EXPECT_EQ(ps->particleCount(), n);  // no new ones; old ones live on
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  Frames(5);
  EXPECT_GT(ps->particleCount(), 0);
  go->SetActive(false);  // hides and stops
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ParticleSystem::All().empty());
  go->SetActive(true);  // replays
  EXPECT_TRUE(ps->isPlaying());
  // The flag is read at each activation, not just the first, so clearing it now prevents the next
  // replay.
  ps->playOnAwake = false;
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, MotionAndOverLifeValues) {
  auto* ps = MakeFx([](ParticleSystem& p) { p.playOnAwake = false; }, {0, 2, 0}, {-90, 0, 0});  // forward up
  ps->shape = ParticleShape::Cone;
  // With no angle and no radius the cone narrows to a line, so the particle starts exactly at the
  // object and flies straight along its forward axis.
  ps->shapeAngle = 0;
  ps->shapeRadius = 0;
  ps->startSpeed = 4;
  ps->startLifetime = 2;
  ps->gravityModifier = 1;
  ps->startColor = Color(1, 0.5f, 0, 1);
  ps->sizeOverLifetime = true;
  ps->Emit(1);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(glm::length(p.position - Vector3(0, 2, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(p.velocity - Vector3(0, 4, 0)), 0, 1e-4f);
  ps->Simulate(1);
  // One second of gravity takes 9.81 from the starting 4, leaving -5.81. The particle is fetched
  // afresh after the step instead of through the earlier reference.
  EXPECT_NEAR(ps->particles()[0].velocity.y, 4 - 9.81f, 1e-3f);
  Color c = ps->ColorOf(ps->particles()[0]);
  EXPECT_NEAR(c.a, 0.5f, 1e-4f);  // halfway through its life, fading out
  EXPECT_NEAR(c.g, 0.5f, 1e-4f);
  EXPECT_NEAR(ps->SizeOf(ps->particles()[0]), ps->startSize * 0.5f, 1e-4f);
  // Sphere and circle shapes start on their radius and fly outwards.
  for (ParticleShape shape : {ParticleShape::Sphere, ParticleShape::Circle}) {
    ps->Clear();
    ps->shape = shape;
    ps->shapeRadius = 1;
    ps->Emit(50);
    for (const Particle& q : ps->particles()) {
      Vector3 off = q.position - Vector3(0, 2, 0);
      ASSERT_LE(glm::length(off), 1 + 1e-4f);
      // Both vectors are taken from the object's position, so a dot product that is not negative
      // means the particle is not heading inwards.
      ASSERT_GE(glm::dot(off, q.velocity), -1e-4f);
    }
  }
}

TEST_F(Particles, OwnRandomLeavesGameSequenceAlone) {
  Random::Seed(42);
  uint32_t expected[3] = {Random::NextU32(), Random::NextU32(), Random::NextU32()};
  // The same seed restarts the sequence. Had the particles drawn even one number from the shared
  // generator, the values compared at the end would be shifted.
  Random::Seed(42);
  auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
  ps->shape = ParticleShape::Sphere;
  ps->Emit(100);
  Frames(3);
  for (uint32_t e : expected) EXPECT_EQ(Random::NextU32(), e);
}

TEST(ShaderSource, DesktopFallbackRewritesVersionAndDropsPrecision) {
  const char* src = "#version 300 es\nprecision highp float;\n  precision highp sampler2DShadow;\nout vec4 c;\nvoid main() {}\n";
  EXPECT_EQ(Shader::Adapt(src, true), src);
  // Precision lines go whole, with their line breaks and even when indented, while the rest of the
  // text stays unchanged.
  EXPECT_EQ(Shader::Adapt(src, false), "#version 330 core\nout vec4 c;\nvoid main() {}\n");
}
