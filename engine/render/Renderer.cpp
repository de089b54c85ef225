#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/DynamicBatch.h"
#include "engine/render/GlContext.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"

namespace eng {
namespace {

// ---------------------------------------------------------------------------------------------------
// Shaders. Colours arrive as sRGB; lighting and fog are done in linear space and written back as sRGB.

const char* kLitVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;  // merged meshes: each source's colour; otherwise constant white
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uTexST;
uniform vec3 uLightDir;
uniform float uNormalBias;
uniform vec4 uColor;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vShadow;
out vec4 vColor;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  // The colour is the same at every vertex of a source mesh, so it is made linear here, once per vertex
  // instead of once per pixel (the texture's own colour is made linear in the pixel shader).
  vec4 c = uColor * aColor;
  vColor = vec4(pow(max(c.rgb, vec3(0.0)), vec3(2.2)), c.a);
  vec3 n = normalize(uNormalMat * aNormal);
  vWorld = w.xyz;
  vNormal = n;
  vUv = aUv * uTexST.zw + uTexST.xy;
  // Look the shadow up from a point pushed off the surface, further where the light grazes it:
  // this removes acne without the detached shadows a large depth bias gives. The light's projection
  // is orthographic, so w stays 1.
  float ndl = clamp(dot(n, -uLightDir), 0.0, 1.0);
  vShadow = (uLightViewProj * vec4(w.xyz + n * uNormalBias * (1.0 - 0.6 * ndl), 1.0)).xyz;
  gl_Position = uViewProj * w;
}
)";

// The software driver runs both sides of every branch for a block of pixels, so the pixel shader has none:
// switches are folded into the arithmetic, and what only textured meshes need is left out of the program
// the others use (TEXTURED), and an unlit textured picture skips the lighting (UNLIT).
const char* kLitFsBody = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vShadow;
in vec4 vColor;
#ifdef TEXTURED
uniform sampler2D uTex;
#endif
uniform sampler2DShadow uShadowMap;
uniform vec3 uEmission;  // linear
uniform vec3 uLightColor;
uniform vec3 uLightDir;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadowStrength;
uniform float uShadowOn;  // 1 where the mesh takes shadows, else 0
uniform int uUnlit;
uniform float uGloss;
uniform vec3 uCamPos;
uniform vec2 uFog;  // fog amount = clamp(distance * x + y, 0, 1); both 0 without fog
uniform vec3 uFogColor;
uniform vec2 uShadowTexel;
out vec4 fragColor;

float shadowAt(vec3 p) {
  // Four bilinear comparisons a texel apart: a soft edge about four texels wide.
  vec2 o = uShadowTexel * 0.96;
  float s = texture(uShadowMap, vec3(p.xy - o, p.z)) + texture(uShadowMap, vec3(p.x + o.x, p.y - o.y, p.z)) +
            texture(uShadowMap, vec3(p.x - o.x, p.y + o.y, p.z)) + texture(uShadowMap, vec3(p.xy + o, p.z));
  // Fade out towards the edge of the shadowed region instead of ending in a hard line; nothing is
  // shadowed outside it or beyond its far end.
  vec2 edge = min(p.xy, 1.0 - p.xy);
  float fade = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0) * (1.0 - step(1.0, p.z));
  return mix(1.0, s * 0.25, fade);
}

void main() {
#ifdef TEXTURED
  vec4 tex = texture(uTex, vUv);
  vec3 albedo = vColor.rgb * pow(max(tex.rgb, vec3(0.0)), vec3(2.2));
  float alpha = vColor.a * tex.a;
#else
  vec3 albedo = vColor.rgb;
  float alpha = vColor.a;
#endif
  vec3 toCam = uCamPos - vWorld;
  float d = length(toCam);
  float fogAmount = clamp(d * uFog.x + uFog.y, 0.0, 1.0);
#ifdef UNLIT
  vec3 col = albedo + uEmission;
#else
  vec3 n = normalize(vNormal);
  n = gl_FrontFacing ? n : -n;
  vec3 l = -uLightDir;
  float ndl = dot(n, l);
  // Slightly wrapped diffuse keeps the terminator soft.
  float diffuse = clamp((ndl + 0.15) / 1.15, 0.0, 1.0);
  float sh = mix(1.0, shadowAt(vShadow), uShadowOn);
  float lit = mix(1.0, sh, uShadowStrength);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 h = normalize(l + toCam / max(d, 1e-4));
  // The highlight's power of 28 by squaring, cheaper than pow.
  float nh = max(dot(n, h), 0.0);
  float nh4 = nh * nh;
  nh4 *= nh4;
  float nh8 = nh4 * nh4;
  float highlight = uGloss * 0.3 * nh8 * nh8 * nh8 * nh4 * step(0.0, ndl);
  vec3 col = albedo * (ambient + uLightColor * diffuse * lit) + uLightColor * highlight * lit * sh;
  col = (uUnlit == 1 ? albedo : col) + uEmission;
#endif
  col = mix(col, uFogColor, fogAmount);
  fragColor = vec4(pow(max(col, vec3(0.0)), vec3(1.0 / 2.2)), alpha);
}
)";

const std::string kLitFsPlain = std::string("#version 300 es\n") + kLitFsBody;
const std::string kLitFsTextured = std::string("#version 300 es\n#define TEXTURED\n") + kLitFsBody;
const std::string kUnlitFsTextured = std::string("#version 300 es\n#define TEXTURED\n#define UNLIT\n") + kLitFsBody;

const char* kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFs = R"(#version 300 es
precision highp float;
void main() {}
)";

// Camera-facing strips and dots: uv runs from -1 to 1 across the shape; outside length 1 is empty.
const char* kSpriteVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
out vec3 vWorld;
void main() {
  vColor = aColor;
  vUv = aUv;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kSpriteFs = R"(#version 300 es
precision highp float;
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
uniform float uSoftness;
uniform vec3 uCamPos;
uniform vec4 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  float d = length(vUv);
  float e = max(fwidth(d) * 1.2, uSoftness);
  float a = 1.0 - smoothstep(1.0 - e, 1.0, d);
  if (a <= 0.002) discard;
  vec3 col = pow(max(vColor.rgb, vec3(0.0)), vec3(2.2));
  if (uFog.x > 0.5) {
    float dist = length(vWorld - uCamPos);
    float f = clamp((dist - uFog.y) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0);
    col = mix(col, uFogColor, f);
  }
  fragColor = vec4(pow(col, vec3(1.0 / 2.2)), vColor.a * a);
}
)";

struct SpriteVertex {
  Vector3 pos;
  Vector4 color;
  Vector2 uv;
};

Vector3 Linear(const Color& c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

struct LitUniforms {
  int model, normalMat, viewProj, lightViewProj, texST, lightDir, normalBias, tex, shadowMap, color, emission,
      lightColor, ambientSky, ambientGround, shadowStrength, shadowOn, unlit, gloss, camPos, fog, fogColor,
      shadowTexel;
  void Fetch(const Shader& s) {
    model = s.Uniform("uModel");
    normalMat = s.Uniform("uNormalMat");
    viewProj = s.Uniform("uViewProj");
    lightViewProj = s.Uniform("uLightViewProj");
    texST = s.Uniform("uTexST");
    lightDir = s.Uniform("uLightDir");
    normalBias = s.Uniform("uNormalBias");
    tex = s.Uniform("uTex");
    shadowMap = s.Uniform("uShadowMap");
    color = s.Uniform("uColor");
    emission = s.Uniform("uEmission");
    lightColor = s.Uniform("uLightColor");
    ambientSky = s.Uniform("uAmbientSky");
    ambientGround = s.Uniform("uAmbientGround");
    shadowStrength = s.Uniform("uShadowStrength");
    shadowOn = s.Uniform("uShadowOn");
    unlit = s.Uniform("uUnlit");
    gloss = s.Uniform("uGloss");
    camPos = s.Uniform("uCamPos");
    fog = s.Uniform("uFog");
    fogColor = s.Uniform("uFogColor");
    shadowTexel = s.Uniform("uShadowTexel");
  }
};

// A lit program and its uniforms; `camera` is the camera pass its per-camera uniforms were last set for.
struct LitProgram {
  Shader shader;
  LitUniforms u{};
  unsigned camera = 0;
};

// Fog as a line in the distance: 0 before the start, 1 at the end; flat 0 without fog.
void SetFog(const LitUniforms& u) {
  const float scale = RenderSettings::fog ? 1.0f / std::max(RenderSettings::fogEndDistance - RenderSettings::fogStartDistance, 0.001f) : 0.0f;
  glUniform2f(u.fog, scale, -RenderSettings::fogStartDistance * scale);
}

struct DrawItem {
  MeshRenderer* renderer;
  Matrix4 model;
  float distance;
  Vector3 centre, extent;  // world-space bounding box
};

// The six planes of a view-projection's clip volume (inward normals), for culling boxes that GL would
// clip away whole anyway.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4& m) {
    Vector4 row[4];
    for (int i = 0; i < 4; ++i) row[i] = Vector4(m[0][i], m[1][i], m[2][i], m[3][i]);
    for (int i = 0; i < 3; ++i) {
      planes[2 * i] = row[3] + row[i];
      planes[2 * i + 1] = row[3] - row[i];
    }
  }
  bool Sees(const Vector3& c, const Vector3& e) const {
    for (const Vector4& p : planes) {
      Vector3 n(p);
      if (glm::dot(n, c) + p.w + glm::dot(glm::abs(n), e) < 0) return false;
    }
    return true;
  }
};

bool BatchingFromEnvironment() {
  const char* v = std::getenv("LEAPLING_BATCHING");
  return !(v && (std::string_view(v) == "off" || std::string_view(v) == "0"));
}
bool batchingOn = BatchingFromEnvironment();

class Gpu {
 public:
  bool Draw();
  Renderer::Stats stats;
  int shadowResolution = 1024;

 private:
  bool Prepare();
  void DrawCamera(Camera& cam, Light* light);
  void ShadowPass(Camera& cam, Light& light, Matrix4& lightViewProj, float& texelWorld);
  void DrawMeshes(const std::vector<DrawItem>& items);
  bool UseLit(LitProgram& p);
  void DrawSky(const Camera& cam);
  void UpdateSkyDome();
  void DrawSprites(Camera& cam, const Matrix4& viewProj);
  void BuildLine(const LineRenderer& line, const Vector3& camPos, const Vector3& camForward, bool ortho);
  void Upload(const std::vector<SpriteVertex>& verts);

  // Built when first drawn with, so a first screen without textured meshes never compiles the textured one.
  LitProgram lit_{{"lit", kLitVs, kLitFsPlain.c_str()}}, litTextured_{{"lit textured", kLitVs, kLitFsTextured.c_str()}},
      unlitTextured_{{"unlit textured", kLitVs, kUnlitFsTextured.c_str()}};
  LitProgram* litInUse_ = nullptr;
  unsigned cameraPass_ = 0;
  Light* light_ = nullptr;
  Matrix4 viewProj_{1};
  Shader depth_{"shadow depth", kDepthVs, kDepthFs};
  Shader sprite_{"sprite", kSpriteVs, kSpriteFs};
  int depthModel_ = -1, depthLvp_ = -1;
  // The sky: a dome around the camera, coloured per vertex, drawn by the plain lit program in the opaque
  // pass's state so that the first frame compiles nothing for it.
  Mesh skyDome_;
  Color skyColor_{-1, -1, -1, -1}, horizonColor_{-1, -1, -1, -1};
  int spVp_ = -1, spSoft_ = -1, spCam_ = -1, spFog_ = -1, spFogColor_ = -1;

  unsigned generation_ = 0;
  unsigned shadowFbo_ = 0, shadowTex_ = 0, spriteVao_ = 0, spriteVbo_ = 0;
  int shadowSize_ = 0;
  size_t spriteCapacity_ = 0;

  // Reused every frame so a steady frame allocates nothing.
  std::vector<Camera*> cameras_;
  std::vector<DrawItem> opaque_, blended_, casters_;
  std::vector<SpriteVertex> verts_;
  std::vector<std::pair<int, int>> lineRanges_;  // first vertex, count
  std::vector<float> lineLengths_;

  // Per camera: what the lit pass needs from the shadow pass.
  Matrix4 lightViewProj_{1};
  float shadowTexelWorld_ = 0;
  bool shadowOn_ = false;
  Vector3 camPos_{0};
};

Gpu& TheGpu() {
  static Gpu* g = new Gpu();  // never destroyed: GL objects go with the context
  return *g;
}

bool Gpu::Prepare() {
  if (generation_ == gl::Generation() && shadowSize_ == shadowResolution) return true;
  if (generation_ != gl::Generation()) {
    // Names from an earlier context are gone with it.
    shadowFbo_ = shadowTex_ = spriteVao_ = spriteVbo_ = 0;
    spriteCapacity_ = 0;
    shadowSize_ = 0;
    generation_ = gl::Generation();
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glBindVertexArray(0);
  }
  if (shadowSize_ != shadowResolution) {
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    shadowSize_ = shadowResolution;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // 16 bits cover the light's fitted depth range to millimetres, at half the memory of 24 (stored in 32).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("Renderer: the shadow map framebuffer is incomplete; shadows are off");
      glDeleteFramebuffers(1, &shadowFbo_);
      shadowFbo_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  return true;
}

bool Gpu::Draw() {
  stats = {};
  Display* display = Display::Active();
  if (!display || !gl::Current() || display->IsMinimized()) return false;
  display->DrawableSize();  // keeps Screen in step with resizes
  if (!Prepare()) return false;
  // Moving parts drawn in batches are written where they now stand, before anything is gathered.
  DynamicBatch::PrepareAll();
  // Meshes without colours of their own read this constant for their colour attribute.
  glVertexAttrib4f(3, 1, 1, 1, 1);

  cameras_.clear();
  for (Camera* c : Camera::All()) cameras_.push_back(c);
  // Low depth first; equal depths keep their order of enabling. Insertion sort: stable, and unlike
  // std::stable_sort it needs no scratch buffer.
  for (size_t i = 1; i < cameras_.size(); ++i)
    for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j) std::swap(cameras_[j], cameras_[j - 1]);
  Light* light = Light::Main();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (cameras_.empty()) {
    // Nothing looks at the scene: show the sky colour rather than whatever the buffer held.
    glViewport(0, 0, Screen::width(), Screen::height());
    Color c = RenderSettings::horizonColor;
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  for (Camera* cam : cameras_) DrawCamera(*cam, light);
  stats.cameras = int(cameras_.size());
  glBindVertexArray(0);
  glUseProgram(0);
  return true;
}

// Bounding sphere of the camera's view out to the shadow distance, seen from the light; the sphere keeps
// the map's scale constant while the camera turns, and snapping to whole texels keeps edges from crawling.
void Gpu::ShadowPass(Camera& cam, Light& light, Matrix4& lightViewProj, float& texelWorld) {
  float n = std::max(cam.nearClipPlane, 0.01f);
  float f = std::min(cam.farClipPlane, std::max(RenderSettings::shadowDistance, n + 1.0f));
  Matrix4 proj;
  if (cam.orthographic) {
    float hh = cam.orthographicSize, hw = hh * cam.aspect();
    proj = glm::ortho(-hw, hw, -hh, hh, n, f);
  } else {
    proj = glm::perspective(std::clamp(cam.fieldOfView, 0.01f, 179.0f) * kDeg2Rad, cam.aspect(), n, f);
  }
  Matrix4 inv = glm::inverse(proj * cam.viewMatrix());
  Vector3 corners[8];
  Vector3 centre(0);
  for (int k = 0; k < 8; ++k) {
    Vector4 p = inv * Vector4((k & 1) ? 1 : -1, (k & 2) ? 1 : -1, (k & 4) ? 1 : -1, 1);
    corners[k] = Vector3(p) / p.w;
    centre += corners[k];
  }
  centre /= 8.0f;
  float radius = 0;
  for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - centre));
  radius = std::ceil(radius * 2) / 2;  // half-metre steps

  Vector3 dir = glm::normalize(light.direction());
  Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  // Casters up to 60 m beyond the sphere towards the light still throw shadows into it.
  const float extra = 60;
  Matrix4 view = glm::lookAt(centre - dir * (radius + extra), centre, up);
  texelWorld = 2 * radius / float(shadowSize_);
  Vector4 origin = view * Vector4(0, 0, 0, 1);
  Vector2 snap(std::fmod(origin.x, texelWorld), std::fmod(origin.y, texelWorld));
  view = glm::translate(Matrix4(1), Vector3(-snap, 0)) * view;
  Matrix4 ortho = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2 * radius + extra);
  lightViewProj = ortho * view;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // thin and open meshes cast too
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  if (depth_.Use()) {
    if (depth_.Rebuilt()) {
      depthModel_ = depth_.Uniform("uModel");
      depthLvp_ = depth_.Uniform("uLightViewProj");
    }
    glUniformMatrix4fv(depthLvp_, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const Frustum lightVolume(lightViewProj);
    for (const DrawItem& it : casters_) {
      if (batchingOn && !lightVolume.Sees(it.centre, it.extent)) {
        ++stats.culled;
        continue;
      }
      Mesh& mesh = *it.renderer->mesh;
      if (!mesh.Bind()) continue;
      glUniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(it.model));
      glDrawElements(GL_TRIANGLES, mesh.indexCount(), mesh.indexType(), nullptr);
      ++stats.drawCalls;
    }
  }
  stats.shadowCasters += int(casters_.size());  // culled ones included: what could have cast
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Into texture space [0, 1].
  lightViewProj = glm::translate(Matrix4(1), Vector3(0.5f)) * glm::scale(Matrix4(1), Vector3(0.5f)) * lightViewProj;
}

void Gpu::DrawCamera(Camera& cam, Light* light) {
  Matrix4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
  camPos_ = cam.transform().position();
  Vector3 forward = cam.transform().forward();

  // Gather what this camera sees, by layer; shadow casters are culled later against the light's volume.
  const Frustum view(viewProj);
  opaque_.clear();
  blended_.clear();
  casters_.clear();
  for (MeshRenderer* r : MeshRenderer::All()) {
    if (!r->mesh || r->mesh->indexCount() == 0) continue;
    int layer = r->gameObject()->layer();
    if (layer < 0 || layer > 31 || !(cam.cullingMask & (1u << layer))) continue;
    Matrix4 model = r->transform().localToWorldMatrix();
    Vector3 centre = Vector3(model * Vector4((r->mesh->boundsMin() + r->mesh->boundsMax()) * 0.5f, 1));
    const glm::mat3 m3(model);
    const glm::mat3 absM3(glm::abs(m3[0]), glm::abs(m3[1]), glm::abs(m3[2]));
    Vector3 extent = absM3 * ((r->mesh->boundsMax() - r->mesh->boundsMin()) * 0.5f);
    const bool transparent = r->sharedMaterial()->IsTransparent();
    // Opaque ones sort by the far end of their bounds along the view: near to far as by centres, but a ground
    // plane that spans the view comes after what stands on it, so its hidden pixels are never lit.
    const float along = glm::dot(centre - camPos_, forward) + (transparent ? 0 : glm::dot(glm::abs(forward), extent));
    DrawItem item{r, model, along, centre, extent};
    if (r->castShadows && !transparent) casters_.push_back(item);
    if (r->shadowsOnly) continue;
    if (batchingOn && !view.Sees(centre, extent)) {
      ++stats.culled;
      continue;
    }
    (transparent ? blended_ : opaque_).push_back(item);
  }
  // Near to far for opaque (less overdraw), far to near for blended.
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
  std::sort(blended_.begin(), blended_.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

  shadowOn_ = false;
  if (light && light->shadows && light->shadowStrength > 0 && shadowFbo_ && !casters_.empty()) {
    ShadowPass(cam, *light, lightViewProj_, shadowTexelWorld_);
    shadowOn_ = true;
  }

  Rect pr = cam.pixelRect();
  GLint x = GLint(pr.x), y = GLint(pr.y), w = GLint(pr.width), h = GLint(pr.height);
  if (w <= 0 || h <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  GLbitfield clear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  if (cam.clearFlags == CameraClear::SolidColor) {
    glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
    clear |= GL_COLOR_BUFFER_BIT;
  } else if (cam.clearFlags == CameraClear::Skybox && cam.orthographic) {
    // A wide orthographic view can reach past the sky dome's rim; looking level it would show the
    // horizon colour almost everywhere anyway.
    const Color h = RenderSettings::horizonColor;
    glClearColor(h.r, h.g, h.b, 1);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  if (cam.clearFlags != CameraClear::Nothing) glClear(clear);

  ++cameraPass_;
  light_ = light;
  viewProj_ = viewProj;
  litInUse_ = nullptr;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  DrawMeshes(opaque_);
  // The sky after the opaque pass, behind them: only the pixels they left empty pay for it.
  if (cam.clearFlags == CameraClear::Skybox) DrawSky(cam);
  litInUse_ = nullptr;
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawMeshes(blended_);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  DrawSprites(cam, viewProj);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glFrontFace(GL_CCW);
}

// Makes a lit program current, giving it this camera's uniforms the first time in the pass.
bool Gpu::UseLit(LitProgram& p) {
  if (litInUse_ == &p) return true;
  if (!p.shader.Use()) return false;
  litInUse_ = &p;
  const LitUniforms& u = p.u;
  if (p.shader.Rebuilt()) {
    p.u.Fetch(p.shader);
    p.camera = 0;  // a new program has none of its uniforms yet
  }
  if (p.camera == cameraPass_) return true;
  p.camera = cameraPass_;
  Light* light = light_;
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
  glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
  Vector3 ldir = light ? glm::normalize(light->direction()) : glm::normalize(Vector3(0.3f, -1, 0.4f));
  Vector3 lcol = light ? Linear(light->color) * light->intensity : Vector3(0);
  glUniform3fv(u.lightDir, 1, glm::value_ptr(ldir));
  glUniform3fv(u.lightColor, 1, glm::value_ptr(lcol));
  glUniform1f(u.normalBias, shadowTexelWorld_ * 2.0f);
  glUniform1f(u.shadowStrength, light ? Clamp01(light->shadowStrength) : 0.0f);
  glUniform3fv(u.ambientSky, 1, glm::value_ptr(Linear(RenderSettings::ambientLight)));
  glUniform3fv(u.ambientGround, 1, glm::value_ptr(Linear(RenderSettings::ambientGroundColor)));
  glUniform3fv(u.camPos, 1, glm::value_ptr(camPos_));
  SetFog(u);
  glUniform3fv(u.fogColor, 1, glm::value_ptr(Linear(RenderSettings::fogColor)));
  glUniform2f(u.shadowTexel, 1.0f / float(std::max(shadowSize_, 1)), 1.0f / float(std::max(shadowSize_, 1)));
  glUniform1i(u.tex, 0);
  glUniform1i(u.shadowMap, 1);
  return true;
}

void Gpu::DrawMeshes(const std::vector<DrawItem>& items) {
  const Texture* white = Texture::White().get();
  for (const DrawItem& it : items) {
    MeshRenderer& r = *it.renderer;
    Mesh& mesh = *r.mesh;
    const Material& m = *r.sharedMaterial();
    Texture* tex = m.mainTexture ? m.mainTexture.get() : nullptr;
    const bool textured = tex && tex != white;
    if (!UseLit(!textured ? lit_ : m.unlit ? unlitTextured_ : litTextured_)) continue;
    const LitUniforms& u = litInUse_->u;
    if (textured) glBindTexture(GL_TEXTURE_2D, tex->GlId());
    if (!mesh.Bind()) continue;
    glm::mat3 m3(it.model);
    // Mirrored objects turn their triangles around; keep culling the back.
    glFrontFace(glm::determinant(m3) < 0 ? GL_CCW : GL_CW);
    glm::mat3 normalMat = glm::transpose(glm::inverse(m3));
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(it.model));
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
    glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
    const Vector3 emission = Linear(m.emission);
    glUniform3f(u.emission, emission.x, emission.y, emission.z);
    glUniform4f(u.texST, m.mainTextureOffset.x, m.mainTextureOffset.y, m.mainTextureScale.x, m.mainTextureScale.y);
    glUniform1i(u.unlit, m.unlit ? 1 : 0);
    glUniform1f(u.gloss, m.glossiness);
    glUniform1f(u.shadowOn, shadowOn_ && r.receiveShadows ? 1.0f : 0.0f);
    glDrawElements(GL_TRIANGLES, mesh.indexCount(), mesh.indexType(), nullptr);
    ++stats.drawCalls;
    stats.triangles += mesh.indexCount() / 3;
  }
}

// Rings evenly spaced in the gradient's own measure (its share of the sky colour rises with the height
// to the power 0.55), so each ring's step in colour is the same and vertex colours follow it closely;
// below the horizon it is all horizon.
constexpr int kSkyRings = 24, kSkySegments = 32;
constexpr float kSkyPower = 0.55f;

void Gpu::UpdateSkyDome() {
  const Color sky = RenderSettings::skyColor, horizon = RenderSettings::horizonColor;
  if (!skyDome_.indices().empty() && sky == skyColor_ && horizon == horizonColor_) return;
  skyColor_ = sky;
  horizonColor_ = horizon;
  auto& v = skyDome_.vertices();
  auto& c = skyDome_.colors();
  auto& idx = skyDome_.indices();
  v.clear();
  c.clear();
  idx.clear();
  // Heights of the rings from the lowest (straight down) to the top.
  std::array<float, kSkyRings + 3> heights{-1.0f, -0.2f};
  for (int k = 0; k <= kSkyRings; ++k) heights[size_t(k) + 2] = std::pow(float(k) / kSkyRings, 1.0f / kSkyPower);
  for (float y : heights) {
    const float t = std::pow(std::max(y, 0.0f), kSkyPower);
    const float r = std::sqrt(std::max(0.0f, 1 - y * y));
    const Color col(Lerp(horizon.r, sky.r, t), Lerp(horizon.g, sky.g, t), Lerp(horizon.b, sky.b, t), 1);
    for (int s = 0; s <= kSkySegments; ++s) {
      const float a = float(s) / kSkySegments * 2 * kPi;
      const Vector3 p(r * std::cos(a), y, r * std::sin(a));
      v.push_back({p, -p, {0, 0}});
      c.push_back(col);
    }
  }
  const uint32_t row = kSkySegments + 1;
  for (uint32_t k = 0; k + 1 < uint32_t(heights.size()); ++k)
    for (uint32_t s = 0; s < kSkySegments; ++s) {
      const uint32_t a = k * row + s, b = a + 1, d = a + row, e = d + 1;
      idx.insert(idx.end(), {a, b, e, a, e, d});
    }
  skyDome_.MarkDirty();
}

// Where the opaque pass left the far plane: the dome at any distance between the clip planes, its depth
// pinned to the far end by the depth range.
void Gpu::DrawSky(const Camera& cam) {
  UpdateSkyDome();
  if (!UseLit(lit_) || !skyDome_.Bind()) return;
  const LitUniforms& u = lit_.u;
  const float radius = 0.5f * (std::max(cam.nearClipPlane, 0.01f) + cam.farClipPlane);
  const Matrix4 model = glm::translate(Matrix4(1), camPos_) * glm::scale(Matrix4(1), Vector3(radius));
  const glm::mat3 normalMat(1);
  glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
  glUniform4f(u.color, 1, 1, 1, 1);
  glUniform3f(u.emission, 0, 0, 0);
  glUniform4f(u.texST, 0, 0, 1, 1);
  glUniform1i(u.unlit, 1);
  glUniform1f(u.gloss, 0);
  glUniform1f(u.shadowOn, 0);
  glUniform2f(u.fog, 0, 0);
  glFrontFace(GL_CW);
  glDepthRangef(1, 1);
  glDrawElements(GL_TRIANGLES, skyDome_.indexCount(), skyDome_.indexType(), nullptr);
  glDepthRangef(0, 1);
  ++stats.drawCalls;
  SetFog(u);  // back to the camera's for whatever the lit program draws next
}

void Gpu::Upload(const std::vector<SpriteVertex>& verts) {
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  size_t bytes = verts.size() * sizeof(SpriteVertex);
  if (bytes > spriteCapacity_) {
    spriteCapacity_ = std::max(bytes, spriteCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(spriteCapacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), verts.data());
}

// One line as triangles: a quad per segment whose sides face the camera, and a round dot at every point
// (joins and caps), all with the width and colour interpolated by length along the line.
void Gpu::BuildLine(const LineRenderer& line, const Vector3& camPos, const Vector3& camForward, bool ortho) {
  int n = line.positionCount();
  if (n < 1) return;
  lineLengths_.resize(size_t(n));
  float total = 0;
  lineLengths_[0] = 0;
  for (int k = 1; k < n; ++k) lineLengths_[size_t(k)] = total += glm::length(line.WorldPosition(k) - line.WorldPosition(k - 1));
  auto widthAt = [&](int k) { return Lerp(line.startWidth, line.endWidth, total > 0 ? lineLengths_[size_t(k)] / total : 0); };
  auto colorAt = [&](int k) { return Lerp(line.startColor, line.endColor, total > 0 ? lineLengths_[size_t(k)] / total : 0).ToVec4(); };
  auto viewDir = [&](const Vector3& p) {
    Vector3 d = ortho ? camForward : p - camPos;
    float l = glm::length(d);
    return l > 1e-6f ? d / l : camForward;
  };
  for (int k = 0; k + 1 < n; ++k) {
    Vector3 a = line.WorldPosition(k), b = line.WorldPosition(k + 1);
    Vector3 seg = b - a;
    if (glm::length(seg) < 1e-6f) continue;
    Vector3 side = glm::cross(seg, viewDir((a + b) * 0.5f));
    float sl = glm::length(side);
    if (sl < 1e-6f) continue;  // pointing straight at the camera: the dots cover it
    side /= sl;
    Vector3 sa = side * widthAt(k) * 0.5f, sb = side * widthAt(k + 1) * 0.5f;
    Vector4 ca = colorAt(k), cb = colorAt(k + 1);
    SpriteVertex q[4] = {{a - sa, ca, {0, -1}}, {a + sa, ca, {0, 1}}, {b + sb, cb, {0, 1}}, {b - sb, cb, {0, -1}}};
    verts_.insert(verts_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  }
  for (int k = 0; k < n; ++k) {
    Vector3 p = line.WorldPosition(k);
    Vector3 d = viewDir(p);
    Vector3 r = glm::cross(d, std::fabs(d.y) > 0.99f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
    r = glm::normalize(r);
    Vector3 u = glm::cross(r, d);
    float h = widthAt(k) * 0.5f;
    Vector4 c = colorAt(k);
    SpriteVertex q[4] = {{p + (-r - u) * h, c, {-1, -1}}, {p + (r - u) * h, c, {1, -1}}, {p + (r + u) * h, c, {1, 1}}, {p + (-r + u) * h, c, {-1, 1}}};
    verts_.insert(verts_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  }
}

void Gpu::DrawSprites(Camera& cam, const Matrix4& viewProj) {
  const auto& lines = LineRenderer::All();
  const auto& systems = ParticleSystem::All();
  if (lines.empty() && systems.empty()) return;
  if (!sprite_.Use()) return;
  if (sprite_.Rebuilt()) {
    spVp_ = sprite_.Uniform("uViewProj");
    spSoft_ = sprite_.Uniform("uSoftness");
    spCam_ = sprite_.Uniform("uCamPos");
    spFog_ = sprite_.Uniform("uFog");
    spFogColor_ = sprite_.Uniform("uFogColor");
  }
  glUniformMatrix4fv(spVp_, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(spCam_, 1, glm::value_ptr(camPos_));
  glUniform4f(spFog_, RenderSettings::fog ? 1.0f : 0.0f, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, 0);
  glUniform3fv(spFogColor_, 1, glm::value_ptr(Linear(RenderSettings::fogColor)));
  glBindVertexArray(spriteVao_);
  Vector3 camForward = cam.transform().forward();
  Matrix4 view = cam.viewMatrix();
  Vector3 camRight(view[0][0], view[1][0], view[2][0]), camUp(view[0][1], view[1][1], view[2][1]);

  // Particles: one batch; each dot fades softly to its rim.
  verts_.clear();
  for (ParticleSystem* ps : systems) {
    int layer = ps->gameObject()->layer();
    if (layer < 0 || layer > 31 || !(cam.cullingMask & (1u << layer))) continue;
    Matrix4 toWorld = ps->worldSpace ? Matrix4(1) : ps->transform().localToWorldMatrix();
    for (const Particle& p : ps->particles()) {
      Vector3 c = Vector3(toWorld * Vector4(p.position, 1));
      float h = ps->SizeOf(p) * 0.5f;
      if (h <= 0) continue;
      Vector4 col = ps->ColorOf(p).ToVec4();
      Vector3 r = camRight * h, u = camUp * h;
      SpriteVertex q[4] = {{c - r - u, col, {-1, -1}}, {c + r - u, col, {1, -1}}, {c + r + u, col, {1, 1}}, {c - r + u, col, {-1, 1}}};
      verts_.insert(verts_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
  }
  if (!verts_.empty()) {
    Upload(verts_);
    glDisable(GL_STENCIL_TEST);
    glUniform1f(spSoft_, 0.6f);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts_.size()));
    ++stats.drawCalls;
    stats.triangles += int(verts_.size() / 3);
  }

  // Lines: every pixel of one line is blended once, even where its own pieces overlap (the stencil
  // holds the number of the line that last drew there).
  verts_.clear();
  lineRanges_.clear();
  for (LineRenderer* l : lines) {
    int layer = l->gameObject()->layer();
    if (layer < 0 || layer > 31 || !(cam.cullingMask & (1u << layer))) continue;
    int first = int(verts_.size());
    BuildLine(*l, camPos_, camForward, cam.orthographic);
    if (int(verts_.size()) > first) lineRanges_.push_back({first, int(verts_.size()) - first});
  }
  if (verts_.empty()) return;
  Upload(verts_);
  glUniform1f(spSoft_, 0.0f);
  glEnable(GL_STENCIL_TEST);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glStencilMask(0xFF);
  int ref = 0;
  for (const auto& [first, count] : lineRanges_) {
    if (++ref > 255) {
      glClear(GL_STENCIL_BUFFER_BIT);
      ref = 1;
    }
    glStencilFunc(GL_NOTEQUAL, ref, 0xFF);
    glDrawArrays(GL_TRIANGLES, first, count);
    ++stats.drawCalls;
    stats.triangles += count / 3;
  }
  glDisable(GL_STENCIL_TEST);
}

int hookId = 0;

}  // namespace

void Renderer::Install() {
  if (hookId) return;
  hookId = World::Get().AddHook(FramePhase::Render, [] { TheGpu().Draw(); });
}

void Renderer::Uninstall() {
  if (!hookId) return;
  World::Get().RemoveHook(hookId);
  hookId = 0;
}

bool Renderer::IsInstalled() { return hookId != 0; }
bool Renderer::DrawFrame() { return TheGpu().Draw(); }
const Renderer::Stats& Renderer::LastStats() { return TheGpu().stats; }
void Renderer::SetBatching(bool on) { batchingOn = on; }
bool Renderer::Batching() { return batchingOn; }

void Renderer::SetShadowResolution(int texels) {
  if (texels < 256 || texels > 8192) {
    Log::Warning("Renderer: shadow map size {} is outside 256..8192; keeping {}", texels, TheGpu().shadowResolution);
    return;
  }
  TheGpu().shadowResolution = texels;
}

}  // namespace eng
