// Draws a small fixed scene offscreen and checks a few pixels: lit face, lit and shadowed floor,
// background, an unlit colour, and that the saved PNG is upright.
#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <filesystem>

#include "RenderFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

using namespace eng;

namespace {

struct Rgb {
  int r, g, b;
  float Luma() const { return 0.299f * float(r) + 0.587f * float(g) + 0.114f * float(b); }
};

class Image : public OffscreenRenderTest {
 public:
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  Camera* cam = nullptr;

  void BuildScene() {
    BuildScope scope;
    auto* floor = GameObject::Create("Floor");
    auto* fr = floor->AddComponent<MeshRenderer>(Meshes::Plane(6, 6), nullptr);
    fr->material().color = Color(0.9f, 0.9f, 0.9f);
    fr->castShadows = false;
    auto* box = GameObject::Create("Box");
    box->transform().SetPosition({0, 0.5f, 0});
    box->AddComponent<MeshRenderer>(Meshes::Box(), nullptr)->material().color = Color(0.9f, 0.3f, 0.3f);
    auto* patch = GameObject::Create("Patch");
    patch->transform().SetPosition({-2, 0.01f, -2});
    auto& pm = patch->AddComponent<MeshRenderer>(Meshes::Plane(1, 1), nullptr)->material();
    pm.color = Color(0.2f, 0.6f, 0.4f);
    pm.unlit = true;
    auto* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({60, 0, 0});  // shines down and towards +Z
    sun->AddComponent<Light>()->shadowStrength = 0.8f;
    auto* camGo = GameObject::Create("Camera");
    camGo->transform().SetPosition({0, 10, 0});
    camGo->transform().SetEulerAngles({90, 0, 0});  // straight down, +Z up the screen
    cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = Color(0.1f, 0.2f, 0.7f);
  }
  Rgb At(Vector3 world) {
    Vector3 s = cam->WorldToScreenPoint(world);
    int x = int(s.x), y = int(s.y);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < w && y < h);
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const uint8_t* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
};

void ExpectColor(Rgb got, Rgb want, int tol, const char* what) {
  EXPECT_NEAR(got.r, want.r, tol) << what;
  EXPECT_NEAR(got.g, want.g, tol) << what;
  EXPECT_NEAR(got.b, want.b, tol) << what;
}

}  // namespace

TEST_F(Image, LitBoxCastsSoftShadowOnFloor) {
  BuildScene();
  ASSERT_TRUE(Renderer::DrawFrame());
  ASSERT_TRUE(display->ReadPixels(pixels, w, h));
  ASSERT_EQ(w, 160);

  Rgb background = At({4.6f, 0, 4.6f});
  Rgb top = At({0, 1, 0});
  Rgb shadow = At({0, 0, 0.8f});       // the top edge's shadow reaches z ≈ 1.08
  Rgb litFloor = At({0, 0, -1.5f});    // in front of the box, towards the light
  Rgb sideFloor = At({1.5f, 0, 0.8f});  // beside the shadow
  Rgb unlit = At({-2, 0, -2});

  ExpectColor(background, {26, 51, 178}, 2, "background");
  ExpectColor(unlit, {51, 153, 102}, 3, "unlit colour passes unchanged");
  EXPECT_GT(top.r, top.g + 60) << "box top keeps its red";
  EXPECT_NEAR(top.g, top.b, 12);
  // The whole top is evenly lit: no speckles of self-shadow (acne).
  for (Vector3 p : {Vector3(-0.35f, 1, -0.35f), Vector3(0.35f, 1, 0.35f), Vector3(-0.35f, 1, 0.3f), Vector3(0.2f, 1, -0.4f)})
    EXPECT_NEAR(At(p).Luma(), top.Luma(), 5) << "box top at " << p.x << ", " << p.z;
  EXPECT_NEAR(litFloor.Luma(), sideFloor.Luma(), 4) << "lit floor is even";
  EXPECT_LT(shadow.Luma(), litFloor.Luma() * 0.8f) << "shadow is clearly darker";
  EXPECT_GT(shadow.Luma(), litFloor.Luma() * 0.35f) << "shadow keeps ambient light";
  EXPECT_GT(litFloor.Luma(), 170) << "lit floor is light";
  // The floor right next to the box on the light's side is lit, not in the shadow (no acne, no peter-panning).
  Rgb nearFront = At({0, 0, -0.6f});
  EXPECT_NEAR(nearFront.Luma(), litFloor.Luma(), 6);
  // The shadow starts at the box's foot on the far side (no gap under the caster).
  Rgb foot = At({0, 0, 0.56f});
  EXPECT_LT(foot.Luma(), litFloor.Luma() * 0.8f);
}

TEST_F(Image, ScreenshotIsUprightPng) {
  BuildScene();
  ASSERT_TRUE(Renderer::DrawFrame());
  auto path = (std::filesystem::temp_directory_path() / "leapling_render_test.png").string();
  ASSERT_TRUE(display->SaveScreenshot(path));
  int pw = 0, ph = 0, comp = 0;
  unsigned char* png = stbi_load(path.c_str(), &pw, &ph, &comp, 4);
  ASSERT_NE(png, nullptr);
  ASSERT_EQ(pw, 160);
  // The unlit patch is in the lower-left quarter of the screen, so in the PNG (rows top to bottom) it is
  // in the bottom-left.
  Vector3 s = cam->WorldToScreenPoint({-2, 0, -2});
  int row = ph - 1 - int(s.y);
  const unsigned char* p = png + (size_t(row) * size_t(pw) + size_t(s.x)) * 4;
  EXPECT_NEAR(p[0], 51, 3);
  EXPECT_NEAR(p[1], 153, 3);
  EXPECT_NEAR(p[2], 102, 3);
  EXPECT_EQ(p[3], 255);
  stbi_image_free(png);
  std::remove(path.c_str());
}

TEST_F(Image, TextureUploadsOnlyWithContext) {
  Texture t(2, 2, std::vector<uint8_t>(16, 200));
  unsigned id = t.GlId();
  EXPECT_NE(id, 0u);
  EXPECT_EQ(t.GlId(), id);  // no re-upload while unchanged
  t.SetPixels(1, 1, std::vector<uint8_t>(4, 1));
  EXPECT_EQ(t.GlId(), id);  // refreshed in place
}

// The texels of level 0 of a texture, read through a framebuffer (GL ES has no texture read-back).
std::vector<uint8_t> ReadTexture(unsigned id, int w, int h) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  return out;
}

// A picture made by a maker is uploaded, then kept only on the GPU; a new context (a lost device) gets it
// made and uploaded again, the same.
TEST_F(Image, APictureFromAMakerLivesOnTheGpuAndComesBackInANewContext) {
  const std::vector<uint8_t> picture = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  int made = 0;
  Texture t(2, 2, [&] {
    ++made;
    return picture;
  });
  const unsigned id = t.GlId();
  ASSERT_NE(id, 0u);
  EXPECT_EQ(made, 1);
  EXPECT_FALSE(t.holdsPixels());
  EXPECT_EQ(ReadTexture(id, 2, 2), picture);
  EXPECT_EQ(t.GlId(), id);
  EXPECT_EQ(made, 1);  // not made again while uploaded

  delete display;
  display = new Display();
  ASSERT_TRUE(display->Open(160, 160, "test", false));
  const unsigned again = t.GlId();
  ASSERT_NE(again, 0u);
  EXPECT_EQ(made, 2);
  EXPECT_FALSE(t.holdsPixels());
  EXPECT_EQ(ReadTexture(again, 2, 2), picture);
}

TEST_F(Image, NoCameraClearsToHorizonAndInstallIsOnce) {
  ASSERT_TRUE(Renderer::DrawFrame());
  ASSERT_TRUE(display->ReadPixels(pixels, w, h));
  const uint8_t* p = &pixels[(size_t(80) * 160 + 80) * 4];
  Color hc = RenderSettings::horizonColor;
  EXPECT_NEAR(p[0], hc.r * 255, 2);
  EXPECT_NEAR(p[2], hc.b * 255, 2);
  Renderer::Install();
  Renderer::Install();
  EXPECT_TRUE(Renderer::IsInstalled());
  BuildScene();
  Frames(1);
  EXPECT_EQ(Renderer::LastStats().cameras, 1);
  Renderer::Uninstall();
  EXPECT_FALSE(Renderer::IsInstalled());
}

// Textured meshes draw with programs of their own: a texture of one colour must look like that colour
// given as the material's, lit the same, an unlit one must show it unchanged, and fog must reach its
// colour at its end and spare what is before it.
TEST_F(Image, TexturedMeshMatchesColouredOneAndFogFollowsDistance) {
  BuildScene();
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color(1, 1, 1);
  RenderSettings::fogStartDistance = 20;  // the whole scene is nearer
  RenderSettings::fogEndDistance = 40;
  auto tex = std::make_shared<Texture>(2, 2, std::vector<uint8_t>{51, 102, 204, 255, 51, 102, 204, 255, 51, 102, 204, 255, 51, 102, 204, 255});
  {
    BuildScope scope;
    auto* a = GameObject::Create("Textured");
    a->transform().SetPosition({2, 0.02f, -2});
    auto* ar = a->AddComponent<MeshRenderer>(Meshes::Plane(1, 1), nullptr);
    ar->material().mainTexture = tex;
    ar->material().glossiness = 0;  // a highlight would differ from place to place
    ar->castShadows = false;
    auto* b = GameObject::Create("Coloured");
    b->transform().SetPosition({2, 0.02f, 2});
    auto* br = b->AddComponent<MeshRenderer>(Meshes::Plane(1, 1), nullptr);
    br->material().color = Color(0.2f, 0.4f, 0.8f);
    br->material().glossiness = 0;
    br->castShadows = false;
    auto* u = GameObject::Create("Unlit textured");
    u->transform().SetPosition({-2, 0.02f, 2});
    auto* ur = u->AddComponent<MeshRenderer>(Meshes::Plane(1, 1), nullptr);
    ur->material().mainTexture = tex;
    ur->material().unlit = true;
    ur->castShadows = false;
  }
  ASSERT_TRUE(Renderer::DrawFrame());
  ASSERT_TRUE(display->ReadPixels(pixels, w, h));
  const Rgb textured = At({2, 0, -2}), coloured = At({2, 0, 2});
  ExpectColor(textured, coloured, 2, "textured like coloured");
  EXPECT_GT(coloured.b, coloured.r + 60) << "no fog before its start";
  ExpectColor(At({-2, 0, 2}), {51, 102, 204}, 2, "unlit texture passes unchanged");

  RenderSettings::fogStartDistance = 1;
  RenderSettings::fogEndDistance = 5;  // the camera is 10 m above
  ASSERT_TRUE(Renderer::DrawFrame());
  ASSERT_TRUE(display->ReadPixels(pixels, w, h));
  ExpectColor(At({2, 0, -2}), {255, 255, 255}, 2, "textured, all fog");
  ExpectColor(At({2, 0, 2}), {255, 255, 255}, 2, "coloured, all fog");
  ExpectColor(At({-2, 0, 2}), {255, 255, 255}, 2, "unlit textured, all fog");
}

// The sky behind an empty view: horizon colour at the horizon, blending to the sky colour upwards as the
// height of the view direction to the power 0.55; what stands in front of it keeps its own colour.
TEST_F(Image, SkyFillsWhatNothingCoversWithItsGradient) {
  RenderSettings::skyColor = Color(0.1f, 0.3f, 0.9f);
  RenderSettings::horizonColor = Color(0.9f, 0.8f, 0.6f);
  {
    BuildScope scope;
    auto* camGo = GameObject::Create("Camera");
    camGo->transform().SetPosition({0, 1, 0});
    cam = camGo->AddComponent<Camera>();
    cam->farClipPlane = 100;
    auto* box = GameObject::Create("Box");
    box->transform().SetPosition({0, 1, 60});  // straight ahead, far but inside the far plane
    auto& m = box->AddComponent<MeshRenderer>(Meshes::Box(), nullptr)->material();
    m.color = Color(0.2f, 0.9f, 0.2f);
    m.unlit = true;
  }
  ASSERT_TRUE(Renderer::DrawFrame());
  ASSERT_TRUE(display->ReadPixels(pixels, w, h));
  auto expected = [](float y) {
    const float t = std::pow(std::clamp(y, 0.0f, 1.0f), 0.55f);
    const Color s = RenderSettings::skyColor, hz = RenderSettings::horizonColor;
    return Rgb{int(std::lround(Lerp(hz.r, s.r, t) * 255)), int(std::lround(Lerp(hz.g, s.g, t) * 255)),
               int(std::lround(Lerp(hz.b, s.b, t) * 255))};
  };
  for (int row : {100, 120, 140, 159, 0}) {
    const int col = row == 0 ? 30 : 80;  // the bottom row looks below the horizon
    const Ray ray = cam->ScreenPointToRay({float(col) + 0.5f, float(row) + 0.5f});
    const uint8_t* p = &pixels[(size_t(row) * size_t(w) + size_t(col)) * 4];
    ExpectColor({p[0], p[1], p[2]}, expected(ray.direction.y), 3, ("sky at row " + std::to_string(row)).c_str());
  }
  ExpectColor(At({0, 1, 59.5f}), {51, 230, 51}, 3, "the box in front of the sky");
}
