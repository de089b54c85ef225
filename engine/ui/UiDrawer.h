#pragma once
// Draws every enabled root canvas over the 3D frame with one small shader: textured, tinted quads,
// optionally shaped as antialiased rounded rectangles. The whole frame's quads go up in one vertex upload;
// a draw is issued per run of quads with the same texture and clip.
// Only the Render hook calls it, and it makes no GL call unless a display's GL context is current.
#include <vector>

#include "engine/math/Math.h"

namespace eng {

class Texture;
class Transform;

class UiDrawer {
 public:
  static UiDrawer& Get();

  // Draws all canvases to the current framebuffer (screen-sized viewport).
  void Render();
  // One quad: `quad` is a rect in the local space of matrix m; uv its texture region (0..1); with
  // radius > 0 the quad is cut to the rounded rect `shape` (same local space). A null texture is white.
  void AddQuad(const Matrix4& m, Rect quad, Rect uv, Color color, Texture* texture, Rect shape, float radius);
  // Frees the GL buffers (while the context is current; otherwise only forgets them).
  void Release();
  // Quads drawn in the last Render (for tests and benchmarks).
  int lastQuadCount() const { return lastQuads_; }
  // Draw calls of the last Render.
  int lastDrawCount() const { return lastDraws_; }

 private:
  UiDrawer() = default;
  bool EnsureGl();
  void Submit();
  void SetClip(bool clipped, const Rect& clip);
  void DrawTree(Transform* t, float alpha, bool clipped, Rect clip, float ppu);

  // A run of vertices drawn with one texture and one clip.
  struct Batch {
    unsigned texture;
    bool clipped;
    Rect clip;
    int first, count;
  };
  std::vector<float> vertices_;
  std::vector<Batch> batches_;
  unsigned vao_ = 0, vbo_ = 0, generation_ = 0;
  size_t vboBytes_ = 0;
  int uScreen_ = -1, uTex_ = -1;
  bool clipped_ = false;
  Rect clip_{0, 0, 0, 0};
  int quads_ = 0, lastQuads_ = 0, lastDraws_ = 0;
};

}  // namespace eng
