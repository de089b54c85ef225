#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace eng {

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

void Mesh::MarkDirty() {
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

void Mesh::MarkChanged(bool vertices, bool colors, bool indices, const Vector3& boundsMin, const Vector3& boundsMax) {
  verticesChanged_ |= vertices;
  colorsChanged_ |= colors;
  indicesChanged_ |= indices;
  boundsMin_ = boundsMin;
  boundsMax_ = boundsMax;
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

bool Mesh::Bind() {
  if (!gl::Current() || indices_.empty()) return false;
  if (vao_ && generation_ != gl::Generation()) {
    vao_ = vbo_ = ibo_ = cbo_ = 0;  // names of a context that is gone
    dirty_ = true;
  }
  // Sizes that no longer match what was uploaded need the whole upload.
  if (!dirty_ && (verticesChanged_ || colorsChanged_ || indicesChanged_) &&
      (vertices_.size() != uploadedVertices_ || indices_.size() != uploadedIndices_ || (cbo_ != 0) != !colors_.empty()))
    dirty_ = true;
  // A mesh that gained or lost its colours after its first upload gets its vertex array made anew.
  if (vao_ && dirty_ && (cbo_ != 0) != !colors_.empty()) {
    ReleaseGpu();
  }
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    generation_ = gl::Generation();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    if (!colors_.empty()) {
      glGenBuffers(1, &cbo_);
      glBindBuffer(GL_ARRAY_BUFFER, cbo_);
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Color), nullptr);
    }
    dirty_ = true;
  } else {
    glBindVertexArray(vao_);
  }
  if (!dirty_) {
    if (verticesChanged_) {
      glBindBuffer(GL_ARRAY_BUFFER, vbo_);
      glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data());
    }
    if (colorsChanged_ && cbo_) {
      glBindBuffer(GL_ARRAY_BUFFER, cbo_);
      glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(colors_.size() * sizeof(Color)), colors_.data());
    }
    if (indicesChanged_)
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indices_.size() * sizeof(uint32_t)), indices_.data());
  }
  verticesChanged_ = colorsChanged_ = indicesChanged_ = false;
  if (dirty_) {
    uploadedVertices_ = vertices_.size();
    uploadedIndices_ = indices_.size();
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint32_t)), indices_.data(), GL_STATIC_DRAW);
    if (cbo_) {
      glBindBuffer(GL_ARRAY_BUFFER, cbo_);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(colors_.size() * sizeof(Color)), colors_.data(), GL_STATIC_DRAW);
    }
    dirty_ = false;
  }
  return true;
}

}  // namespace eng
