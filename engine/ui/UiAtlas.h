#pragma once
// Shared RGBA pages for the UI: glyphs are packed side by side, so that consecutive texts draw from one
// texture in one draw. A page starts small and doubles up to
// its largest size as it fills; a full page of the largest size starts another (both logged). Rows run
// bottom to top like every texture. Regions never move, so a texel rect handed out stays valid; pages
// are dropped only by Clear (at font shutdown), and whoever still holds a page keeps what it shows.
//
// A page keeps no copy of its pixels: a block goes straight into the page's GL texture (a page that grows
// keeps its texels there), and what the page holds is painted again from each block's painter when the
// texture is made afresh under a new GL context. Blocks packed while the page has no current GL copy wait
// as pixels of their own until it is uploaded. The UI is drawn at one texel a pixel, so pages have no mip levels.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace eng {

class UiAtlas {
 public:
  struct Region {
    int page = -1;  // -1: nothing was packed
    int x = 0, y = 0, w = 0, h = 0;
  };

  // Gives a packed block's w×h RGBA pixels again: in `scratch` or pixels it keeps, or nullptr when they
  // cannot be made (the block then shows clear).
  using Painter = std::function<const uint8_t*(std::vector<uint8_t>& scratch)>;

  // Packs a w×h RGBA image (rows bottom to top) with `padding` clear texels around it; `again` paints it
  // whenever its page is painted afresh (a new GL context).
  static Region Add(int w, int h, const uint8_t* rgba, int padding, Painter again);
  // An icon or panel picture made in code, as a sprite. It keeps a texture of its own: icons are drawn
  // smaller than they are painted, and pages have no mip levels to draw them smoothly.
  static Sprite AddSprite(int w, int h, std::vector<uint8_t> rgba);

  static int pageCount();
  static Texture* Page(int i);
  static const std::shared_ptr<Texture>& PageShared(int i);
  // What page i shows, painted on the CPU into `rgba` (width×height of the page); false for no page.
  // To check the atlas: the game never needs it.
  static bool PagePixels(int i, std::vector<uint8_t>& rgba);
  // Changes whenever pages are dropped, so cached layouts know to pack their glyphs again.
  static unsigned generation();
  static void Clear();
  // First and largest page side (powers of two); tests make them small to see growth.
  static void SetPageSizes(int first, int largest);

  // On unless LEAPLING_TEXT_ATLAS is "off" or "0": then every text is rasterised whole into a texture of
  // its own, as the UI drew before, to compare. Texts follow a change the next time they are drawn.
  static bool enabled();
  static void SetEnabled(bool on);
};

}  // namespace eng
