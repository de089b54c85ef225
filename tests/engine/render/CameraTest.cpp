/*
 * Checks how a camera maps between world and screen, and which camera counts as the main one. A
 * helper places a camera in the world, and each test asks it questions directly, drawing nothing.
 * Screen points hold pixels from the bottom left in x and y, and the distance ahead of the camera
 * in z. The table test feeds its projected point to the inverse and to the ray, so all three must
 * agree. Its pixel values hold only for a 540x960 screen.
 */
#include "RenderFixture.h"
#include "engine/render/Camera.h"

using namespace eng;

namespace {
Camera* MakeCamera(Vector3 pos, Vector3 euler, bool ortho = false, const char* tag = nullptr) {
  auto* go = GameObject::Create("Cam");
  go->transform().SetPosition(pos);
  go->transform().SetEulerAngles(euler);
  if (tag) go->SetTag(tag);
  auto* c = go->AddComponent<Camera>();
  c->fieldOfView = 60;
  c->orthographic = ortho;
  c->orthographicSize = 5;
  return c;
}
}  // namespace

using CameraMath = RenderTest;

TEST_F(CameraMath, WorldToScreenTable) {
  // 540x960 portrait, 60° vertical: at distance d the top edge is d·tan30 up, the right edge that × 0.5625.
  const float t30 = std::tan(30 * kDeg2Rad), aspect = 540.0f / 960.0f;
  // For example, 10 ahead the half height is 10·tan30 = 5.77 and the half width 3.25, which lands
  // on pixel (540, 960). In the orthographic row, size 5 is the half height, and the depth is 20 -
  // (-5) = 25.
  struct Case {
    const char* name;
    Vector3 camPos, camEuler;
    bool ortho;
    Vector3 world, screen;
  };
  const Case cases[] = {
      {"centre", {0, 0, 0}, {0, 0, 0}, false, {0, 0, 10}, {270, 480, 10}},
      {"top right corner", {0, 0, 0}, {0, 0, 0}, false, {10 * t30 * aspect, 10 * t30, 10}, {540, 960, 10}},
      {"bottom left corner", {0, 0, 0}, {0, 0, 0}, false, {-4 * t30 * aspect, -4 * t30, 4}, {0, 0, 4}},
      {"moved camera", {1, 2, 3}, {0, 0, 0}, false, {1, 2, 8}, {270, 480, 5}},
      {"looking down", {0, 10, 0}, {90, 0, 0}, false, {0, 0, 0}, {270, 480, 10}},
      // Turned 90° right: +X is ahead, world +Z is on the left of the screen.
      {"turned right", {0, 0, 0}, {0, 90, 0}, false, {10, 0, 10 * t30 * aspect}, {0, 480, 10}},
      {"orthographic edge", {0, 0, -5}, {0, 0, 0}, true, {5 * aspect, -5, 20}, {540, 0, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World::Get().DestroyAll();
    Camera* cam = MakeCamera(c.camPos, c.camEuler, c.ortho);
    Vector3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 0.05f);
    EXPECT_NEAR(s.y, c.screen.y, 0.05f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-3f);
    // And back again.
    Vector3 w = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::length(w - c.world), 0, 1e-3f);
    // The ray through the screen point passes through the world point.
    Ray r = cam->ScreenPointToRay({s.x, s.y});
    EXPECT_NEAR(glm::length(r.direction), 1, 1e-5f);
    Vector3 toPoint = c.world - r.origin;
    // With a unit direction, the cross product's length is the point's distance from the ray's
    // line. The dot product below rules out a ray pointing the opposite way.
    EXPECT_NEAR(glm::length(glm::cross(toPoint, r.direction)), 0, 1e-3f);
    EXPECT_GT(glm::dot(toPoint, r.direction), 0);
  }
}

TEST_F(CameraMath, BehindTheCameraHasNegativeDepthAndStaysFinite) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  Vector3 s = cam->WorldToScreenPoint({1, 1, -5});
  EXPECT_FLOAT_EQ(s.z, -5);
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
  // On the camera plane itself there is no projection, but nothing blows up.
  Vector3 p = cam->WorldToScreenPoint({1, 0, 0});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_FLOAT_EQ(p.z, 0);
}

TEST_F(CameraMath, FollowsScreenSizeAndViewportRect) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  Screen::SetSize(1080, 1920);
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}).x, 540, 0.05f);
  cam->rect = {0.5f, 0, 0.5f, 1};  // right half only
  Vector3 s = cam->WorldToScreenPoint({0, 0, 10});
  // The right half starts at pixel 540 and is 540 wide, so its centre is 540 + 270 = 810.
  EXPECT_NEAR(s.x, 810, 0.05f);
  EXPECT_NEAR(s.y, 960, 0.05f);
  EXPECT_NEAR(glm::length(cam->ScreenToWorldPoint(s) - Vector3(0, 0, 10)), 0, 1e-3f);
}

TEST_F(CameraMath, MainPrefersTaggedEnabledCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  // The untagged camera is made first, so creation order alone cannot explain the tagged one
  // winning.
  Camera* first = MakeCamera({}, {});
  Camera* tagged = MakeCamera({}, {}, false, "MainCamera");
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  tagged->SetEnabled(true);
  tagged->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), first);
  Destroy(first->gameObject());
  // Destroy only takes full effect at the flush. The tagged camera is still inactive, so none is
  // left to choose.
  World::Get().FlushDestroyed();
  EXPECT_EQ(Camera::main(), nullptr);
}
