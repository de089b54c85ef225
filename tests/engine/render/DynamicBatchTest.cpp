// Dynamic batching: a batch takes over the drawing of its parts and draws their vertices where the parts
// stand now, hides what is hidden, gathers again when a part changes its look or a new skin appears, gives
// the parts back when it goes, and (drawn offscreen) leaves the picture as it was in fewer draws.
#include <algorithm>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/DynamicBatch.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/Renderer.h"

using namespace eng;

namespace {

struct Mover : Component {};  // stands for the animator or the bodies that pose the parts

MeshRenderer* Piece(const char* name, Transform* parent, Vector3 pos, Color colour) {
  auto* go = GameObject::Create(name, parent);
  go->transform().SetLocalPosition(pos);
  auto* r = go->AddComponent<MeshRenderer>(Meshes::Box({0.4f, 1, 0.3f}), nullptr);
  r->material().color = colour;
  return r;
}

bool Listed(const MeshRenderer* r) {
  const auto& all = MeshRenderer::All();
  return std::find(all.begin(), all.end(), r) != all.end();
}

// The batch's renderers: on its root.
std::vector<MeshRenderer*> Outputs(const DynamicBatch* batch) {
  std::vector<MeshRenderer*> out;
  for (const auto& c : batch->gameObject()->components())
    if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r && r->IsAlive()) out.push_back(r);
  return out;
}

// What the batch output drawing the part of this colour holds on the GPU, and where that part's vertices
// start. Colours come back in steps of 1/255.
struct Found {
  MeshRenderer* output = nullptr;
  size_t first = 0;
  std::vector<Vertex> vertices;
  std::vector<Color> colors;
  std::vector<uint32_t> indices;
};
bool Near(const Color& a, const Color& b) {
  const float tol = 0.51f / 255;
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
         std::abs(a.a - b.a) <= tol;
}
Found FindPart(const DynamicBatch* batch, Color colour) {
  for (MeshRenderer* o : Outputs(batch)) {
    Found f;
    if (!o->mesh || !o->mesh->ReadBack(f.vertices, f.colors, f.indices)) continue;
    for (size_t i = 0; i < f.colors.size(); ++i)
      if (Near(f.colors[i], colour)) {
        f.output = o;
        f.first = i;
        return f;
      }
  }
  return {};
}

// Every vertex of the part drawn by the batch where the part's own mesh would put it, facing the same way.
void ExpectDrawnWhereItIs(const DynamicBatch* batch, MeshRenderer* part) {
  const Found f = FindPart(batch, part->sharedMaterial()->color);
  ASSERT_NE(f.output, nullptr) << part->gameObject()->name() << " is not in the batch";
  const Mesh& own = *part->mesh;
  const Matrix4 world = part->transform().localToWorldMatrix();
  const Matrix4 drawn = f.output->transform().localToWorldMatrix();
  for (size_t i = 0; i < own.vertices().size(); ++i) {
    const Vector3 want = Vector3(world * Vector4(own.vertices()[i].position, 1));
    const Vector3 got = Vector3(drawn * Vector4(f.vertices[f.first + i].position, 1));
    ASSERT_NEAR(glm::length(got - want), 0, 1e-4f) << part->gameObject()->name() << " vertex " << i;
    const Vector3 wantN = glm::normalize(glm::mat3(world) * own.vertices()[i].normal);
    const Vector3 gotN = glm::normalize(glm::mat3(drawn) * f.vertices[f.first + i].normal);
    ASSERT_GT(glm::dot(wantN, gotN), 0.999f) << part->gameObject()->name() << " normal " << i;
  }
  // Its vertices are in the bounds the batch is culled by.
  const Mesh& m = *f.output->mesh;
  const Vector3 p = f.vertices[f.first].position;
  EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, m.boundsMin() - 1e-4f)) &&
              glm::all(glm::lessThanEqual(p, m.boundsMax() + 1e-4f)));
}

// How many triangles of the output touch the part's vertices.
int TrianglesOf(const DynamicBatch* batch, MeshRenderer* part) {
  const Found f = FindPart(batch, part->sharedMaterial()->color);
  if (!f.output) return -1;
  const auto& idx = f.indices;
  const size_t n = part->mesh->vertices().size();
  int count = 0;
  for (size_t k = 0; k + 2 < idx.size(); k += 3)
    if (idx[k] != idx[k + 1] && idx[k] >= f.first && idx[k] < f.first + n) ++count;
  return count;
}

// A figure: a moving root with a body, a glowing head (a look of its own) and a mirrored arm below a bone
// that something moves, a glass visor (left alone) and a kept badge.
struct Figure {
  GameObject* root;
  DynamicBatch* batch;
  MeshRenderer *body, *arm, *leg, *head, *visor, *badge;
  Figure() {
    BuildScope scope;
    root = GameObject::Create("Figure");
    root->transform().SetPosition({3, 1, -2});
    root->transform().SetLocalScale({2, 2, 2});
    Transform* rt = &root->transform();
    auto* bone = GameObject::Create("Bone", rt);
    bone->AddComponent<Mover>();
    body = Piece("Body", &bone->transform(), {0, 1, 0}, Color(0.8f, 0.2f, 0.2f));
    arm = Piece("Arm", &bone->transform(), {0.5f, 1, 0}, Color(0.2f, 0.8f, 0.2f));
    arm->transform().SetLocalScale({-1, 1, 1});
    leg = Piece("Leg", &bone->transform(), {0, 0, 0}, Color(0.2f, 0.2f, 0.8f));
    head = Piece("Head", &bone->transform(), {0, 2, 0}, Color(0.9f, 0.9f, 0.5f));
    head->material().emission = Color(0.2f, 0.2f, 0.1f);
    visor = Piece("Visor", &head->transform(), {0, 0, 0.2f}, Color(1, 1, 1, 0.4f));
    badge = Piece("Badge", &bone->transform(), {0, 1, 0.2f}, Color(1, 0.8f, 0));
    batch = root->AddComponent<DynamicBatch>();
    batch->keep = {badge->gameObject()};
  }
};

// Drawn batches live on the GPU alone, so these run with a context and read them back.
using DynamicBatching = OffscreenRenderTest;

}  // namespace

TEST_F(DynamicBatching, HidesItsPartsAndDrawsThemWhereTheyStandEachFrame) {
  Figure f;
  const int children = f.root->transform().childCount();
  DynamicBatch::PrepareAll();
  EXPECT_EQ(f.root->transform().childCount(), children) << "the tree stays as built";
  EXPECT_EQ(f.batch->partCount(), 4);
  EXPECT_EQ(f.batch->batchCount(), 2) << "the glowing head is a look of its own";
  for (MeshRenderer* r : {f.body, f.arm, f.leg, f.head}) EXPECT_FALSE(Listed(r)) << r->gameObject()->name();
  for (MeshRenderer* r : {f.visor, f.badge}) EXPECT_TRUE(Listed(r)) << r->gameObject()->name() << " draws itself";
  for (MeshRenderer* o : Outputs(f.batch)) {
    EXPECT_TRUE(Listed(o));
    EXPECT_EQ(o->sharedMaterial()->color, Color::White()) << "the colours are in the vertices";
  }
  for (MeshRenderer* r : {f.body, f.arm, f.leg, f.head}) ExpectDrawnWhereItIs(f.batch, r);

  // Posed anew and carried elsewhere: the next frame draws them there.
  f.arm->transform().parent()->SetLocalEulerAngles({30, 45, 10});
  f.leg->transform().SetLocalEulerAngles({0, 0, 70});
  f.root->transform().SetPosition({-5, 2, 7});
  DynamicBatch::PrepareAll();
  for (MeshRenderer* r : {f.body, f.arm, f.leg, f.head}) ExpectDrawnWhereItIs(f.batch, r);

  // The mirrored arm's triangles face outward, as its own draw would show them.
  const Found a = FindPart(f.batch, f.arm->sharedMaterial()->color);
  const auto& v = a.vertices;
  const auto& idx = a.indices;
  for (size_t k = 0; k + 2 < idx.size(); k += 3) {
    if (idx[k] < a.first || idx[k] >= a.first + f.arm->mesh->vertices().size()) continue;
    const Vertex &p = v[idx[k]], &q = v[idx[k + 1]], &r = v[idx[k + 2]];
    const Vector3 face = glm::cross(q.position - p.position, r.position - p.position);
    if (glm::length(face) > 1e-7f) {
      ASSERT_GT(glm::dot(face, p.normal + q.normal + r.normal), 0) << "triangle " << k / 3;
    }
  }
}

TEST_F(DynamicBatching, HiddenPartsAreNotDrawnAndComeBackWhenShown) {
  Figure f;
  DynamicBatch::PrepareAll();
  const int legTriangles = TrianglesOf(f.batch, f.leg);
  ASSERT_GT(legTriangles, 0);
  f.leg->SetEnabled(false);
  f.body->gameObject()->SetActive(false);
  DynamicBatch::PrepareAll();
  EXPECT_EQ(TrianglesOf(f.batch, f.leg), 0);
  EXPECT_EQ(TrianglesOf(f.batch, f.body), 0);
  EXPECT_GT(TrianglesOf(f.batch, f.arm), 0);
  EXPECT_FALSE(Listed(f.leg) || Listed(f.body));

  // Shown again: drawn by the batch only, never twice.
  f.leg->SetEnabled(true);
  f.body->gameObject()->SetActive(true);
  DynamicBatch::PrepareAll();
  EXPECT_EQ(TrianglesOf(f.batch, f.leg), legTriangles);
  EXPECT_GT(TrianglesOf(f.batch, f.body), 0);
  EXPECT_FALSE(Listed(f.leg) || Listed(f.body));

  // Nothing of a look shown: its renderer is off, so it is neither drawn nor counted.
  f.head->SetEnabled(false);
  DynamicBatch::PrepareAll();
  const Found h = FindPart(f.batch, f.head->sharedMaterial()->color);
  ASSERT_NE(h.output, nullptr);
  EXPECT_FALSE(h.output->enabled());
}

TEST_F(DynamicBatching, GathersAgainWhenALookChangesOrANewSkinAppears) {
  Figure f;
  DynamicBatch::PrepareAll();
  ASSERT_EQ(f.batch->batchCount(), 2);

  // A colour alone is rewritten in place.
  f.body->material().color = Color(0.1f, 0.5f, 0.9f);
  DynamicBatch::PrepareAll();
  EXPECT_EQ(f.batch->batchCount(), 2);
  ExpectDrawnWhereItIs(f.batch, f.body);
  // One above 1 (a glow through the colour) is kept as it is, not clipped.
  f.body->material().color = Color(1.6f, 0.5f, 0.9f);
  DynamicBatch::PrepareAll();
  ExpectDrawnWhereItIs(f.batch, f.body);

  // The head takes the body's look: one batch draws all four.
  f.head->material().emission = Color::Black();
  DynamicBatch::PrepareAll();
  EXPECT_EQ(f.batch->batchCount(), 1);
  ExpectDrawnWhereItIs(f.batch, f.head);

  // A skin shown in the lineup once owned: a model that stood inactive appears.
  MeshRenderer* owned;
  {
    BuildScope scope;
    owned = Piece("Owned", &f.root->transform(), {2, 0, 0}, Color(0.3f, 0.6f, 0.3f));
    owned->gameObject()->AddComponent<Mover>();
    owned->gameObject()->SetActive(false);
  }
  DynamicBatch::PrepareAll();
  EXPECT_EQ(f.batch->partCount(), 4);
  owned->gameObject()->SetActive(true);
  DynamicBatch::PrepareAll();
  EXPECT_EQ(f.batch->partCount(), 5);
  EXPECT_FALSE(Listed(owned));
  ExpectDrawnWhereItIs(f.batch, owned);
  Destroy(owned->gameObject());

  // A skin change: the old model goes, another is built in its place.
  Destroy(f.arm->transform().parent()->gameObject());
  World::Get().FlushDestroyed();
  MeshRenderer* skin;
  {
    BuildScope scope;
    auto* bone = GameObject::Create("NewBone", &f.root->transform());
    bone->AddComponent<Mover>();
    skin = Piece("NewBody", &bone->transform(), {0, 1, 0}, Color(0.5f, 0.1f, 0.6f));
  }
  DynamicBatch::PrepareAll();
  EXPECT_EQ(f.batch->partCount(), 1);
  EXPECT_FALSE(Listed(skin));
  ExpectDrawnWhereItIs(f.batch, skin);
}

// A new context (a lost device) holds none of the batch: the next frame writes all of it again, hidden
// parts still hidden.
TEST_F(DynamicBatching, ANewContextGetsEverythingWrittenAgain) {
  Figure f;
  DynamicBatch::PrepareAll();
  f.leg->SetEnabled(false);
  f.arm->transform().parent()->SetLocalEulerAngles({10, 20, 30});
  delete display;
  display = new Display();
  ASSERT_TRUE(display->Open(160, 160, "test", false));
  DynamicBatch::PrepareAll();
  for (MeshRenderer* r : {f.body, f.arm, f.head}) ExpectDrawnWhereItIs(f.batch, r);
  EXPECT_EQ(TrianglesOf(f.batch, f.leg), 0);
  EXPECT_GT(TrianglesOf(f.batch, f.body), 0);
}

TEST_F(DynamicBatching, PartsDrawThemselvesWithoutTheBatchOrWithBatchingOff) {
  Figure f;
  // Frames that draw nothing (headless) never gather.
  Frames(3);
  EXPECT_EQ(f.batch->partCount(), 0);
  EXPECT_TRUE(Listed(f.body));
  DynamicBatch::PrepareAll();
  Renderer::SetBatching(false);
  DynamicBatch::PrepareAll();
  for (MeshRenderer* r : {f.body, f.arm, f.leg, f.head}) EXPECT_TRUE(Listed(r)) << r->gameObject()->name();
  for (MeshRenderer* o : Outputs(f.batch)) EXPECT_FALSE(Listed(o));
  Renderer::SetBatching(true);
  DynamicBatch::PrepareAll();
  EXPECT_FALSE(Listed(f.body));

  // Removed from its root, it hands every part back; a part hidden meanwhile stays hidden.
  f.leg->SetEnabled(false);
  Destroy(f.batch);
  World::Get().FlushDestroyed();
  for (MeshRenderer* r : {f.body, f.arm, f.head}) EXPECT_TRUE(Listed(r)) << r->gameObject()->name();
  EXPECT_FALSE(Listed(f.leg));
  EXPECT_EQ(f.root->GetComponent<MeshRenderer>(), nullptr) << "its renderers go with it";
}

namespace {

// Drawn offscreen: the figure on a floor, lit from the side so that its shadow shows.
class DynamicBatchImage : public OffscreenRenderTest {
 public:
  Renderer::Stats stats;

  std::vector<uint8_t> Draw(bool batched, bool shadowCells = false) {
    World::Get().DestroyAll();
    {
      Figure f;
      if (!batched) Destroy(f.batch);
      if (shadowCells) {
        f.batch->cellSize = 0.5f;
        f.batch->shadowCellSize = 50;
      }
      f.root->transform().SetPosition({0, 0, 0});
      f.root->transform().SetLocalScale({1, 1, 1});
      f.arm->transform().parent()->SetLocalEulerAngles({0, 30, 20});
      BuildScope scope;
      auto* floor = GameObject::Create("Floor");
      floor->AddComponent<MeshRenderer>(Meshes::Plane(20, 20), nullptr)->castShadows = false;
      auto* sun = GameObject::Create("Sun");
      sun->transform().SetEulerAngles({45, 60, 0});
      sun->AddComponent<Light>()->shadowStrength = 0.8f;
      auto* camGo = GameObject::Create("Camera");
      camGo->transform().SetPosition({0, 2, -6});
      camGo->transform().SetEulerAngles({10, 0, 0});
      camGo->AddComponent<Camera>()->clearFlags = CameraClear::SolidColor;
    }
    World::Get().FlushDestroyed();
    return DrawAndRead(stats);
  }
};

}  // namespace

TEST_F(DynamicBatchImage, SamePictureInFewerDraws) {
  const std::vector<uint8_t> before = Draw(false);
  const Renderer::Stats alone = stats;
  const std::vector<uint8_t> after = Draw(true);
  const Renderer::Stats batched = stats;
  ASSERT_EQ(before.size(), after.size());
  EXPECT_GT(std::count_if(before.begin(), before.end(), [](uint8_t c) { return c != 0; }), 0);
  EXPECT_LE(MaxDifference(before, after), 2) << "batching changes the picture";
  // Four parts, each drawn and casting, become two batches.
  EXPECT_EQ(alone.drawCalls - batched.drawCalls, 4);

  // Colour batches by small cells, and shadow batches for every caster of a big cell: the same picture.
  const std::vector<uint8_t> cells = Draw(true, true);
  EXPECT_LE(MaxDifference(before, cells), 2) << "shadow batches change the picture";
  // The parts straddle the cells at the origin, so they cast from a shadow batch per cell they stand in.
  EXPECT_LT(stats.shadowCasters, alone.shadowCasters);
  EXPECT_LT(stats.drawCalls, alone.drawCalls);
}
