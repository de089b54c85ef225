#include <epoxy/gl.h>

#include <vector>

#include "UiFixture.h"
#include "engine/render/Display.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawer.h"

using namespace eng;

namespace {
struct Pixels {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // Channel c of the pixel at (x, y), lower-left origin.
  int At(int x, int y, int c) const { return rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)]; }
};

// Draws the UI alone over black and reads the picture back.
bool DrawUi(Display& display, Pixels& px) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Canvas::ForceUpdateCanvases();
  UiDrawer::Get().Render();
  return display.ReadPixels(px.rgba, px.w, px.h);
}
}  // namespace

TEST_F(UiTest, DrawsRoundedImagesTransparencyAndText) {
  Display display;
  if (!display.Open(200, 200, "ui", false)) GTEST_SKIP() << "no GL context on this machine";
  Vector2 size = display.DrawableSize();
  ASSERT_EQ(size, Vector2(200, 200));
  auto* canvas = MakeCanvas();
  canvas->GetComponent<Canvas>()->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
  // A red rounded square in the lower-left, a half-transparent green bar across the top, white text
  // in the lower-right.
  auto* red = MakeElement("Red", canvas, {0, 0}, {80, 80}, {50, 50});
  red->GetComponent<Image>()->SetColor(Color(1, 0, 0, 1));
  red->GetComponent<Image>()->SetCornerRadius(30);
  auto* bar = MakeElement("Bar", canvas, {.5f, 1}, {200, 40}, {0, -20});
  bar->GetComponent<Image>()->SetColor(Color(0, 1, 0, 0.5f));
  auto* label = MakeElement("Label", canvas, {1, 0}, {80, 60}, {-40, 30}, false);
  auto* text = label->AddComponent<Text>();
  text->SetText("88");
  text->SetFontSize(40);
  text->SetBold(true);

  Pixels px;
  ASSERT_TRUE(DrawUi(display, px));
  EXPECT_EQ(UiDrawer::Get().lastQuadCount(), 4) << "two images and a quad per glyph";

  EXPECT_EQ(px.At(50, 50, 0), 255);
  EXPECT_EQ(px.At(50, 50, 1), 0);
  EXPECT_EQ(px.At(12, 12, 0), 0) << "inside the square's box but outside its rounded corner";
  EXPECT_GT(px.At(50, 12, 0), 200) << "the middle of an edge is not cut";
  EXPECT_NEAR(px.At(100, 190, 1), 128, 3) << "half alpha over black";
  int lit = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 120; x < 200; ++x) lit += px.At(x, y, 0) > 128 ? 1 : 0;
  EXPECT_GT(lit, 100) << "the text's glyphs";
  UiDrawer::Get().Release();
}

// Plain quads join the draw of the texture before them and texts share the glyph atlas, and everything
// still lands in the order it was laid out: a plain panel laid over a text hides it.
TEST_F(UiTest, PlainQuadsShareDrawsAndKeepTheirOrder) {
  Display display;
  if (!display.Open(200, 200, "ui", false)) GTEST_SKIP() << "no GL context on this machine";
  display.DrawableSize();
  auto* canvas = MakeCanvas();
  canvas->GetComponent<Canvas>()->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
  auto label = [&](const char* name, Vector2 pos) {
    auto* go = MakeElement(name, canvas, {0, 0}, {80, 60}, pos, false);
    auto* t = go->AddComponent<Text>();
    t->SetText("88");
    t->SetFontSize(40);
    t->SetBold(true);
  };
  MakeElement("Under", canvas, {0, 0}, {90, 70}, {50, 50})->GetComponent<Image>()->SetColor(Color(1, 0, 0, 1));
  label("Hidden", {50, 50});
  MakeElement("Cover", canvas, {0, 0}, {90, 70}, {50, 50})->GetComponent<Image>()->SetColor(Color(0, 0, 1, 1));
  label("Shown", {150, 150});

  Pixels px;
  ASSERT_TRUE(DrawUi(display, px));
  EXPECT_EQ(UiDrawer::Get().lastQuadCount(), 6);
  EXPECT_EQ(UiDrawer::Get().lastDrawCount(), 1) << "both texts and both panels from one atlas page";
  int hiddenGlyphs = 0, shownGlyphs = 0;
  for (int y = 20; y < 80; ++y)
    for (int x = 10; x < 90; ++x) hiddenGlyphs += px.At(x, y, 1) > 100 ? 1 : 0;
  for (int y = 120; y < 180; ++y)
    for (int x = 110; x < 190; ++x) shownGlyphs += px.At(x, y, 1) > 128 ? 1 : 0;
  EXPECT_EQ(hiddenGlyphs, 0) << "the cover is drawn after the text under it";
  EXPECT_EQ(px.At(50, 50, 2), 255);
  EXPECT_GT(shownGlyphs, 100);
  UiDrawer::Get().Release();
}

// A text under a RectMask is cut at the mask's edge even though its glyphs share the atlas with texts
// outside it, which still draw whole.
TEST_F(UiTest, MaskedTextIsClippedAndItsNeighbourIsNot) {
  Display display;
  if (!display.Open(200, 200, "ui", false)) GTEST_SKIP() << "no GL context on this machine";
  display.DrawableSize();
  auto* canvas = MakeCanvas();
  canvas->GetComponent<Canvas>()->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
  auto* mask = MakeElement("Mask", canvas, {0, 0}, {100, 100}, {50, 50}, false);
  mask->AddComponent<RectMask>();
  auto text = [&](const char* name, GameObject* parent, Vector2 anchor, Vector2 pos) {
    auto* t = MakeElement(name, parent, anchor, {190, 80}, pos, false)->AddComponent<Text>();
    t->SetWrap(false);
    t->SetText("8888");
    t->SetFontSize(60);
    t->SetBold(true);
  };
  text("Cut", mask, {.5f, .5f}, {0, 0});        // centred on the mask, twice its width
  text("Whole", canvas, {.5f, 0}, {0, 160});    // across the top of the screen

  Pixels px;
  ASSERT_TRUE(DrawUi(display, px));
  EXPECT_EQ(UiDrawer::Get().lastDrawCount(), 2) << "one run inside the mask, one outside";
  int inside = 0, outside = 0, top = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool lit = px.At(x, y, 0) > 128;
      (x < 100 && y < 100 ? inside : outside) += lit ? 1 : 0;
    }
  for (int y = 125; y < 200; ++y)
    for (int x = 0; x < 200; ++x) top += px.At(x, y, 0) > 128 ? 1 : 0;
  EXPECT_GT(inside, 300);
  EXPECT_EQ(outside, 0) << "nothing of the cut text past the mask";
  EXPECT_GT(top, inside * 13 / 10) << "the cut text keeps about two thirds of its glyphs, the whole one all";
  UiDrawer::Get().Release();
}
