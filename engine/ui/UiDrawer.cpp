/*
 * Draws the UI in one pass over the root canvases. Render prepares the GL state, then DrawTree
 * walks each canvas and calls the graphics' Draw, which hands quads back through AddQuad. AddQuad
 * transforms them on the CPU and joins neighbours into batches; Submit uploads all vertices at
 * once and draws batch by batch. Quads keep the order of the walk, so later ones cover earlier
 * ones. SetClip must come before the quads it applies to.
 */
#include "engine/ui/UiDrawer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/GlContext.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {
// Must agree with the attribute sizes in EnsureGl, the shader's inputs and the array AddQuad
// fills.
constexpr int kFloatsPerVertex = 13;  // pos 2, uv 2, colour 4, local 2, half size 2, radius 1

// Positions arrive in screen pixels from the lower left: on a screen 800 wide, x = 200 becomes 200
// / 800 * 2 - 1 = -0.5.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// highp: the software driver turns mediump values into half floats and back, which doubled the time it takes
// to compile this shader for the first frame.
const char* kFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  // Quads without a texture are marked by their uv, so they join the draw of whichever texture is bound.
  vec4 c = (vUv.x < -1.0 ? vec4(1.0) : texture(uTex, vUv)) * vColor;
  if (vShape.z > 0.0) {
    float r = min(vShape.z, min(vShape.x, vShape.y));
    vec2 q = abs(vLocal) - vShape.xy + vec2(r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float aa = max(fwidth(d), 1e-4);
    c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
  }
  fragColor = c;
}
)";

// Rects that do not meet give a zero size, never a negative one: x spans 0..10 and 20..30 give 10
// - 20 = -10, raised to 0. DrawTree skips the subtree on that.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

UiDrawer& UiDrawer::Get() {
  static UiDrawer d;
  return d;
}

Shader& UiShader() {
  static Shader shader("ui", kVertex, kFragment);
  return shader;
}

bool UiDrawer::EnsureGl() {
  Shader& sh = UiShader();
  if (!sh.Use()) return false;
  // Uniform locations belong to one linked program, so a rebuilt shader needs them looked up
  // again.
  if (sh.Rebuilt() || uScreen_ < 0) {
    uScreen_ = sh.Uniform("uScreen");
    uTex_ = sh.Uniform("uTex");
  }
  // Buffers made under an earlier context died with it.
  if (vao_ && generation_ == gl::Generation()) return true;
  generation_ = gl::Generation();
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  const int sizes[5] = {2, 2, 4, 2, 3};
  size_t offset = 0;
  for (GLuint i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(i);
    // The attributes start at floats 0, 2, 4, 8 and 10 of each vertex.
    glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
    offset += size_t(sizes[i]);
  }
  glBindVertexArray(0);
  vboBytes_ = 0;
  vertices_.reserve(size_t(kFloatsPerVertex) * 6 * 512);
  batches_.reserve(256);
  return true;
}

void UiDrawer::Release() {
  // The names mean something only in the context that made them; in a later one they could belong
  // to other objects. Zeroing them below makes EnsureGl build new ones.
  if (gl::Current() && generation_ == gl::Generation()) {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
  }
  vao_ = vbo_ = 0;
  uScreen_ = uTex_ = -1;
}

void UiDrawer::SetClip(bool clipped, const Rect& clip) {
  clipped_ = clipped;
  clip_ = clip;
}

void UiDrawer::AddQuad(const Matrix4& m, Rect q, Rect uv, Color c, Texture* texture, Rect shape, float radius) {
  // 0: no texture (plain white), drawn with any.
  const bool plain = !texture || texture == Texture::White().get();
  const unsigned tex = plain ? 0 : texture->GlId();
  if (!plain && !tex) return;
  // The shader takes u below -1 as "no texture". With zero size all corners carry -2, so
  // interpolation cannot move it past the test.
  if (plain) uv = {-2, -2, 0, 0};
  const int first = int(vertices_.size() / kFloatsPerVertex);
  Batch* last = batches_.empty() ? nullptr : &batches_.back();
  const bool sameClip = last && last->clipped == clipped_ &&
                        (!clipped_ || (last->clip.x == clip_.x && last->clip.y == clip_.y &&
                                       last->clip.width == clip_.width && last->clip.height == clip_.height));
  // A batch of plain quads has texture 0 and takes on the first real one that joins. Plain, A,
  // plain, B under one clip makes two batches: the first three quads with A, then B.
  if (last && sameClip && (plain || last->texture == 0 || last->texture == tex)) {
    last->count += 6;
    if (!plain) last->texture = tex;
  } else {
    batches_.push_back({tex, clipped_, clip_, first, 6});
  }
  Vector2 centre = shape.Center();
  float hx = shape.width * 0.5f, hy = shape.height * 0.5f;
  const float lx[4] = {q.x, q.x, q.x + q.width, q.x + q.width};
  const float ly[4] = {q.y, q.y + q.height, q.y + q.height, q.y};
  const float ux[4] = {uv.x, uv.x, uv.x + uv.width, uv.x + uv.width};
  const float uy[4] = {uv.y, uv.y + uv.height, uv.y + uv.height, uv.y};
  // Two triangles that share the diagonal from corner 0 (lower left) to corner 2 (upper right).
  static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
  for (int k : kOrder) {
    // Transforming here lets quads with different matrices share one draw.
    Vector4 p = m * Vector4(lx[k], ly[k], 0, 1);
    // The place relative to the shape's centre stays in the graphic's local units, as do the half
    // size and radius, so the shader can measure the distance to the rounded edge. Radius 0 skips
    // that test.
    const float v[kFloatsPerVertex] = {p.x, p.y, ux[k], uy[k], c.r, c.g, c.b, c.a, lx[k] - centre.x, ly[k] - centre.y, hx, hy,
                                       radius};
    vertices_.insert(vertices_.end(), v, v + kFloatsPerVertex);
  }
  ++quads_;
}

// One upload of the whole frame, then a draw per batch.
void UiDrawer::Submit() {
  lastDraws_ = 0;
  if (vertices_.empty()) return;
  const size_t bytes = vertices_.size() * sizeof(float);
  if (bytes > vboBytes_) {
    // At least doubles, so slow growth does not resize every frame: from 1000 bytes, a need of
    // 1200 makes 2000.
    vboBytes_ = std::max(bytes, vboBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes_), nullptr, GL_STREAM_DRAW);
  } else {
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboBytes_), nullptr, GL_STREAM_DRAW);  // orphans last frame's
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
  unsigned bound = 0;
  bool scissor = false;
  Rect scissorRect{0, 0, 0, 0};
  const unsigned white = Texture::White()->GlId();
  for (const Batch& b : batches_) {
    // A batch that stayed plain has no texture of its own, so white is bound for it.
    const unsigned tex = b.texture ? b.texture : white;
    if (tex != bound) glBindTexture(GL_TEXTURE_2D, bound = tex);
    if (b.clipped != scissor) {
      scissor = b.clipped;
      if (scissor) glEnable(GL_SCISSOR_TEST); else glDisable(GL_SCISSOR_TEST);
    }
    if (b.clipped && (b.clip.x != scissorRect.x || b.clip.y != scissorRect.y || b.clip.width != scissorRect.width ||
                      b.clip.height != scissorRect.height)) {
      scissorRect = b.clip;
      glScissor(GLint(std::floor(b.clip.x)), GLint(std::floor(b.clip.y)), GLsizei(std::ceil(b.clip.width)),
                GLsizei(std::ceil(b.clip.height)));
    }
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
    ++lastDraws_;
  }
}

// Alpha and clip are passed by value, so what a node changes reaches its children but not its
// siblings. A node's own graphics come before its children, which are therefore drawn over it.
void UiDrawer::DrawTree(Transform* t, float alpha, bool clipped, Rect clip, float ppu) {
  GameObject* go = t->gameObject();
  if (!go->IsAlive() || !go->activeSelf()) return;
  if (auto* nested = go->GetComponent<Canvas>(); nested && !nested->enabled()) return;
  // Groups multiply: 0.5 inside 0.5 gives 0.25, while a group that ignores its parents gives its
  // own 0.5.
  if (auto* g = go->GetComponent<CanvasGroup>(); g && g->enabled()) alpha = g->ignoreParentGroups() ? g->alpha() : alpha * g->alpha();
  if (alpha <= 0) return;
  if (auto* mask = go->GetComponent<RectMask>(); mask && mask->enabled()) {
    if (auto* rt = go->GetComponent<RectTransform>()) {
      Rect r = rt->GetWorldRect();
      clip = clipped ? Intersect(clip, r) : r;
      clipped = true;
      if (clip.width <= 0 || clip.height <= 0) return;
    }
  }
  GraphicDrawState state{alpha, ppu};
  for (auto& c : go->components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->IsAlive() || !g->enabled()) continue;
    SetClip(clipped, clip);
    World::Guard(g, "Draw", [&] { g->Draw(*this, state); });
  }
  for (Transform* ch : t->children()) DrawTree(ch, alpha, clipped, clip, ppu);
}

void UiDrawer::Render() {
  if (!gl::Current() || !EnsureGl()) return;
  // Must precede the walk, since graphics place their quads by the rects the layout sets.
  if (Canvas::LayoutDirty()) Canvas::ForceUpdateCanvases();
  static std::vector<Canvas*> canvases;
  Canvas::GetRootCanvases(canvases);
  quads_ = 0;
  int w = Screen::width(), h = Screen::height();
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE for its source so the target's alpha builds up as coverage: 0.5 over an
  // opaque 1 stays 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Uniforms go to the program in use, which EnsureGl has just bound.
  glUniform2f(uScreen_, float(w), float(h));
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  vertices_.clear();
  batches_.clear();
  clipped_ = false;
  // Submit assumes the scissor test starts off and switches it only when a batch differs.
  glDisable(GL_SCISSOR_TEST);
  for (Canvas* c : canvases) {
    if (!c->enabled()) continue;
    float ppu = c->scaleFactor();
    DrawTree(&c->transform(), 1, false, {0, 0, 0, 0}, ppu);
  }
  Submit();
  // Clearing keeps the capacity, so a frame of similar size fills the vectors without allocating.
  vertices_.clear();
  batches_.clear();
  // The last batch may have been clipped and left the test on, which would cut whatever is drawn
  // next.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  lastQuads_ = quads_;
}

}  // namespace eng
