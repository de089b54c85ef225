#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiAtlas.h"

using namespace eng;

namespace {
struct SmallPages : ::testing::Test {
  void SetUp() override {
    UiAtlas::Clear();
    UiAtlas::SetPageSizes(32, 64);
  }
  void TearDown() override {
    Font::Shutdown();
    UiAtlas::SetPageSizes(1024, 2048);
  }
};

std::vector<uint8_t> Solid(int w, int h, uint8_t v) { return std::vector<uint8_t>(size_t(w) * size_t(h) * 4, v); }

uint8_t Texel(const UiAtlas::Region& r, int x, int y) {
  const Texture* page = UiAtlas::Page(r.page);
  return page->pixels()[(size_t(r.y + y) * size_t(page->width()) + size_t(r.x + x)) * 4];
}
}  // namespace

// A full page doubles (keeping every texel where it was), and a full page of the largest size starts
// another; both are logged, and a block bigger than a page is refused.
TEST_F(SmallPages, GrowsThenStartsAPageAndKeepsWhatWasPacked) {
  LogCapture log;
  std::vector<UiAtlas::Region> regions;
  for (int i = 0; i < 6; ++i) {
    auto px = Solid(20, 20, uint8_t(10 + i));
    regions.push_back(UiAtlas::Add(20, 20, px.data(), 1));
    ASSERT_GE(regions.back().page, 0);
  }
  EXPECT_EQ(regions[0].page, 0);
  EXPECT_EQ(UiAtlas::Page(0)->width(), 64) << "22-texel blocks: one fits 32², four fit 64²";
  EXPECT_TRUE(log.Contains("ui atlas: page 0 grew to 64x64"));
  EXPECT_EQ(UiAtlas::pageCount(), 2);
  EXPECT_EQ(regions[4].page, 1);
  EXPECT_TRUE(log.Contains("ui atlas: page 0 is full; starting page 1"));
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Texel(regions[size_t(i)], 0, 0), 10 + i);
    EXPECT_EQ(Texel(regions[size_t(i)], 19, 19), 10 + i);
    EXPECT_EQ(Texel(regions[size_t(i)], -1, 0), 0) << "the padding stays clear";
  }
  for (size_t i = 0; i < regions.size(); ++i)
    for (size_t j = i + 1; j < regions.size(); ++j) {
      const auto &a = regions[i], &b = regions[j];
      const bool apart = a.page != b.page || a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << i << " and " << j << " overlap";
    }

  auto huge = Solid(70, 10, 1);
  EXPECT_EQ(UiAtlas::Add(70, 10, huge.data(), 0).page, -1);
  Sprite own = UiAtlas::AddSprite(70, 10, huge);
  EXPECT_EQ(own.PixelRect().width, 70) << "too big for a page: a texture of its own";
  EXPECT_NE(own.texture.get(), UiAtlas::Page(0));
  Sprite icon = UiAtlas::AddSprite(8, 8, Solid(8, 8, 200));
  EXPECT_EQ(icon.PixelRect().width, 8);
  EXPECT_EQ(icon.texture->pixels()[(size_t(icon.rect.y) * size_t(icon.texture->width()) + size_t(icon.rect.x)) * 4], 200);
}

// Glyphs spread over several small pages still lay out the same block and every glyph finds its texels.
TEST_F(SmallPages, TextSpreadOverPagesLaysOutTheSame) {
  TextLayout big;
  UiAtlas::SetPageSizes(1024, 2048);
  ASSERT_TRUE(Font::Layout("Keep the pickups", true, 30, 0, 1, big));
  Font::Shutdown();
  UiAtlas::SetPageSizes(32, 64);
  TextLayout small;
  ASSERT_TRUE(Font::Layout("Keep the pickups", true, 30, 0, 1, small));
  EXPECT_GT(UiAtlas::pageCount(), 1);
  ASSERT_EQ(small.glyphs.size(), big.glyphs.size());
  EXPECT_EQ(small.width, big.width);
  for (size_t i = 0; i < small.glyphs.size(); ++i) {
    const GlyphQuad& g = small.glyphs[i];
    EXPECT_EQ(g.rect.x, big.glyphs[i].rect.x);
    ASSERT_NE(UiAtlas::Page(g.page), nullptr);
    EXPECT_LE(g.texels.x + g.texels.width, UiAtlas::Page(g.page)->width());
  }
}
