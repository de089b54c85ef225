// Static batching: what is merged and what is left alone, that merged meshes keep every source's place,
// colour and facing, and (drawn offscreen) that batching and culling leave the picture as it was, shadows
// of casters outside the view included.
#include <algorithm>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatch.h"

using namespace eng;

namespace {

struct Spinner : Component {};  // stands for any script that may move its object

MeshRenderer* Block(const char* name, Transform* parent, Vector3 pos, Color colour) {
  auto* go = GameObject::Create(name, parent);
  go->transform().SetLocalPosition(pos);
  auto* r = go->AddComponent<MeshRenderer>(Meshes::Box({1, 2, 1}), nullptr);
  r->material().color = colour;
  return r;
}

std::vector<MeshRenderer*> Batches() {
  std::vector<MeshRenderer*> out;
  for (MeshRenderer* r : MeshRenderer::All())
    if (r->gameObject()->name() == "StaticBatch") out.push_back(r);
  return out;
}

class StaticBatching : public RenderTest {
 public:
  void TearDown() override {
    Renderer::SetBatching(true);
    RenderTest::TearDown();
  }
};

}  // namespace

TEST_F(StaticBatching, MergesOnlyWhatCannotMoveAndKeepsPlaceAndColour) {
  MeshRenderer *a, *b, *glowA, *glowB, *farA, *farB, *glass, *spun, *onSpun, *kept, *onKept, *hidden, *single;
  {
    BuildScope scope;
    auto* root = GameObject::Create("City");
    root->transform().SetPosition({10, 0, 0});
    root->transform().SetLocalScale({2, 2, 2});
    Transform* rt = &root->transform();
    a = Block("A", rt, {0, 0, 0}, Color(1, 0, 0));
    b = Block("B", rt, {3, 0, 1}, Color(0, 1, 0));
    glowA = Block("GlowA", rt, {0, 0, 4}, Color(1, 1, 1));
    glowB = Block("GlowB", rt, {2, 0, 4}, Color(1, 1, 1));
    glowA->material().emission = glowB->material().emission = Color(0.3f, 0.3f, 0.1f);
    farA = Block("FarA", rt, {200, 0, 0}, Color(1, 0, 0));  // another cell
    farB = Block("FarB", rt, {201, 0, 0}, Color(1, 0, 0));
    // Left alone, each for its own reason.
    glass = Block("Glass", rt, {5, 0, 0}, Color(1, 1, 1, 0.5f));
    spun = Block("Spun", rt, {6, 0, 0}, Color(1, 1, 1));
    spun->gameObject()->AddComponent<Spinner>();
    onSpun = Block("OnSpun", &spun->transform(), {0, 1, 0}, Color(1, 1, 1));
    kept = Block("Floor", rt, {7, 0, 0}, Color(1, 1, 1));
    onKept = Block("OnFloor", &kept->transform(), {0, 1, 0}, Color(1, 1, 1));
    hidden = Block("Hidden", rt, {8, 0, 0}, Color(1, 1, 1));
    hidden->gameObject()->SetActive(false);
    single = Block("Single", rt, {9, 0, 0}, Color(1, 1, 1));
    single->material().glossiness = 0.9f;  // a look of its own: nothing to merge it with

    GameObject* keep[] = {kept->gameObject()};
    EXPECT_EQ(StaticBatch::Combine(root, keep), 6);
    for (MeshRenderer* r : {a, b, glowA, glowB, farA, farB}) EXPECT_FALSE(r->enabled()) << r->gameObject()->name();
    for (MeshRenderer* r : {glass, spun, onSpun, kept, onKept, hidden, single}) EXPECT_TRUE(r->enabled()) << r->gameObject()->name();
  }  // the end of the build enables what stayed enabled

  std::vector<MeshRenderer*> batches = Batches();
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(a->mesh, nullptr) << "a merged source keeps no mesh of its own";
  EXPECT_NE(single->mesh, nullptr);
  // Every vertex of a merged mesh is where its source's was, in the source's colour.
  const auto boxMesh = Meshes::Box({1, 2, 1});
  const Mesh& box = *boxMesh;
  const size_t n = box.vertices().size();
  auto check = [&](MeshRenderer* batch, std::initializer_list<MeshRenderer*> sources) {
    const Mesh& m = *batch->mesh;
    ASSERT_EQ(m.vertices().size(), n * sources.size());
    ASSERT_EQ(m.colors().size(), m.vertices().size());
    EXPECT_EQ(batch->sharedMaterial()->color.r, 1.0f);
    size_t k = 0;
    for (MeshRenderer* s : sources)
      for (size_t i = 0; i < n; ++i, ++k) {
        Vector3 want = s->transform().TransformPoint(box.vertices()[i].position);
        Vector3 got = batch->transform().TransformPoint(m.vertices()[k].position);
        ASSERT_NEAR(glm::length(got - want), 0, 1e-4f) << s->gameObject()->name() << " vertex " << i;
        ASSERT_EQ(m.colors()[k].g, s->sharedMaterial()->color.g);
      }
  };
  auto batchOf = [&](float emission, float x) {
    for (MeshRenderer* r : batches)
      if (r->sharedMaterial()->emission.r == emission && (r->mesh->boundsMin().x > 100) == (x > 100)) return r;
    return static_cast<MeshRenderer*>(nullptr);
  };
  ASSERT_TRUE(batchOf(0.3f, 0) && batchOf(0, 0) && batchOf(0, 200));
  check(batchOf(0, 0), {a, b});
  check(batchOf(0.3f, 0), {glowA, glowB});
  check(batchOf(0, 200), {farA, farB});
}

TEST_F(StaticBatching, MirroredSourcesStillFaceOutward) {
  BuildScope scope;
  auto* root = GameObject::Create("City");
  MeshRenderer* plain = Block("Plain", &root->transform(), {0, 0, 0}, Color::White());
  MeshRenderer* mirrored = Block("Mirrored", &root->transform(), {3, 0, 0}, Color::White());
  mirrored->transform().SetLocalScale({-1, 1, 1});
  ASSERT_EQ(StaticBatch::Combine(root), 2);
  MeshRenderer* batch = nullptr;
  for (Transform* t : root->transform().children())
    if (t->gameObject()->name() == "StaticBatch") batch = t->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_NE(batch, nullptr);
  const auto& v = batch->mesh->vertices();
  const auto& idx = batch->mesh->indices();
  for (size_t k = 0; k < idx.size(); k += 3) {
    const Vertex &p = v[idx[k]], &q = v[idx[k + 1]], &r = v[idx[k + 2]];
    Vector3 face = glm::cross(q.position - p.position, r.position - p.position);
    if (glm::length(face) > 1e-7f) {
      ASSERT_GT(glm::dot(face, p.normal + q.normal + r.normal), 0) << "triangle " << k / 3;
    }
  }
  (void)plain;
}

TEST_F(StaticBatching, OffLeavesTheSceneAsBuilt) {
  Renderer::SetBatching(false);
  BuildScope scope;
  auto* root = GameObject::Create("City");
  MeshRenderer* a = Block("A", &root->transform(), {0, 0, 0}, Color::White());
  MeshRenderer* b = Block("B", &root->transform(), {2, 0, 0}, Color::White());
  EXPECT_EQ(StaticBatch::Combine(root), 0);
  EXPECT_TRUE(a->enabled() && b->enabled());
  EXPECT_EQ(root->transform().childCount(), 2);
}

namespace {

// Drawn offscreen: a floor seen from straight above, blocks on it, and a tall wall outside the view whose
// shadow falls into it.
class BatchImage : public OffscreenRenderTest {
 public:
  void TearDown() override {
    Renderer::SetBatching(true);
    RenderTest::TearDown();
  }

  Camera* cam = nullptr;
  Renderer::Stats stats;

  std::vector<uint8_t> Draw(bool batching) {
    World::Get().DestroyAll();
    Renderer::SetBatching(batching);
    {
      BuildScope scope;
      auto* root = GameObject::Create("City");
      auto* floor = GameObject::Create("Floor", &root->transform());
      auto* fr = floor->AddComponent<MeshRenderer>(Meshes::Plane(40, 40), nullptr);
      fr->material().color = Color(0.9f, 0.9f, 0.9f);
      fr->castShadows = false;
      const Color tints[] = {{0.9f, 0.3f, 0.3f}, {0.3f, 0.8f, 0.4f}, {0.3f, 0.4f, 0.9f}};
      for (int i = 0; i < 9; ++i) {
        auto* r = Block("Block", &root->transform(), {float(i % 3) * 2.5f - 2.5f, 0.5f, float(i / 3) * 2.5f}, tints[i % 3]);
        r->transform().SetLocalScale({1, 0.5f, 1});
        r->material().glossiness = 0.4f;
      }
      // Beyond the top edge of the view, towards the light: only its shadow is seen.
      auto* wall = Block("Wall", &root->transform(), {0, 6, -8}, Color::White());
      wall->transform().SetLocalScale({4, 6, 1});
      GameObject* keep[] = {floor};
      StaticBatch::Combine(root, keep);
      auto* sun = GameObject::Create("Sun");
      sun->transform().SetEulerAngles({60, 0, 0});  // shines down and towards +Z
      sun->AddComponent<Light>()->shadowStrength = 0.8f;
      auto* camGo = GameObject::Create("Camera");
      camGo->transform().SetPosition({0, 10, 0});
      camGo->transform().SetEulerAngles({90, 0, 0});  // straight down, +Z up the screen
      cam = camGo->AddComponent<Camera>();
      cam->clearFlags = CameraClear::SolidColor;
    }
    return DrawAndRead(stats);
  }
  static float Luma(const std::vector<uint8_t>& px, Vector3 s) {
    const uint8_t* p = &px[(size_t(s.y) * 160 + size_t(s.x)) * 4];
    return 0.299f * float(p[0]) + 0.587f * float(p[1]) + 0.114f * float(p[2]);
  }
};

}  // namespace

TEST_F(BatchImage, SamePictureInFewerDrawsAndShadowsFromOutsideTheView) {
  const std::vector<uint8_t> before = Draw(false);
  const Renderer::Stats off = stats;
  const std::vector<uint8_t> after = Draw(true);
  const Renderer::Stats on = stats;
  ASSERT_EQ(before.size(), after.size());
  EXPECT_LE(MaxDifference(before, after), 2) << "batching and culling change the picture";
  // Floor, one merged mesh for the blocks, and the wall (in its own cell or merged) instead of eleven
  // renderers, each drawn twice (shadow and camera pass).
  EXPECT_LT(on.drawCalls, off.drawCalls / 2);
  EXPECT_GT(on.culled, 0) << "the wall is outside the view";
  // The wall's shadow lies across the top of the view.
  const float shade = Luma(after, cam->WorldToScreenPoint({0, 0, -4.5f}));
  const float lit = Luma(after, cam->WorldToScreenPoint({4.5f, 0, -4.5f}));
  EXPECT_LT(shade, lit * 0.8f) << "a caster outside the view still casts";
}

// Once drawn, a merged mesh keeps only what the GPU was given: combining again finds nothing to merge
// (and loses nothing), and a new context (a lost device) draws the same picture from that copy.
TEST_F(BatchImage, MergedMeshesKeepTheirGpuCopyAloneAndComeBackInANewContext) {
  Draw(true);
  GameObject* city = Batches().front()->transform().parent()->gameObject();
  // A second lot of the same look, merged on its own.
  GameObject* town;
  {
    BuildScope scope;
    town = GameObject::Create("Town");
    for (float x : {1.0f, 3.0f}) Block("Block", &town->transform(), {x, 0.5f, 7}, Color(0.8f, 0.8f, 0.2f))->material().glossiness = 0.4f;
    ASSERT_EQ(StaticBatch::Combine(town), 2);
  }
  ASSERT_TRUE(Renderer::DrawFrame());
  std::vector<uint8_t> drawn;
  int w = 0, h = 0;
  ASSERT_TRUE(display->ReadPixels(drawn, w, h));
  const std::vector<MeshRenderer*> batches = Batches();
  for (MeshRenderer* b : batches) {
    EXPECT_TRUE(b->mesh->vertices().empty() && b->mesh->indices().empty());
    EXPECT_GT(b->mesh->indexCount(), 0);
  }
  {
    BuildScope scope;
    auto* all = GameObject::Create("All");
    city->transform().SetParent(&all->transform(), true);
    town->transform().SetParent(&all->transform(), true);
    EXPECT_EQ(StaticBatch::Combine(all), 0);
  }
  for (MeshRenderer* b : batches) EXPECT_TRUE(b->enabled() && b->mesh);

  delete display;
  display = new Display();
  ASSERT_TRUE(display->Open(160, 160, "test", false));
  ASSERT_TRUE(Renderer::DrawFrame());
  std::vector<uint8_t> again;
  ASSERT_TRUE(display->ReadPixels(again, w, h));
  EXPECT_EQ(MaxDifference(drawn, again), 0);
}
