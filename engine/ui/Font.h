#pragma once
// Text rasterising with SDL2_ttf and the DejaVu fonts. Fonts are opened on first use per (weight,
// pixel size) and closed once unused for a while (each costs about 180 KB with its shaping tables and
// glyph cache; a menu's texts open a score of sizes once). A font that cannot be opened is logged once and its text draws
// nothing. Pixels come out white with coverage in alpha, so colour is applied when drawing.
// Glyphs are rasterised once per (weight, pixel size, character) into the shared UiAtlas, and Layout
// places them exactly where a whole-text render would put them (same line breaks, block size and
// alignment), so texts draw as quads from the atlas.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

// One glyph of a laid-out text: a rect in the block's pixels (origin lower left) and its texels on an
// atlas page.
struct GlyphQuad {
  Rect rect;
  int page = 0;
  Rect texels;
};

// A text laid out in rasterised pixels: the block is what Render would have made.
struct TextLayout {
  int width = 0, height = 0, lines = 0;
  std::vector<GlyphQuad> glyphs;
};

class Font {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Largest pixel size rasterised; bigger requests are drawn at this size and stretched.
  static constexpr int kMaxPixelSize = 256;

  static void SetPaths(std::string regular, std::string bold);
  // hAlign: 0 left, 1 centre, 2 right (alignment of the lines within the block).
  // wrapWidth in pixels, 0 for no wrapping (lines still break at '\n').
  // Fills rgba (rows bottom to top) and its size; false (and empty output) when nothing was drawn.
  static bool Render(const std::string& text, bool bold, int pixelSize, int wrapWidth, int hAlign, int& width,
                     int& height, std::vector<uint8_t>& rgba);
  // Lays the text out from atlas glyphs (packing any glyph not seen before); false when nothing would
  // be drawn. Reuses the room of `out` and of its own scratch, so a text changing to a length it has had
  // before allocates nothing once its glyphs are packed.
  static bool Layout(const std::string& text, bool bold, int pixelSize, int wrapWidth, int hAlign, TextLayout& out);
  // Closes every font not used in the last kIdleFrames frames; cheap, and does its work once a frame, so
  // every text calls it when drawn. Counters that change every frame keep theirs open; a text laid out
  // again later in a closed size opens it again (under half a millisecond).
  static constexpr long kIdleFrames = 60;
  static void CloseIdle();
  // How many (weight, pixel size) fonts are open.
  static int openCount();
  // Closes every open font (and the library) and drops the glyphs and the atlas pages.
  static void Shutdown();
};

}  // namespace eng
