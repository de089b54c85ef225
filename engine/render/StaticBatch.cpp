/*
 * Replaces groups of renderers that look alike and lie close together by one merged child of the
 * root each. Collect walks the tree and fills a shared list of groups, Merge bakes transforms and
 * colours of one group into a single mesh, and Combine runs both. Order matters: objects are
 * created only after the walk over the children has ended, and the sources give up their meshes
 * only after Merge has read them. Cells and merged vertices are both in the root's local space.
 */
#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

// Two renderers share a group only when all these fields are equal. Floats are compared exactly
// and the texture by address, so equal pictures in two Texture objects stay apart.
struct Key {
  const Texture* texture;
  float st[4];
  bool unlit;
  float emission[3];
  float gloss;
  bool cast, receive;
  int layer;
  int cell[3];
  auto Tie() const {
    return std::tie(texture, st[0], st[1], st[2], st[3], unlit, emission[0], emission[1], emission[2], gloss, cast,
                    receive, layer, cell[0], cell[1], cell[2]);
  }
  bool operator==(const Key& o) const { return Tie() == o.Tie(); }
};

struct Group {
  Key key;
  std::shared_ptr<Material> material;  // the first source's, made white
  std::vector<MeshRenderer*> sources;
};

// Disabled components still count, as only dead ones are passed over. An object with no components
// passes too, so a plain parent does not stop the walk.
bool OnlyDraws(const GameObject& go) {
  for (const auto& c : go.components())
    if (c->IsAlive() && !dynamic_cast<const MeshRenderer*>(c.get())) return false;
  return true;
}

// Both early returns leave out the children as well, because they would move or hide with their
// parent. That is also why activeSelf is enough below the root.
void Collect(GameObject& go, std::span<GameObject* const> keep, const Matrix4& rootInverse, float cellSize,
             std::vector<Group>& groups) {
  if (!go.activeSelf() || !OnlyDraws(go)) return;
  if (std::find(keep.begin(), keep.end(), &go) != keep.end()) return;
  // A mesh that keeps no arrays (one merged before) has nothing to merge again.
  if (auto* r = go.GetComponent<MeshRenderer>(); r && r->enabled() && r->mesh && !r->mesh->indices().empty()) {
    const Material& m = *r->sharedMaterial();
    if (!m.IsTransparent()) {
      Vector3 centre = go.transform().TransformPoint((r->mesh->boundsMin() + r->mesh->boundsMax()) * 0.5f);
      // The centre of the bounds picks the cell, and a mesh reaching across a border goes there
      // whole. With 32 m cells, x = 40 gives 1.25 and cell 1; x = -5 gives about -0.16 and cell
      // -1. Without floor it would be cell 0, making that cell twice as wide.
      centre = Vector3(rootInverse * Vector4(centre, 1));
      Key k{m.mainTexture.get(),
            {m.mainTextureOffset.x, m.mainTextureOffset.y, m.mainTextureScale.x, m.mainTextureScale.y},
            m.unlit,
            {m.emission.r, m.emission.g, m.emission.b},
            m.glossiness,
            r->castShadows,
            r->receiveShadows,
            go.layer(),
            {int(std::floor(centre.x / cellSize)), int(std::floor(centre.y / cellSize)), int(std::floor(centre.z / cellSize))}};
      auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.key == k; });
      if (it == groups.end()) {
        // The material is cloned because others may still draw with the source's; it is whitened
        // because the colours move into the vertices and would otherwise tint twice.
        auto white = m.Clone();
        white->color = Color::White();
        groups.push_back({k, std::move(white), {}});
        // push_back may have moved the groups, so the iterator is taken anew.
        it = groups.end() - 1;
      }
      it->sources.push_back(r);
    }
  }
  for (Transform* ch : go.transform().children()) Collect(*ch->gameObject(), keep, rootInverse, cellSize, groups);
}

// One mesh in the root's space from the group's sources, each source's colour in its vertices.
std::shared_ptr<Mesh> Merge(const Group& g, const Matrix4& rootInverse) {
  size_t nv = 0, ni = 0;
  for (MeshRenderer* r : g.sources) nv += r->mesh->vertices().size(), ni += r->mesh->indices().size();
  std::vector<Vertex> vertices;
  std::vector<Color> colors;
  std::vector<uint32_t> indices;
  vertices.reserve(nv);
  colors.reserve(nv);
  indices.reserve(ni);
  for (MeshRenderer* r : g.sources) {
    const Mesh& src = *r->mesh;
    const Matrix4 m = rootInverse * r->transform().localToWorldMatrix();
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale: with
    // scale (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    const Color c = r->sharedMaterial()->color;
    // Source indices count from zero, so they are shifted past the vertices already merged. After
    // a source of 24 vertices, the triangle 0, 1, 2 becomes 24, 25, 26, or 24, 26, 25 when
    // mirrored.
    const auto base = uint32_t(vertices.size());
    for (size_t i = 0; i < src.vertices().size(); ++i) {
      const Vertex& v = src.vertices()[i];
      Vector3 n = normalMat * v.normal;
      float len = glm::length(n);
      vertices.push_back({Vector3(m * Vector4(v.position, 1)), len > 0 ? n / len : n, v.uv});
      Color vc = src.colors().empty() ? Color::White() : src.colors()[i];
      colors.push_back({vc.r * c.r, vc.g * c.g, vc.b * c.b, vc.a * c.a});
    }
    // A mirrored source turned its triangles around; the merged mesh is drawn unmirrored.
    const auto& idx = src.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      indices.push_back(base + idx[i]);
      indices.push_back(base + idx[mirrored ? i + 2 : i + 1]);
      indices.push_back(base + idx[mirrored ? i + 1 : i + 2]);
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices() = std::move(vertices);
  mesh->colors() = std::move(colors);
  mesh->indices() = std::move(indices);
  mesh->MarkDirty();
  // Nothing reads the arrays again: once uploaded, only the GPU's compact copy stays, for a new context.
  mesh->SetUntextured(!g.key.texture || g.key.texture == Texture::White().get());
  mesh->KeepCompactOnly();
  return mesh;
}

}  // namespace

int StaticBatch::Combine(GameObject* root, std::span<GameObject* const> keep, float cellSize) {
  if (!root || !Renderer::Batching()) return 0;
  // Written as a negation so that NaN is caught as well as zero and negative sizes.
  if (!(cellSize > 0)) {
    Log::Warning("StaticBatch: cell size {} is not positive; using 32 m", cellSize);
    cellSize = 32;
  }
  const Matrix4 rootInverse = root->transform().worldToLocalMatrix();
  std::vector<Group> groups;
  // The root's own components may move it as a whole; its children then move with the merged meshes.
  for (Transform* ch : root->transform().children()) Collect(*ch->gameObject(), keep, rootInverse, cellSize, groups);
  int merged = 0;
  for (const Group& g : groups) {
    // A lone renderer keeps its mesh, goes on drawing itself and is not counted: groups of 5, 1
    // and 3 sources give two new objects and a result of 8.
    if (g.sources.size() < 2) continue;  // nothing to gain
    GameObject* go = GameObject::Create("StaticBatch", &root->transform());
    go->SetLayer(g.key.layer);
    auto* r = go->AddComponent<MeshRenderer>(Merge(g, rootInverse), g.material);
    r->castShadows = g.key.cast;
    r->receiveShadows = g.key.receive;
    // The sources never draw again; their meshes (unless shared with something else) go.
    for (MeshRenderer* s : g.sources) {
      s->SetEnabled(false);
      s->mesh.reset();
    }
    merged += int(g.sources.size());
  }
  return merged;
}

}  // namespace eng
