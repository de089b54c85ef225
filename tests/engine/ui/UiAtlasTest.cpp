#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Display.h"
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

// A painter that makes the same solid block again.
UiAtlas::Painter SolidAgain(int w, int h, uint8_t v) {
  return [w, h, v](std::vector<uint8_t>& scratch) {
    scratch = Solid(w, h, v);
    return scratch.data();
  };
}

UiAtlas::Region AddSolid(int w, int h, uint8_t v, int padding) {
  auto px = Solid(w, h, v);
  return UiAtlas::Add(w, h, px.data(), padding, SolidAgain(w, h, v));
}

uint8_t Texel(const UiAtlas::Region& r, int x, int y) {
  std::vector<uint8_t> page;
  UiAtlas::PagePixels(r.page, page);
  return page[(size_t(r.y + y) * size_t(UiAtlas::Page(r.page)->width()) + size_t(r.x + x)) * 4];
}
}  // namespace

// A full page doubles (keeping every texel where it was), and a full page of the largest size starts
// another; both are logged, and a block bigger than a page is refused.
TEST_F(SmallPages, GrowsThenStartsAPageAndKeepsWhatWasPacked) {
  LogCapture log;
  std::vector<UiAtlas::Region> regions;
  for (int i = 0; i < 6; ++i) {
    regions.push_back(AddSolid(20, 20, uint8_t(10 + i), 1));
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

  EXPECT_EQ(AddSolid(70, 10, 1, 0).page, -1) << "bigger than the largest page";
  EXPECT_FALSE(UiAtlas::Page(0)->holdsPixels()) << "pages keep no copy of their pixels";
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

namespace {
// A GL texture's pixels as the driver holds them (rows bottom to top).
std::vector<uint8_t> ReadBack(Texture& t) {
  std::vector<uint8_t> px(size_t(t.width()) * size_t(t.height()) * 4, 0);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.GlId(), 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  return px;
}
}  // namespace

// A page holds no pixels of its own, yet its GL texture shows every block: those packed before its first
// upload (from their waiting copies), those packed after it (written in place), after the page grows (kept
// by the driver, nothing painted again), and under a new context (all painted again, glyphs drawn again
// exactly as they were).
TEST_F(SmallPages, TheGlPageShowsWhatItHoldsAcrossGrowthAndANewContext) {
  Display display;
  if (!display.Open(64, 64, "atlas", false)) GTEST_SKIP() << "no GL context on this machine";
  UiAtlas::SetPageSizes(128, 512);
  int painted[2] = {0, 0};
  auto counted = [&](int i, uint8_t v) {
    auto px = Solid(6, 6, v);
    UiAtlas::Painter again = [&painted, i, v](std::vector<uint8_t>& scratch) {
      ++painted[i];
      scratch = Solid(6, 6, v);
      return scratch.data();
    };
    return UiAtlas::Add(6, 6, px.data(), 1, std::move(again));
  };
  TextLayout text;
  ASSERT_TRUE(Font::Layout("88", true, 30, 0, 0, text));
  ASSERT_EQ(counted(0, 90).page, 0);
  Texture& page = *UiAtlas::Page(0);
  std::vector<uint8_t> expected;
  ASSERT_TRUE(UiAtlas::PagePixels(0, expected));
  const std::vector<uint8_t> first = ReadBack(page);
  EXPECT_EQ(first, expected);
  EXPECT_EQ(painted[0], 0) << "packed before the upload: drawn from its waiting copy";

  const UiAtlas::Region late = counted(1, 160);
  ASSERT_EQ(late.page, 0);
  EXPECT_EQ(ReadBack(page)[(size_t(late.y) * 128 + size_t(late.x)) * 4], 160);
  EXPECT_EQ(painted[1], 0) << "packed into the live texture: written in place";

  ASSERT_EQ(page.width(), 128);
  while (page.width() == 128) AddSolid(20, 20, 40, 1);
  ASSERT_EQ(page.width(), 256);
  const std::vector<uint8_t> grown = ReadBack(page);
  EXPECT_EQ(painted[0], 0);
  EXPECT_EQ(painted[1], 0);
  ASSERT_TRUE(UiAtlas::PagePixels(0, expected));
  EXPECT_EQ(grown, expected);
  painted[0] = painted[1] = 0;

  display.Close();
  ASSERT_TRUE(display.Open(64, 64, "atlas", false));
  const std::vector<uint8_t> again = ReadBack(page);
  EXPECT_EQ(painted[0], 1);
  EXPECT_EQ(painted[1], 1);
  EXPECT_EQ(again, grown) << "a new context paints the page again";
  ASSERT_FALSE(text.glyphs.empty());
  for (const GlyphQuad& g : text.glyphs)  // drawn again, the glyphs are what was uploaded first
    for (int y = int(g.texels.y) - 1; y <= int(g.texels.y + g.texels.height); ++y)
      for (int x = int(g.texels.x) - 1; x <= int(g.texels.x + g.texels.width); ++x)
        ASSERT_EQ(again[(size_t(y) * 256 + size_t(x)) * 4 + 3], first[(size_t(y) * 128 + size_t(x)) * 4 + 3]) << x << "," << y;
}
