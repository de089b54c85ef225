#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace eng {
namespace {

// What the GPU reads per vertex: the normal as signed 10-bit components (the shader normalises it).
struct GpuVertex {
  float position[3];
  uint32_t normal;
  float uv[2];
};
static_assert(sizeof(GpuVertex) == 24);

// Uploads go through a small buffer on the stack, a chunk at a time: nothing is allocated.
constexpr size_t kChunkBytes = 16384;

uint32_t PackNormal(Vector3 n) {
  const float len = glm::length(n);
  if (!(len > 0) || !std::isfinite(len)) return 0;
  n /= len;
  auto q = [](float x) { return uint32_t(int32_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 511.0f))) & 0x3ffu; };
  return q(n.x) | q(n.y) << 10 | q(n.z) << 20;
}

Vector3 UnpackNormal(uint32_t p) {
  auto u = [&](int shift) {
    int v = int((p >> shift) & 0x3ffu);
    if (v & 0x200) v -= 0x400;
    return std::max(float(v) / 511.0f, -1.0f);
  };
  return {u(0), u(10), u(20)};
}

uint32_t PackColor(const Color& c) {
  auto q = [](float x) { return uint32_t(std::lround(std::clamp(std::isnan(x) ? 0.0f : x, 0.0f, 1.0f) * 255.0f)); };
  return q(c.r) | q(c.g) << 8 | q(c.b) << 16 | q(c.a) << 24;
}

bool InUnitRange(const std::vector<Color>& colors) {
  for (const Color& c : colors)
    if (!(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1 && c.a >= 0 && c.a <= 1)) return false;
  return true;
}

// Clamps [first, first + n) to [0, size): how many of n fit.
size_t Fit(size_t first, size_t n, size_t size) { return first >= size ? 0 : std::min(n, size - first); }

}  // namespace

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {
  MarkDirty();
}

Mesh::~Mesh() { ReleaseGpu(); }

void Mesh::ReleaseGpu() {
  if (vao_ && generation_ == gl::Generation() && gl::Current()) {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    if (cbo_) glDeleteBuffers(1, &cbo_);
  }
  vao_ = vbo_ = ibo_ = cbo_ = 0;
}

bool Mesh::Resident() const { return vao_ && generation_ == gl::Generation() && gl::Current(); }

unsigned Mesh::indexType() const { return shortIndices_ ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT; }

void Mesh::MarkDirty() {
  streamed_ = false;  // arrays edited: drawn from them again
  // Indices past the end would make the GPU read outside the vertex buffer; drop such triangles.
  size_t n = vertices_.size();
  size_t bad = indices_.size() % 3;
  for (size_t i = 0; i + 2 < indices_.size(); i += 3)
    if (indices_[i] >= n || indices_[i + 1] >= n || indices_[i + 2] >= n) ++bad;
  if (bad) {
    Log::Warning("Mesh: {} triangles index past the {} vertices or are incomplete; dropping them", bad, n);
    std::vector<uint32_t> kept;
    kept.reserve(indices_.size());
    for (size_t i = 0; i + 2 < indices_.size(); i += 3)
      if (indices_[i] < n && indices_[i + 1] < n && indices_[i + 2] < n)
        kept.insert(kept.end(), {indices_[i], indices_[i + 1], indices_[i + 2]});
    indices_ = std::move(kept);
  }
  if (!colors_.empty() && colors_.size() != n) {
    Log::Warning("Mesh: {} colours for {} vertices; drawing without them", colors_.size(), n);
    colors_.clear();
  }
  ComputeBounds();
  dirty_ = true;
}

void Mesh::ComputeBounds() {
  if (vertices_.empty()) {
    boundsMin_ = boundsMax_ = Vector3(0);
    return;
  }
  boundsMin_ = boundsMax_ = vertices_[0].position;
  for (const Vertex& v : vertices_) {
    boundsMin_ = glm::min(boundsMin_, v.position);
    boundsMax_ = glm::max(boundsMax_, v.position);
  }
}

void Mesh::Reserve(size_t vertexCount, size_t indexCount, StreamFormat format) {
  ReleaseGpu();
  std::vector<Vertex>().swap(vertices_);
  std::vector<Color>().swap(colors_);
  std::vector<uint32_t>().swap(indices_);
  streamed_ = true;
  streamVertices_ = vertexCount;
  streamIndices_ = indexCount;
  streamColors_ = format.colors && !format.positionsOnly;
  shortIndices_ = vertexCount <= 65536;
  floatColors_ = streamColors_ && format.exactColors;
  positionsOnly_ = format.positionsOnly;
  dirty_ = false;
}

void Mesh::SetBounds(const Vector3& boundsMin, const Vector3& boundsMax) {
  boundsMin_ = boundsMin;
  boundsMax_ = boundsMax;
}

// Makes the vertex array and buffers (bound afterwards) for the formats chosen, contents undefined.
void Mesh::MakeBuffers(size_t vertexCount, size_t indexCount, bool withColors) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  generation_ = gl::Generation();
  glBindVertexArray(vao_);
  const size_t stride = positionsOnly_ ? sizeof(Vector3) : sizeof(GpuVertex);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * stride), nullptr, GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount * (shortIndices_ ? 2 : 4)), nullptr, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), nullptr);
  if (!positionsOnly_) {
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  }
  if (withColors) {
    glGenBuffers(1, &cbo_);
    glBindBuffer(GL_ARRAY_BUFFER, cbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * (floatColors_ ? sizeof(Color) : 4)), nullptr, GL_STATIC_DRAW);
    glEnableVertexAttribArray(3);
    if (floatColors_) glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Color), nullptr);
    else glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4, nullptr);
  }
}

Mesh::Stream Mesh::OpenStream() {
  if (!streamed_ || !gl::Current()) return Stream::None;
  if (Resident()) return Stream::Kept;
  vao_ = vbo_ = ibo_ = cbo_ = 0;  // names of a context that is gone, if any
  MakeBuffers(streamVertices_, streamIndices_, streamColors_);
  glBindVertexArray(0);
  return Stream::Made;
}

void Mesh::WriteVertices(size_t first, std::span<const Vertex> vertices) {
  if (!Resident()) return;
  const size_t n = Fit(first, vertices.size(), size_t(vertexCount()));
  glBindBuffer(GL_COPY_WRITE_BUFFER, vbo_);
  if (positionsOnly_) {
    Vector3 chunk[kChunkBytes / sizeof(Vector3)];
    for (size_t done = 0; done < n;) {
      const size_t k = std::min(n - done, std::size(chunk));
      for (size_t i = 0; i < k; ++i) chunk[i] = vertices[done + i].position;
      glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr((first + done) * sizeof(Vector3)), GLsizeiptr(k * sizeof(Vector3)),
                      chunk);
      done += k;
    }
    return;
  }
  GpuVertex chunk[kChunkBytes / sizeof(GpuVertex)];
  for (size_t done = 0; done < n;) {
    const size_t k = std::min(n - done, std::size(chunk));
    for (size_t i = 0; i < k; ++i) {
      const Vertex& v = vertices[done + i];
      chunk[i] = {{v.position.x, v.position.y, v.position.z}, PackNormal(v.normal), {v.uv.x, v.uv.y}};
    }
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr((first + done) * sizeof(GpuVertex)), GLsizeiptr(k * sizeof(GpuVertex)),
                    chunk);
    done += k;
  }
}

void Mesh::WriteColors(size_t first, std::span<const Color> colors) {
  if (!Resident() || !cbo_) return;
  const size_t n = Fit(first, colors.size(), size_t(vertexCount()));
  glBindBuffer(GL_COPY_WRITE_BUFFER, cbo_);
  if (floatColors_) {
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(first * sizeof(Color)), GLsizeiptr(n * sizeof(Color)), colors.data());
    return;
  }
  uint32_t chunk[kChunkBytes / 4];
  for (size_t done = 0; done < n;) {
    const size_t k = std::min(n - done, std::size(chunk));
    for (size_t i = 0; i < k; ++i) chunk[i] = PackColor(colors[done + i]);
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr((first + done) * 4), GLsizeiptr(k * 4), chunk);
    done += k;
  }
}

void Mesh::WriteIndices(size_t first, std::span<const uint32_t> indices) {
  if (!Resident()) return;
  const size_t n = Fit(first, indices.size(), size_t(indexCount()));
  const auto count = uint32_t(vertexCount());
  glBindBuffer(GL_COPY_WRITE_BUFFER, ibo_);
  if (!shortIndices_) {
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(first * 4), GLsizeiptr(n * 4), indices.data());
    return;
  }
  uint16_t chunk[kChunkBytes / 2];
  for (size_t done = 0; done < n;) {
    const size_t k = std::min(n - done, std::size(chunk));
    for (size_t i = 0; i < k; ++i) chunk[i] = uint16_t(indices[done + i] < count ? indices[done + i] : 0);
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr((first + done) * 2), GLsizeiptr(k * 2), chunk);
    done += k;
  }
}

bool Mesh::Bind() {
  if (!gl::Current()) return false;
  if (streamed_) {
    if (!Resident()) return false;  // its writer fills a new context before anything is drawn
    glBindVertexArray(vao_);
    return streamIndices_ > 0;
  }
  if (indices_.empty()) return false;
  if (vao_ && generation_ != gl::Generation()) {
    vao_ = vbo_ = ibo_ = cbo_ = 0;  // names of a context that is gone
    dirty_ = true;
  }
  if (!dirty_) {
    glBindVertexArray(vao_);
    return true;
  }
  // The formats follow the contents, so the whole vertex array is made anew.
  ReleaseGpu();
  positionsOnly_ = false;
  shortIndices_ = vertices_.size() <= 65536;
  floatColors_ = !colors_.empty() && !InUnitRange(colors_);
  MakeBuffers(vertices_.size(), indices_.size(), !colors_.empty());
  WriteVertices(0, vertices_);
  WriteColors(0, colors_);
  WriteIndices(0, indices_);
  dirty_ = false;
  return true;
}

bool Mesh::ReadBack(std::vector<Vertex>& vertices, std::vector<Color>& colors, std::vector<uint32_t>& indices) {
  vertices.clear();
  colors.clear();
  indices.clear();
  if (!streamed_ && !Bind()) return false;
  if (!Resident()) return false;
  const size_t nv = size_t(vertexCount()), ni = size_t(indexCount());
  auto map = [](unsigned buffer, size_t bytes) -> const void* {
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    return bytes ? glMapBufferRange(GL_COPY_READ_BUFFER, 0, GLsizeiptr(bytes), GL_MAP_READ_BIT) : nullptr;
  };
  if (positionsOnly_) {
    if (const auto* v = static_cast<const Vector3*>(map(vbo_, nv * sizeof(Vector3)))) {
      for (size_t i = 0; i < nv; ++i) vertices.push_back({v[i], Vector3(0), Vector2(0)});
      glUnmapBuffer(GL_COPY_READ_BUFFER);
    }
  } else if (const auto* v = static_cast<const GpuVertex*>(map(vbo_, nv * sizeof(GpuVertex)))) {
    for (size_t i = 0; i < nv; ++i)
      vertices.push_back({{v[i].position[0], v[i].position[1], v[i].position[2]}, UnpackNormal(v[i].normal),
                          {v[i].uv[0], v[i].uv[1]}});
    glUnmapBuffer(GL_COPY_READ_BUFFER);
  }
  if (const void* c = cbo_ ? map(cbo_, nv * (floatColors_ ? sizeof(Color) : 4)) : nullptr) {
    if (floatColors_) {
      colors.assign(static_cast<const Color*>(c), static_cast<const Color*>(c) + nv);
    } else {
      for (size_t i = 0; i < nv; ++i) {
        const uint32_t p = static_cast<const uint32_t*>(c)[i];
        colors.push_back({float(p & 255) / 255, float(p >> 8 & 255) / 255, float(p >> 16 & 255) / 255,
                          float(p >> 24) / 255});
      }
    }
    glUnmapBuffer(GL_COPY_READ_BUFFER);
  }
  if (const void* x = map(ibo_, ni * (shortIndices_ ? 2 : 4))) {
    for (size_t i = 0; i < ni; ++i)
      indices.push_back(shortIndices_ ? static_cast<const uint16_t*>(x)[i] : static_cast<const uint32_t*>(x)[i]);
    glUnmapBuffer(GL_COPY_READ_BUFFER);
  }
  return true;
}

}  // namespace eng
