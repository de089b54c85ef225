#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"

// A clean world per test with the default portrait screen.
class RenderTest : public ::testing::Test {
 public:
  void SetUp() override {
    eng::World::Get().DestroyAll();
    eng::Time::Reset();
    eng::Screen::SetSize(540, 960);
    eng::RenderSettings::Reset();
  }
  void TearDown() override {
    eng::World::Get().DestroyAll();
    eng::Screen::SetSize(540, 960);
  }
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) eng::World::Get().RunFrame(dt);
  }
};

// A RenderTest that draws into a small offscreen window opened once per suite; its tests are skipped where
// no GL context opens.
class OffscreenRenderTest : public RenderTest {
 public:
  static inline eng::Display* display = nullptr;
  static void SetUpTestSuite() {
    display = new eng::Display();
    if (!display->Open(160, 160, "test", false)) {
      delete display;
      display = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }
  void SetUp() override {
    if (!display) GTEST_SKIP() << "no GL context on this machine";
    RenderTest::SetUp();
    display->DrawableSize();
  }
  // Draws one frame and reads it back; `stats` gets the frame's figures.
  static std::vector<uint8_t> DrawAndRead(eng::Renderer::Stats& stats) {
    EXPECT_TRUE(eng::Renderer::DrawFrame());
    stats = eng::Renderer::LastStats();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(display->ReadPixels(pixels, w, h));
    return pixels;
  }
};

// The largest difference of one channel between two pictures of the same size.
inline int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  return worst;
}
