#pragma once
// Triangle mesh kept on the CPU (positions, normals, uvs, 32-bit indices), uploaded to the GPU the first
// time the renderer draws it while a GL context is current. Call MarkDirty after editing the arrays.
// Optional per-vertex colours (sRGB, multiplied with the material's colour) let one merged mesh keep the
// colours of the many objects it was made from.
#include <cstdint>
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
  // For a mesh rewritten while it is drawn, with its arrays' sizes kept (a dynamic batch): says which arrays
  // changed and what the bounds now are, without checking the indices again; Bind uploads only those.
  void MarkChanged(bool vertices, bool colors, bool indices, const Vector3& boundsMin, const Vector3& boundsMax);
  // Axis-aligned bounds of the vertices in the mesh's own space.
  Vector3 boundsMin() const { return boundsMin_; }
  Vector3 boundsMax() const { return boundsMax_; }

  // GPU side, for the renderer: binds the vertex array (uploading first); false without a context or
  // with nothing to draw.
  bool Bind();
  int indexCount() const { return int(indices_.size()); }

 private:
  void ComputeBounds();
  void ReleaseGpu();
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Color> colors_;
  Vector3 boundsMin_{0, 0, 0}, boundsMax_{0, 0, 0};
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, cbo_ = 0, generation_ = 0;
  bool dirty_ = true;
  bool verticesChanged_ = false, colorsChanged_ = false, indicesChanged_ = false;
  size_t uploadedVertices_ = 0, uploadedIndices_ = 0;
};

}  // namespace eng
