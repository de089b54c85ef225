#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/UiAtlas.h"

using namespace eng;

namespace {
// The coverage a layout draws: its glyphs' atlas texels laid over each other in the block.
std::vector<int> Compose(const TextLayout& l) {
  std::vector<int> a(size_t(l.width) * size_t(l.height), 0);
  std::vector<uint8_t> pixels;
  int painted = -1;
  for (const GlyphQuad& g : l.glyphs) {
    const Texture* page = UiAtlas::Page(g.page);
    if (g.page != painted) UiAtlas::PagePixels(painted = g.page, pixels);
    for (int y = 0; y < int(g.rect.height); ++y)
      for (int x = 0; x < int(g.rect.width); ++x) {
        const int bx = int(g.rect.x) + x, by = int(g.rect.y) + y;
        if (bx < 0 || by < 0 || bx >= l.width || by >= l.height) continue;
        const int tx = int(g.texels.x) + x, ty = int(g.texels.y) + y;
        const int src = pixels[(size_t(ty) * size_t(page->width()) + size_t(tx)) * 4 + 3];
        int& dst = a[size_t(by) * size_t(l.width) + size_t(bx)];
        dst = src + dst * (255 - src) / 255;
      }
  }
  return a;
}
}  // namespace

// A text laid out from atlas glyphs covers the pixels the whole-text render did: same line breaks,
// block size, alignment and glyph places.
TEST(FontTest, LayoutFromTheAtlasMatchesTheWholeTextRender) {
  struct Case {
    const char* text;
    bool bold;
    int px, wrap, align;
  };
  const Case cases[] = {
      {"12", false, 30, 0, 1},
      {"Best: 12345", true, 57, 0, 0},
      {"Play Rank Battle First", false, 20, 120, 1},
      {"Collect 3 coins to open the map, then jump!", true, 31, 200, 2},
      {"aaa bbb ccc", false, 40, 170, 0},   // a word that would fit goes down with the cut
      {"x\n\ny  ", false, 24, 0, 2},         // empty lines; only newlines end lines when not wrapping
      {"ab \nc ", false, 40, 100, 2},        // lines keep their spaces when aligned
      {"abc ", false, 40, 100, 0},          // one left-aligned line narrower than the wrap width
      {"abc ", false, 40, 100, 1},          // centred it spans the wrap width
      {"longwordwithoutspaces here", false, 40, 90, 1},
      {"jQuit the game?", true, 96, 400, 1},
      {"已经存在\n金币", false, 20, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int w = 0, h = 0;
    std::vector<uint8_t> whole;
    ASSERT_TRUE(Font::Render(c.text, c.bold, c.px, c.wrap, c.align, w, h, whole));
    TextLayout l;
    ASSERT_TRUE(Font::Layout(c.text, c.bold, c.px, c.wrap, c.align, l));
    ASSERT_EQ(l.width, w);
    ASSERT_EQ(l.height, h);
    std::vector<int> mine = Compose(l);
    long covered = 0, off = 0;
    int worst = 0;
    for (size_t i = 0; i < mine.size(); ++i) {
      const int theirs = whole[i * 4 + 3];
      covered += theirs > 0;
      const int d = std::abs(theirs - mine[i]);
      off += d > 2;
      worst = std::max(worst, d);
    }
    ASSERT_GT(covered, 0);
    // Only rounding where glyphs overlap may differ.
    EXPECT_EQ(off, 0) << off << " of " << covered << " covered pixels differ, worst by " << worst;
  }
  Font::Shutdown();
}
