#include "engine/render/DynamicBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <limits>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

// Everything about a part's look that one draw cannot vary (the colour goes into the vertices).
struct Look {
  const Texture* texture = nullptr;
  float st[4] = {};
  bool unlit = false;
  float emission[3] = {};
  float gloss = 0;
  bool cast = false, receive = false;
  int layer = 0;
  auto Tie() const {
    return std::tie(texture, st[0], st[1], st[2], st[3], unlit, emission[0], emission[1], emission[2], gloss, cast,
                    receive, layer);
  }
  bool operator==(const Look& o) const { return Tie() == o.Tie(); }
};

Look LookOf(const MeshRenderer& r) {
  const Material& m = *r.sharedMaterial();
  return {m.mainTexture.get(),
          {m.mainTextureOffset.x, m.mainTextureOffset.y, m.mainTextureScale.x, m.mainTextureScale.y},
          m.unlit,
          {m.emission.r, m.emission.g, m.emission.b},
          m.glossiness,
          r.castShadows,
          r.receiveShadows,
          r.gameObject()->layer()};
}

bool OnlyDraws(const GameObject& go) {
  for (const auto& c : go.components())
    if (c->IsAlive() && !dynamic_cast<const MeshRenderer*>(c.get())) return false;
  return true;
}

bool Same(const Matrix4& a, const Matrix4& b) {
  for (int c = 0; c < 4; ++c)
    if (a[c] != b[c]) return false;
  return true;
}

const Matrix4 kNever(std::numeric_limits<float>::quiet_NaN());  // equal to no matrix: written at the next frame

bool InUnitRange(const Color& c) {
  return c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1 && c.a >= 0 && c.a <= 1;
}

// The part's vertex colour i times its material's colour.
Color Tinted(const std::vector<Color>& own, uint32_t i, const Color& c) {
  const Color vc = own.empty() ? Color::White() : own[i];
  return {vc.r * c.r, vc.g * c.g, vc.b * c.b, vc.a * c.a};
}

// What is written in a frame goes through scratch buffers shared by every batch, a run of neighbouring
// parts at a time, so a batch keeps no copy of its mesh: the GPU holds the only one.
template <class T>
struct Run {
  static constexpr size_t kMost = 2048;  // elements sent at once; one bigger part grows the buffer to fit
  std::vector<T> buffer;
  size_t first = 0;  // where buffer[0] goes in the mesh
  void (Mesh::*write)(size_t, std::span<const T>);
  explicit Run(void (Mesh::*w)(size_t, std::span<const T>)) : write(w) {}
  // Room for n elements at `at`, sending what waits first when `at` does not follow it or it is full.
  T* Take(Mesh& mesh, size_t at, size_t n) {
    if (!buffer.empty() && (first + buffer.size() != at || buffer.size() + n > kMost)) Send(mesh);
    if (buffer.empty()) first = at;
    const size_t old = buffer.size();
    buffer.resize(old + n);
    return buffer.data() + old;
  }
  void Send(Mesh& mesh) {
    if (!buffer.empty()) (mesh.*write)(first, buffer);
    buffer.clear();
  }
};
Run<Vertex> vertexRun(&Mesh::WriteVertices);
Run<Color> colourRun(&Mesh::WriteColors);
Run<uint32_t> indexRun(&Mesh::WriteIndices);

bool OnFromEnvironment() {
  const char* v = std::getenv("LEAPLING_BATCHING");
  return !(v && std::string_view(v) == "static");
}
bool dynamicOn = OnFromEnvironment();

}  // namespace

struct DynamicBatch::Part {
  MeshRenderer* renderer;  // null once deleted
  Look look;               // the part's own, as gathered
  const Material* material;
  const Mesh* mesh;
  Color colour;
  uint32_t firstVertex, vertexCount, firstIndex, indexCount;
  Matrix4 placed = kNever;  // root-space matrix the vertices were last written with
  Vector3 boxMin{0}, boxMax{0};
  bool shown = true, mirrored = false;
};

struct DynamicBatch::Group {
  Look look;
  bool shadowsOnly;
  int cell[3];
  std::vector<Part> parts;
  MeshRenderer* output = nullptr;
  std::shared_ptr<Mesh> mesh;  // on the GPU alone
  bool exactColours = false;   // some colour is outside [0, 1]
};

DynamicBatch::DynamicBatch() = default;

DynamicBatch::~DynamicBatch() {
  RenderList<DynamicBatch>::Remove(this);
  // Parts outliving the batch (it alone was removed) draw themselves again.
  for (Group& g : groups_)
    for (Part& p : g.parts)
      if (p.renderer) {
        p.renderer->batch_ = nullptr;
        if (p.renderer->IsActiveAndEnabled()) RenderList<MeshRenderer>::Add(p.renderer);
      }
}

int DynamicBatch::partCount() const {
  int n = 0;
  for (const Group& g : groups_)
    if (!g.shadowsOnly) n += int(g.parts.size());  // a caster is in a shadow batch as well
  return n;
}
int DynamicBatch::batchCount() const { return int(groups_.size()); }

void DynamicBatch::OnEnable() {
  rebuild_ = true;
  RenderList<DynamicBatch>::Add(this);
}

void DynamicBatch::OnDisable() {
  RenderList<DynamicBatch>::Remove(this);
  Release();
  for (MeshRenderer* o : outputs_)
    if (o->IsAlive()) o->SetEnabled(false);
}

void DynamicBatch::OnDestroy() {
  Release();
  for (MeshRenderer* o : outputs_)
    if (o->IsAlive()) Destroy(o);
  outputs_.clear();
}

void DynamicBatch::Forget(MeshRenderer* r) {
  for (Group& g : groups_)
    for (Part& p : g.parts)
      if (p.renderer == r) p.renderer = nullptr;
  rebuild_ = true;
}

// Every part draws itself again; the groups stay until the next gathering.
void DynamicBatch::Release() {
  for (Group& g : groups_) {
    for (Part& p : g.parts)
      if (p.renderer) {
        p.renderer->batch_ = nullptr;
        if (p.renderer->IsActiveAndEnabled()) RenderList<MeshRenderer>::Add(p.renderer);
        p.renderer = nullptr;
      }
  }
  groups_.clear();
}

void DynamicBatch::SetOn(bool on) { dynamicOn = on; }
bool DynamicBatch::IsOn() { return dynamicOn; }

void DynamicBatch::PrepareAll() {
  for (DynamicBatch* b : RenderList<DynamicBatch>::Items()) b->Prepare();
}

namespace {

// Walks the root's tree for the renderers a batch would take: calls fn(renderer) for each. The root's own
// renderers are the batch's outputs and its own draw, which stays its own.
template <class F>
void Walk(const GameObject& go, const GameObject& root, const std::vector<const GameObject*>& keep, bool movingOnly,
          bool moves, F&& fn) {
  if (!go.activeSelf() || !go.IsAlive()) return;
  if (&go != &root) {
    if (std::find(keep.begin(), keep.end(), &go) != keep.end()) return;
    if (go.GetComponent<DynamicBatch>()) return;  // another batch's
    moves = moves || !OnlyDraws(go);
    if (auto* r = go.GetComponent<MeshRenderer>();
        r && r->enabled() && r->mesh && !r->mesh->indices().empty() && !r->sharedMaterial()->IsTransparent() &&
        go.layer() == root.layer() && (moves || !movingOnly))
      fn(r);
  }
  for (const Transform* ch : go.transform().children()) Walk(*ch->gameObject(), root, keep, movingOnly, moves, fn);
}

}  // namespace

bool DynamicBatch::FindsNewParts() const {
  bool found = false;
  Walk(*gameObject(), *gameObject(), keep, movingOnly, false, [&](MeshRenderer* r) {
    if (r->batch_ != this) found = true;
  });
  return found;
}

bool DynamicBatch::Gather() {
  Release();
  if (!(cellSize >= 0)) {
    Log::Warning("DynamicBatch: cell size {} is negative; keeping each look together", cellSize);
    cellSize = 0;
  }
  if (!(shadowCellSize >= 0)) {
    Log::Warning("DynamicBatch: shadow cell size {} is negative; the colour batches cast", shadowCellSize);
    shadowCellSize = 0;
  }
  const Matrix4 rootInverse = transform().worldToLocalMatrix();
  Walk(*gameObject(), *gameObject(), keep, movingOnly, false, [&](MeshRenderer* r) {
    if (r->batch_) return;  // an enclosing batch has it
    const Look own = LookOf(*r);
    const Vector3 centre = Vector3(rootInverse * r->transform().localToWorldMatrix() *
                                   Vector4((r->mesh->boundsMin() + r->mesh->boundsMax()) * 0.5f, 1));
    const Part p{r, own, r->sharedMaterial().get(), r->mesh.get(), r->sharedMaterial()->color, 0, 0, 0, 0};
    // With shadow cells, the colour batches cast nothing: one shadow batch per big cell draws every caster.
    const bool split = own.cast && shadowCellSize > cellSize && cellSize > 0;
    auto add = [&](Look look, bool shadowsOnly, float size) {
      int cell[3] = {0, 0, 0};
      if (size > 0)
        for (int k = 0; k < 3; ++k) cell[k] = int(std::floor(centre[k] / size));
      auto it = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) {
        return g.look == look && g.shadowsOnly == shadowsOnly && g.cell[0] == cell[0] && g.cell[1] == cell[1] &&
               g.cell[2] == cell[2];
      });
      if (it == groups_.end()) {
        groups_.push_back({look, shadowsOnly, {cell[0], cell[1], cell[2]}, {}, nullptr, nullptr});
        it = groups_.end() - 1;
      }
      it->parts.push_back(p);
    };
    Look colour = own;
    if (split) colour.cast = false;
    add(colour, false, cellSize);
    if (split) {
      Look shadow;  // the depth pass reads nothing of the look
      shadow.cast = true;
      shadow.layer = own.layer;
      add(shadow, true, shadowCellSize);
    }
  });

  for (size_t gi = 0; gi < groups_.size(); ++gi) {
    Group& g = groups_[gi];
    size_t nv = 0, ni = 0;
    for (Part& p : g.parts) {
      p.firstVertex = uint32_t(nv);
      p.vertexCount = uint32_t(p.mesh->vertices().size());
      p.firstIndex = uint32_t(ni);
      p.indexCount = uint32_t(p.mesh->indices().size());
      nv += p.vertexCount;
      ni += p.indexCount;
    }
    bool exact = false;
    for (Part& p : g.parts) {
      exact = exact || !InUnitRange(p.colour);
      for (const Color& c : p.mesh->colors()) exact = exact || !InUnitRange(c);
      p.placed = kNever;
      p.shown = true;
      p.mirrored = false;
      p.renderer->batch_ = this;
      RenderList<MeshRenderer>::Remove(p.renderer);
    }
    // Written in full at the first drawn frame: its buffers are made then.
    auto mesh = std::make_shared<Mesh>();
    // Shadow batches are drawn into the shadow map alone, which reads only positions; untextured ones
    // read no uvs.
    const bool textured = g.look.texture && g.look.texture != Texture::White().get();
    mesh->Reserve(nv, ni, {.colors = true, .exactColors = exact, .uvs = textured, .positionsOnly = g.shadowsOnly});
    g.exactColours = exact;
    // The first part's material, made white: the colours are in the vertices.
    auto white = g.parts.front().renderer->sharedMaterial()->Clone();
    white->color = Color::White();
    // The batch's renderers sit on the root, so the scene's tree stays as built (windowed and headless
    // runs keep the same objects), and they draw in the root's space.
    if (gi == outputs_.size()) outputs_.push_back(gameObject()->AddComponent<MeshRenderer>());
    MeshRenderer* out = outputs_[gi];
    out->mesh = mesh;
    out->SetSharedMaterial(std::move(white));
    out->castShadows = g.look.cast;
    out->receiveShadows = g.look.receive;
    out->shadowsOnly = g.shadowsOnly;
    out->SetEnabled(true);
    g.output = out;
    g.mesh = std::move(mesh);
  }
  // Outputs of looks that are gone wait, empty, for a later gathering.
  for (size_t i = groups_.size(); i < outputs_.size(); ++i) {
    outputs_[i]->SetEnabled(false);
    outputs_[i]->mesh.reset();
  }
  enablingsSeen_ = MeshRenderer::Enablings();
  rebuild_ = false;
  return true;
}

void DynamicBatch::Prepare() {
  // Batching off draws every part on its own, as before batches existed.
  if (!Renderer::Batching() || !dynamicOn) {
    if (!groups_.empty()) {
      Release();
      for (MeshRenderer* o : outputs_) o->SetEnabled(false);
    }
    rebuild_ = true;
    return;
  }
  if (rebuild_ || (enablingsSeen_ != MeshRenderer::Enablings() && FindsNewParts())) Gather();
  enablingsSeen_ = MeshRenderer::Enablings();
  const Matrix4 rootInverse = transform().worldToLocalMatrix();
  for (Group& g : groups_)
    if (!Write(g, rootInverse)) {
      Gather();
      for (Group& h : groups_) Write(h, rootInverse);
      return;
    }
}

bool DynamicBatch::Write(Group& g, const Matrix4& rootInverse) {
  for (const Part& p : g.parts)
    if (MeshRenderer* r = p.renderer;
        r && (r->mesh.get() != p.mesh || r->sharedMaterial().get() != p.material ||
              r->sharedMaterial()->IsTransparent() || !(LookOf(*r) == p.look) ||
              p.mesh->vertices().size() != p.vertexCount || p.mesh->indices().size() != p.indexCount ||
              (!g.exactColours && !g.shadowsOnly && !InUnitRange(r->sharedMaterial()->color))))
      return false;
  Mesh& mesh = *g.mesh;
  const Mesh::Stream stream = mesh.OpenStream();
  if (stream == Mesh::Stream::None) return true;  // nothing to write to until a context is current
  // New buffers (the first frame, or a new context): every part is written again.
  const bool fresh = stream == Mesh::Stream::Made;
  const bool coloured = !g.shadowsOnly;  // the shadow map reads positions alone
  bool any = false;
  Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (Part& p : g.parts) {
    MeshRenderer* r = p.renderer;
    const bool shown = r && r->IsActiveAndEnabled();
    Matrix4 m(1);
    bool mirrored = p.mirrored;
    if (shown) {
      m = rootInverse * r->transform().localToWorldMatrix();
      mirrored = glm::determinant(glm::mat3(m)) < 0;
    }
    // Hidden parts keep their vertices but draw no triangle (all their corners on vertex 0).
    if (fresh || shown != p.shown || mirrored != p.mirrored) {
      uint32_t* out = indexRun.Take(mesh, p.firstIndex, p.indexCount);
      if (!shown) {
        std::fill(out, out + p.indexCount, 0u);
      } else {
        // A mirrored part turned its triangles around; the batch is drawn unmirrored.
        const uint32_t* idx = p.mesh->indices().data();
        for (uint32_t i = 0; i + 2 < p.indexCount; i += 3) {
          out[i] = p.firstVertex + idx[i];
          out[i + 1] = p.firstVertex + idx[mirrored ? i + 2 : i + 1];
          out[i + 2] = p.firstVertex + idx[mirrored ? i + 1 : i + 2];
        }
      }
      p.shown = shown;
      p.mirrored = mirrored;
    }
    if (fresh && !shown) {
      // New buffers hold nothing defined: a hidden part's vertices and colours are written too, where it
      // stands, and again once it is shown.
      if (coloured) {
        Color* colours = colourRun.Take(mesh, p.firstVertex, p.vertexCount);
        for (uint32_t i = 0; i < p.vertexCount; ++i) colours[i] = Tinted(p.mesh->colors(), i, p.colour);
      }
      const Matrix4 at = r ? rootInverse * r->transform().localToWorldMatrix() : Matrix4(1);
      const Vertex* src = p.mesh->vertices().data();
      Vertex* out = vertexRun.Take(mesh, p.firstVertex, p.vertexCount);
      for (uint32_t i = 0; i < p.vertexCount; ++i) out[i] = {Vector3(at * Vector4(src[i].position, 1)), src[i].normal, src[i].uv};
      p.placed = kNever;
    }
    if (!shown) continue;
    any = true;
    if (const Color& c = r->sharedMaterial()->color; coloured && (fresh || !(c == p.colour))) {
      p.colour = c;
      Color* out = colourRun.Take(mesh, p.firstVertex, p.vertexCount);
      for (uint32_t i = 0; i < p.vertexCount; ++i) out[i] = Tinted(p.mesh->colors(), i, c);
    }
    if (fresh || !Same(m, p.placed)) {
      p.placed = m;
      // Normals go through the inverse transpose; the shader normalises them, so they are left unscaled.
      const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(m)));
      const Vertex* src = p.mesh->vertices().data();
      Vertex* out = vertexRun.Take(mesh, p.firstVertex, p.vertexCount);
      for (uint32_t i = 0; i < p.vertexCount; ++i) {
        out[i].position = Vector3(m * Vector4(src[i].position, 1));
        out[i].normal = coloured ? normalMat * src[i].normal : src[i].normal;
        out[i].uv = src[i].uv;
      }
      const glm::mat3 abs3(glm::abs(glm::mat3(m)[0]), glm::abs(glm::mat3(m)[1]), glm::abs(glm::mat3(m)[2]));
      const Vector3 centre = Vector3(m * Vector4((p.mesh->boundsMin() + p.mesh->boundsMax()) * 0.5f, 1));
      const Vector3 extent = abs3 * ((p.mesh->boundsMax() - p.mesh->boundsMin()) * 0.5f);
      p.boxMin = centre - extent;
      p.boxMax = centre + extent;
    }
    lo = glm::min(lo, p.boxMin);
    hi = glm::max(hi, p.boxMax);
  }
  vertexRun.Send(mesh);
  colourRun.Send(mesh);
  indexRun.Send(mesh);
  if (g.output->enabled() != any) g.output->SetEnabled(any);
  if (any) mesh.SetBounds(lo, hi);
  return true;
}

}  // namespace eng
