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

// Colours go to the GPU as floats. One byte a channel would save 12 bytes a vertex, but the software
// driver compiles a vertex program variant per attribute format: bytes beside the float colours that
// glowing meshes keep (and the constant colour of plain meshes) made a first launch, with no shader cache,
// about a sixth slower (bench_startup: 4.2 times the bare program instead of 3.5) for about 2 MiB.
constexpr bool kByteColours = false;

// Clamps [first, first + n) to [0, size): how many of n fit.
size_t Fit(size_t first, size_t n, size_t size) { return first >= size ? 0 : std::min(n, size - first); }

// Packs n items, `size` bytes each on the GPU, a chunk at a time into a buffer on the stack and sends each
// chunk into `buffer` from item `first` on.
template <class T, class Pack>
void SendChunks(unsigned buffer, size_t first, const T* items, size_t n, size_t size, Pack pack) {
  uint8_t chunk[kChunkBytes];
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
  for (size_t done = 0; done < n;) {
    const size_t k = std::min(n - done, kChunkBytes / size);
    pack(items + done, k, chunk);
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr((first + done) * size), GLsizeiptr(k * size), chunk);
    done += k;
  }
}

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
  std::vector<uint8_t>().swap(compact_);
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
  std::vector<uint8_t>().swap(compact_);
  streamed_ = true;
  gpuVertices_ = vertexCount;
  gpuIndices_ = indexCount;
  withColors_ = format.colors && !format.positionsOnly;
  shortIndices_ = vertexCount <= 65536;
  floatColors_ = withColors_ && (!kByteColours || format.exactColors);
  normals_ = !format.positionsOnly;
  uvs_ = format.uvs && !format.positionsOnly;
  dirty_ = false;
}

void Mesh::SetBounds(const Vector3& boundsMin, const Vector3& boundsMax) {
  boundsMin_ = boundsMin;
  boundsMax_ = boundsMax;
}

// The vertex layout: the position, then the normal as signed 10-bit components (the shader normalises
// it), then the uv, each part only where the mesh keeps it.
void Mesh::PackVertices(const Vertex* in, size_t n, uint8_t* out) const {
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(out, &in[i].position, 12);
    out += 12;
    if (normals_) {
      const uint32_t packed = PackNormal(in[i].normal);
      std::memcpy(out, &packed, 4);
      out += 4;
    }
    if (uvs_) {
      std::memcpy(out, &in[i].uv, 8);
      out += 8;
    }
  }
}

void Mesh::PackColors(const Color* in, size_t n, uint8_t* out) const {
  if (floatColors_) {
    std::memcpy(out, in, n * sizeof(Color));
    return;
  }
  for (size_t i = 0; i < n; ++i, out += 4) {
    const uint32_t packed = PackColor(in[i]);
    std::memcpy(out, &packed, 4);
  }
}

void Mesh::PackIndices(const uint32_t* in, size_t n, uint8_t* out) const {
  const auto count = uint32_t(gpuVertices_);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t v = in[i] < count ? in[i] : 0;  // never past the vertex buffer
    if (shortIndices_) {
      const auto s = uint16_t(v);
      std::memcpy(out + i * 2, &s, 2);
    } else {
      std::memcpy(out + i * 4, &v, 4);
    }
  }
}

// Makes the vertex array and buffers (bound afterwards) for the formats chosen, contents undefined.
void Mesh::MakeBuffers() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  generation_ = gl::Generation();
  glBindVertexArray(vao_);
  const auto stride = GLsizei(Stride());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gpuVertices_ * Stride()), nullptr, GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(gpuIndices_ * IndexSize()), nullptr, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  // Left out, an attribute reads its constant (zero); nothing that draws the mesh reads it then.
  if (normals_) {
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, reinterpret_cast<void*>(12));
  }
  if (uvs_) {
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(normals_ ? 16 : 12));
  }
  if (withColors_) {
    glGenBuffers(1, &cbo_);
    glBindBuffer(GL_ARRAY_BUFFER, cbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gpuVertices_ * ColourSize()), nullptr, GL_STATIC_DRAW);
    glEnableVertexAttribArray(3);
    if (floatColors_) glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Color), nullptr);
    else glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4, nullptr);
  }
}

void Mesh::UploadCompact() {
  const size_t vb = gpuVertices_ * Stride(), cb = withColors_ ? gpuVertices_ * ColourSize() : 0;
  glBindBuffer(GL_COPY_WRITE_BUFFER, vbo_);
  glBufferSubData(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(vb), compact_.data());
  if (cbo_) {
    glBindBuffer(GL_COPY_WRITE_BUFFER, cbo_);
    glBufferSubData(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(cb), compact_.data() + vb);
  }
  glBindBuffer(GL_COPY_WRITE_BUFFER, ibo_);
  glBufferSubData(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(compact_.size() - vb - cb), compact_.data() + vb + cb);
}

Mesh::Stream Mesh::OpenStream() {
  if (!streamed_ || !gl::Current()) return Stream::None;
  if (Resident()) return Stream::Kept;
  vao_ = vbo_ = ibo_ = cbo_ = 0;  // names of a context that is gone, if any
  MakeBuffers();
  glBindVertexArray(0);
  return Stream::Made;
}

void Mesh::WriteVertices(size_t first, std::span<const Vertex> vertices) {
  if (!Resident()) return;
  SendChunks(vbo_, first, vertices.data(), Fit(first, vertices.size(), gpuVertices_), Stride(),
             [this](const Vertex* in, size_t k, uint8_t* out) { PackVertices(in, k, out); });
}

void Mesh::WriteColors(size_t first, std::span<const Color> colors) {
  if (!Resident() || !cbo_) return;
  SendChunks(cbo_, first, colors.data(), Fit(first, colors.size(), gpuVertices_), ColourSize(),
             [this](const Color* in, size_t k, uint8_t* out) { PackColors(in, k, out); });
}

void Mesh::WriteIndices(size_t first, std::span<const uint32_t> indices) {
  if (!Resident()) return;
  SendChunks(ibo_, first, indices.data(), Fit(first, indices.size(), gpuIndices_), IndexSize(),
             [this](const uint32_t* in, size_t k, uint8_t* out) { PackIndices(in, k, out); });
}

bool Mesh::Bind() {
  if (!gl::Current()) return false;
  if (streamed_) {
    if (!Resident()) return false;  // its writer fills a new context before anything is drawn
    glBindVertexArray(vao_);
    return gpuIndices_ > 0;
  }
  if (!compact_.empty()) {
    if (!Resident()) {
      vao_ = vbo_ = ibo_ = cbo_ = 0;  // names of a context that is gone
      MakeBuffers();
      UploadCompact();
    }
    glBindVertexArray(vao_);
    return true;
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
  gpuVertices_ = vertices_.size();
  gpuIndices_ = indices_.size();
  withColors_ = !colors_.empty();
  shortIndices_ = gpuVertices_ <= 65536;
  floatColors_ = withColors_ && (!kByteColours || !InUnitRange(colors_));
  normals_ = true;
  uvs_ = !untextured_;
  MakeBuffers();
  if (compactOnly_) {
    const size_t vb = gpuVertices_ * Stride(), cb = withColors_ ? gpuVertices_ * ColourSize() : 0;
    compact_.resize(vb + cb + gpuIndices_ * IndexSize());
    PackVertices(vertices_.data(), gpuVertices_, compact_.data());
    if (withColors_) PackColors(colors_.data(), gpuVertices_, compact_.data() + vb);
    PackIndices(indices_.data(), gpuIndices_, compact_.data() + vb + cb);
    std::vector<Vertex>().swap(vertices_);
    std::vector<Color>().swap(colors_);
    std::vector<uint32_t>().swap(indices_);
    UploadCompact();
  } else {
    WriteVertices(0, vertices_);
    WriteColors(0, colors_);
    WriteIndices(0, indices_);
  }
  dirty_ = false;
  return true;
}

bool Mesh::ReadBack(std::vector<Vertex>& vertices, std::vector<Color>& colors, std::vector<uint32_t>& indices) {
  vertices.clear();
  colors.clear();
  indices.clear();
  if (!streamed_ && !Bind()) return false;
  if (!Resident()) return false;
  const size_t nv = gpuVertices_, ni = gpuIndices_;
  auto map = [](unsigned buffer, size_t bytes) -> const uint8_t* {
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    return bytes ? static_cast<const uint8_t*>(glMapBufferRange(GL_COPY_READ_BUFFER, 0, GLsizeiptr(bytes), GL_MAP_READ_BIT))
                 : nullptr;
  };
  if (const uint8_t* v = map(vbo_, nv * Stride())) {
    for (size_t i = 0; i < nv; ++i, v += Stride()) {
      Vertex out{Vector3(0), Vector3(0), Vector2(0)};
      std::memcpy(&out.position, v, 12);
      if (normals_) {
        uint32_t packed;
        std::memcpy(&packed, v + 12, 4);
        out.normal = UnpackNormal(packed);
      }
      if (uvs_) std::memcpy(&out.uv, v + (normals_ ? 16 : 12), 8);
      vertices.push_back(out);
    }
    glUnmapBuffer(GL_COPY_READ_BUFFER);
  }
  if (const uint8_t* c = cbo_ ? map(cbo_, nv * ColourSize()) : nullptr) {
    for (size_t i = 0; i < nv; ++i) {
      Color out;
      if (floatColors_) {
        std::memcpy(&out, c + i * sizeof(Color), sizeof(Color));
      } else {
        out = {float(c[i * 4]) / 255, float(c[i * 4 + 1]) / 255, float(c[i * 4 + 2]) / 255, float(c[i * 4 + 3]) / 255};
      }
      colors.push_back(out);
    }
    glUnmapBuffer(GL_COPY_READ_BUFFER);
  }
  if (const uint8_t* x = map(ibo_, ni * IndexSize())) {
    for (size_t i = 0; i < ni; ++i) {
      uint32_t v = 0;
      if (shortIndices_) {
        uint16_t s;
        std::memcpy(&s, x + i * 2, 2);
        v = s;
      } else {
        std::memcpy(&v, x + i * 4, 4);
      }
      indices.push_back(v);
    }
    glUnmapBuffer(GL_COPY_READ_BUFFER);
  }
  return true;
}

}  // namespace eng
