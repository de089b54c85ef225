#pragma once
// Triangle mesh kept on the CPU (positions, normals, uvs, 32-bit indices), uploaded to the GPU the first
// time the renderer draws it while a GL context is current. Call MarkDirty after editing the arrays.
// Optional per-vertex colours (sRGB, multiplied with the material's colour) let one merged mesh keep the
// colours of the many objects it was made from.
//
// The GPU holds a compact copy: normals in 10 bits a component, colours as floats (bytes a channel, and
// floats only for a mesh with a colour outside [0, 1], with kByteColours in Mesh.cpp), 16-bit indices below
// 65536 vertices.
//
// A mesh rewritten in parts while it is drawn (a dynamic batch) can live on the GPU alone: Reserve fixes
// its sizes and lets go of the arrays; while a context is current, OpenStream makes its buffers when they
// are missing (then everything must be written again: a new context lost the old ones) and the Write
// calls upload ranges straight into them.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

struct Vertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};

class Mesh {
 public:
  Mesh() = default;
  Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::vector<Vertex>& vertices() { return vertices_; }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  // Empty, or one colour per vertex.
  std::vector<Color>& colors() { return colors_; }
  const std::vector<Color>& colors() const { return colors_; }
  std::vector<uint32_t>& indices() { return indices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  void MarkDirty();
  // Axis-aligned bounds of the vertices in the mesh's own space.
  Vector3 boundsMin() const { return boundsMin_; }
  Vector3 boundsMax() const { return boundsMax_; }

  // For a mesh only ever drawn without a texture (merged from untextured sources): the GPU copy leaves
  // the uvs out. From the next upload on.
  void SetUntextured(bool on) { untextured_ = on; }
  // Once uploaded, the arrays are let go and only the compact bytes the GPU was given are kept, to upload
  // again in a new context: for a mesh nobody edits or reads again (a merged one).
  void KeepCompactOnly() { compactOnly_ = true; }

  // What a streamed mesh keeps: exactColors keeps colours outside [0, 1]; uvs may be left out for one
  // drawn untextured; positionsOnly, for one drawn only into the shadow map, which reads nothing else
  // (what is left out reads back as zero).
  struct StreamFormat {
    bool colors = true;
    bool exactColors = false;
    bool uvs = true;
    bool positionsOnly = false;
  };
  // Kept on the GPU alone from now on, with these sizes.
  void Reserve(size_t vertexCount, size_t indexCount, StreamFormat format);
  bool Streamed() const { return streamed_; }
  enum class Stream { None, Kept, Made };
  // None without a context; Made when the buffers were made just now, their contents undefined.
  Stream OpenStream();
  // Ranges of a streamed mesh whose buffers are open (OpenStream did not say None); indices must stay
  // below the vertex count. Ranges past the end are cut off.
  void WriteVertices(size_t first, std::span<const Vertex> vertices);
  void WriteColors(size_t first, std::span<const Color> colors);
  void WriteIndices(size_t first, std::span<const uint32_t> indices);
  void SetBounds(const Vector3& boundsMin, const Vector3& boundsMax);
  // What the GPU holds, read back and widened again (slow: for checks); false with nothing uploaded in the
  // current context. colors is left empty for a mesh without them.
  bool ReadBack(std::vector<Vertex>& vertices, std::vector<Color>& colors, std::vector<uint32_t>& indices);

  // GPU side, for the renderer: binds the vertex array (uploading first); false without a context or
  // with nothing to draw.
  bool Bind();
  int indexCount() const { return int(Arrays() ? indices_.size() : gpuIndices_); }
  int vertexCount() const { return int(Arrays() ? vertices_.size() : gpuVertices_); }
  // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT, as uploaded.
  unsigned indexType() const;

 private:
  bool Arrays() const { return !streamed_ && compact_.empty(); }  // drawn from the arrays above
  void ComputeBounds();
  void ReleaseGpu();
  bool Resident() const;
  size_t Stride() const { return 12 + (normals_ ? 4 : 0) + (uvs_ ? 8 : 0); }
  size_t ColourSize() const { return floatColors_ ? sizeof(Color) : 4; }
  size_t IndexSize() const { return shortIndices_ ? 2 : 4; }
  void PackVertices(const Vertex* in, size_t n, uint8_t* out) const;
  void PackColors(const Color* in, size_t n, uint8_t* out) const;
  void PackIndices(const uint32_t* in, size_t n, uint8_t* out) const;
  void MakeBuffers();
  void UploadCompact();
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Color> colors_;
  Vector3 boundsMin_{0, 0, 0}, boundsMax_{0, 0, 0};
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, cbo_ = 0, generation_ = 0;
  bool dirty_ = true;
  bool untextured_ = false, compactOnly_ = false, streamed_ = false;
  // As uploaded (or reserved, when streamed).
  bool shortIndices_ = true, floatColors_ = false, normals_ = true, uvs_ = true, withColors_ = false;
  size_t gpuVertices_ = 0, gpuIndices_ = 0;
  // Vertex, colour and index bytes as the GPU was given them, for a mesh that keeps only those.
  std::vector<uint8_t> compact_;
};

}  // namespace eng
