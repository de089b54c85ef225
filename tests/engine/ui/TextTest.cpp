#include <string>

#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "tests/support/AllocationCounter.h"

using namespace eng;

TEST_F(UiTest, TextRasterisesOnlyWhenItsShapeChanges) {
  auto* canvas = MakeCanvas();
  auto* go = MakeElement("Score", canvas, {.5f, .5f}, {200, 60}, {0, 0}, false);
  auto* text = go->AddComponent<Text>();
  text->SetWrap(false);  // a wrapped block spans the wrap width; unwrapped it fits the line
  text->SetText("12");
  text->SetFontSize(30);
  ASSERT_TRUE(text->Rasterise(1));
  EXPECT_EQ(text->rasterCount(), 1);
  float w = text->renderedSize().x, h = text->renderedSize().y;
  EXPECT_GT(w, 10);
  EXPECT_GE(h, 30);

  // Colour and scale are applied when drawing: no new pixels.
  text->SetColor(Color(1, 0, 0, 0.5f));
  text->SetScale({1.5f, 1.5f, 1});
  EXPECT_TRUE(text->Rasterise(1));
  EXPECT_EQ(text->rasterCount(), 1);
  EXPECT_FLOAT_EQ(text->scale().x, 1.5f);

  text->SetText("1234");
  EXPECT_TRUE(text->Rasterise(1));
  EXPECT_EQ(text->rasterCount(), 2);
  EXPECT_GT(text->renderedSize().x, w);
  EXPECT_TRUE(text->Rasterise(2)) << "a bigger canvas scale re-renders sharper";
  EXPECT_EQ(text->rasterCount(), 3);
  EXPECT_GE(text->renderedSize().y, 2 * h - 2);

  text->SetText("");
  EXPECT_FALSE(text->Rasterise(2)) << "an empty text draws nothing";
}

TEST_F(UiTest, TextWrapsToTheRectAndKeepsUtf8) {
  auto* canvas = MakeCanvas();
  auto* go = MakeElement("Tip", canvas, {.5f, .5f}, {120, 200}, {0, 0}, false);
  auto* text = go->AddComponent<Text>();
  text->SetFontSize(20);
  text->SetText("Play Rank Battle First");
  ASSERT_TRUE(text->Rasterise(1));
  EXPECT_LE(text->renderedSize().x, 120);
  int wrappedHeight = text->renderedSize().y;
  text->SetWrap(false);
  ASSERT_TRUE(text->Rasterise(1));
  EXPECT_GT(text->renderedSize().x, 120);
  EXPECT_LT(text->renderedSize().y, wrappedHeight);

  text->SetText("已经存在\n金币");
  ASSERT_TRUE(text->Rasterise(1));
  EXPECT_GE(text->renderedSize().y, 2 * 20) << "two lines";
}

// A counter whose text changes every frame lays its glyphs out again each time, but once it has held
// texts that long and its glyphs are packed, that allocates nothing.
TEST_F(UiTest, ChangingCounterLaysOutWithoutAllocating) {
  auto* canvas = MakeCanvas();
  auto* text = MakeElement("Distance", canvas, {.5f, .5f}, {200, 60}, {0, 0}, false)->AddComponent<Text>();
  text->SetFontSize(36);
  const char* values[] = {"1234 m", "98:76", "0", "5550 m"};
  for (const char* v : values) {
    text->SetText(v);
    ASSERT_TRUE(text->Rasterise(1));
  }
  const int layouts = text->rasterCount();
  const long before = g_allocations.load();
  for (int round = 0; round < 3; ++round)
    for (const char* v : values) {
      text->SetText(v);
      text->Rasterise(1);
    }
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_EQ(text->rasterCount(), layouts + 12);
  Font::Shutdown();
}

// A font is closed once no text has used it for a while, while a counter changing every frame keeps its
// own open; a text in a closed size lays out as before when it changes again.
TEST_F(UiTest, IdleFontsCloseAndOpenAgainWhenNeeded) {
  Font::Shutdown();
  auto* canvas = MakeCanvas();
  auto label = [&](const char* name, int size) {
    auto* t = MakeElement(name, canvas, {.5f, .5f}, {300, 60}, {0, 0}, false)->AddComponent<Text>();
    t->SetWrap(false);
    t->SetFontSize(size);
    return t;
  };
  Text* title = label("Title", 20);
  Text* counter = label("Counter", 30);
  title->SetText("Best: 120");
  counter->SetText("0");
  ASSERT_TRUE(title->Rasterise(1));
  ASSERT_TRUE(counter->Rasterise(1));
  const TextLayout first = title->layout();
  EXPECT_EQ(Font::openCount(), 2);
  for (int i = 1; i <= Font::kIdleFrames + 2; ++i) {
    Frame();
    counter->SetText(std::to_string(i));
    ASSERT_TRUE(counter->Rasterise(1));
    title->Rasterise(1);  // unchanged: no layout, so no use of its font
  }
  EXPECT_EQ(Font::openCount(), 1) << "only the counter's size stays open";
  title->SetText("Best: 12");
  ASSERT_TRUE(title->Rasterise(1));
  title->SetText("Best: 120");
  ASSERT_TRUE(title->Rasterise(1));
  EXPECT_EQ(Font::openCount(), 2);
  ASSERT_EQ(title->layout().glyphs.size(), first.glyphs.size());
  EXPECT_EQ(title->layout().width, first.width);
  for (size_t i = 0; i < first.glyphs.size(); ++i) {
    EXPECT_EQ(title->layout().glyphs[i].rect.x, first.glyphs[i].rect.x);
    EXPECT_EQ(title->layout().glyphs[i].texels.x, first.glyphs[i].texels.x) << "its glyphs are still packed";
  }
}
