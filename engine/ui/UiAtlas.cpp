#include "engine/ui/UiAtlas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {
namespace {
// Shelf packing: rows of items of similar height, each row filled left to right.
struct Shelf {
  int y, height, x;
};
// A packed block: where it is and how to paint it again; `pending` holds its pixels until the page's
// texture is uploaded, when it could not go straight in.
struct Block {
  int x, y, w, h;
  UiAtlas::Painter again;
  std::vector<uint8_t> pending;
};
// Shared with the page's texture, which paints from it at every upload, so a page dropped by Clear but
// still held somewhere shows what it held.
struct PageContent {
  std::vector<Block> blocks;
};
struct AtlasPage {
  std::shared_ptr<Texture> texture;
  std::shared_ptr<PageContent> content;
  int w = 0, h = 0;
  std::vector<Shelf> shelves;
  int top = 0;  // first row above the last shelf
};
struct AtlasState {
  bool enabled = [] {
    const char* v = std::getenv("LEAPLING_TEXT_ATLAS");
    return !(v && (std::strcmp(v, "off") == 0 || std::strcmp(v, "0") == 0));
  }();
  std::vector<AtlasPage> pages;
  unsigned generation = 1;
  int first = 512, largest = 2048;
};
AtlasState& S() {
  static AtlasState s;
  return s;
}

// Reused by every repaint, so painting a page again allocates only for a block bigger than any before.
std::vector<uint8_t>& PaintScratch() {
  static std::vector<uint8_t> scratch;
  return scratch;
}

const uint8_t* BlockPixels(const Block& b, std::vector<uint8_t>& scratch) {
  if (!b.pending.empty()) return b.pending.data();
  const uint8_t* px = b.again ? b.again(scratch) : nullptr;
  if (px == scratch.data() && scratch.size() != size_t(b.w) * size_t(b.h) * 4) px = nullptr;
  return px;
}

// Called by the page's texture when uploaded: every block goes in, or when the texture kept what it
// showed (it grew), those still waiting.
void Paint(PageContent& c, Texture& t, bool kept) {
  for (Block& b : c.blocks) {
    if (kept && b.pending.empty()) continue;
    const uint8_t* px = BlockPixels(b, PaintScratch());
    if (!px) {
      Log::Warning("ui atlas: a {}x{} block cannot be painted again; it shows clear", b.w, b.h);
      continue;
    }
    t.Update(b.x, b.y, b.w, b.h, px);
    std::vector<uint8_t>().swap(b.pending);
  }
}

AtlasPage NewPage(int side) {
  AtlasPage p;
  p.w = p.h = side;
  p.content = std::make_shared<PageContent>();
  p.texture = Texture::GlOnly(side, side, [c = p.content](Texture& t, bool kept) { Paint(*c, t, kept); });
  return p;
}

// Doubles a page's shorter side (its width first), keeping every block where it was; the driver's copy
// grows in halves, and keeps its texels when next drawn.
void Grow(AtlasPage& p, int pageIndex) {
  const int nw = p.w <= p.h ? p.w * 2 : p.w, nh = p.w <= p.h ? p.h : p.h * 2;
  p.texture->Resize(nw, nh);
  p.w = nw;
  p.h = nh;
  Log::Info("ui atlas: page {} grew to {}x{}", pageIndex, nw, nh);
}

// A spot for a w×h block on page p, or false: the lowest shelf that takes it (so short items fill the
// room beside tall ones), else a new shelf on top.
bool Place(AtlasPage& p, int w, int h, int& outX, int& outY) {
  if (w > p.w) return false;
  Shelf* best = nullptr;
  for (Shelf& s : p.shelves)
    if (h <= s.height && s.x + w <= p.w && (!best || s.height < best->height)) best = &s;
  if (best) {
    outX = best->x;
    outY = best->y;
    best->x += w;
    return true;
  }
  if (p.top + h > p.h) return false;
  p.shelves.push_back({p.top, h, w});
  outX = 0;
  outY = p.top;
  p.top += h;
  return true;
}
}  // namespace

void UiAtlas::SetPageSizes(int first, int largest) {
  S().first = std::max(16, first);
  S().largest = std::max(S().first, largest);
}

UiAtlas::Region UiAtlas::Add(int w, int h, const uint8_t* rgba, int padding, Painter again) {
  AtlasState& s = S();
  Region r;
  if (w <= 0 || h <= 0 || !rgba) return r;
  const int bw = w + 2 * padding, bh = h + 2 * padding;
  if (bw > s.largest || bh > s.largest) return r;
  int x = 0, y = 0, page = -1;
  for (int i = 0; i < int(s.pages.size()) && page < 0; ++i) {
    AtlasPage& p = s.pages[size_t(i)];
    for (;;) {
      if (Place(p, bw, bh, x, y)) {
        page = i;
        break;
      }
      if (p.w >= s.largest && p.h >= s.largest) break;
      Grow(p, i);
    }
  }
  if (page < 0) {
    if (!s.pages.empty()) Log::Info("ui atlas: page {} is full; starting page {}", s.pages.size() - 1, s.pages.size());
    int side = s.first;
    while (side < bw || side < bh) side *= 2;
    s.pages.push_back(NewPage(std::min(side, s.largest)));
    page = int(s.pages.size()) - 1;
    Place(s.pages.back(), bw, bh, x, y);
  }
  AtlasPage& p = s.pages[size_t(page)];
  Block b{x + padding, y + padding, w, h, std::move(again), {}};
  if (!p.texture->Update(b.x, b.y, w, h, rgba)) b.pending.assign(rgba, rgba + size_t(w) * size_t(h) * 4);
  p.content->blocks.push_back(std::move(b));
  r.page = page;
  r.x = x + padding;
  r.y = y + padding;
  r.w = w;
  r.h = h;
  return r;
}

bool UiAtlas::enabled() { return S().enabled; }
void UiAtlas::SetEnabled(bool on) { S().enabled = on; }

Sprite UiAtlas::AddSprite(int w, int h, std::vector<uint8_t> rgba) {
  // Icons are painted bigger than they are drawn and need their mip levels, which pages do not have.
  // The texture copies the kept pixels at each upload and lets its copy go.
  if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * size_t(h) * 4) return Sprite(std::make_shared<Texture>(w, h, std::move(rgba)));
  auto kept = std::make_shared<const std::vector<uint8_t>>(std::move(rgba));
  return Sprite(std::make_shared<Texture>(w, h, [kept] { return *kept; }));
}

int UiAtlas::pageCount() { return int(S().pages.size()); }

Texture* UiAtlas::Page(int i) { return i >= 0 && i < pageCount() ? S().pages[size_t(i)].texture.get() : nullptr; }

const std::shared_ptr<Texture>& UiAtlas::PageShared(int i) {
  static const std::shared_ptr<Texture> none;
  return i >= 0 && i < pageCount() ? S().pages[size_t(i)].texture : none;
}

bool UiAtlas::PagePixels(int i, std::vector<uint8_t>& rgba) {
  rgba.clear();
  if (i < 0 || i >= pageCount()) return false;
  const AtlasPage& p = S().pages[size_t(i)];
  rgba.assign(size_t(p.w) * size_t(p.h) * 4, 0);
  std::vector<uint8_t> scratch;
  for (const Block& b : p.content->blocks)
    if (const uint8_t* px = BlockPixels(b, scratch))
      for (int row = 0; row < b.h; ++row)
        std::memcpy(rgba.data() + (size_t(b.y + row) * size_t(p.w) + size_t(b.x)) * 4, px + size_t(row) * size_t(b.w) * 4, size_t(b.w) * 4);
  return true;
}

unsigned UiAtlas::generation() { return S().generation; }

void UiAtlas::Clear() {
  S().pages.clear();
  ++S().generation;
}

}  // namespace eng
