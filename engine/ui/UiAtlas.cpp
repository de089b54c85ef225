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
struct AtlasPage {
  std::shared_ptr<Texture> texture;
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

constexpr int kSpriteGap = 4;  // icons are drawn shrunk, so their smaller mip levels must not touch a neighbour

AtlasPage NewPage(int side) {
  AtlasPage p;
  p.w = p.h = side;
  p.texture = std::make_shared<Texture>(side, side, std::vector<uint8_t>(size_t(side) * size_t(side) * 4, 0), true);
  return p;
}

// Doubles a page's shorter side (its width first), keeping every texel where it was: a page holds a full
// RGBA copy on each side of the driver, so it grows in halves.
void Grow(AtlasPage& p, int pageIndex) {
  const int nw = p.w <= p.h ? p.w * 2 : p.w, nh = p.w <= p.h ? p.h : p.h * 2;
  std::vector<uint8_t> bigger(size_t(nw) * size_t(nh) * 4, 0);
  const std::vector<uint8_t>& old = p.texture->pixels();
  for (int y = 0; y < p.h; ++y)
    std::memcpy(bigger.data() + size_t(y) * size_t(nw) * 4, old.data() + size_t(y) * size_t(p.w) * 4, size_t(p.w) * 4);
  p.texture->SetPixels(nw, nh, std::move(bigger));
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

UiAtlas::Region UiAtlas::Add(int w, int h, const uint8_t* rgba, int padding) {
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
  std::vector<uint8_t>& px = p.texture->EditPixels();
  for (int row = 0; row < h; ++row)
    std::memcpy(px.data() + (size_t(y + padding + row) * size_t(p.w) + size_t(x + padding)) * 4, rgba + size_t(row) * size_t(w) * 4,
                size_t(w) * 4);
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
  if (S().enabled && w > 0 && h > 0 && rgba.size() == size_t(w) * size_t(h) * 4) {
    Region r = Add(w, h, rgba.data(), kSpriteGap);
    if (r.page >= 0) return Sprite(S().pages[size_t(r.page)].texture, {float(r.x), float(r.y), float(r.w), float(r.h)});
  }
  return Sprite(std::make_shared<Texture>(w, h, std::move(rgba)));
}

int UiAtlas::pageCount() { return int(S().pages.size()); }

Texture* UiAtlas::Page(int i) { return i >= 0 && i < pageCount() ? S().pages[size_t(i)].texture.get() : nullptr; }

const std::shared_ptr<Texture>& UiAtlas::PageShared(int i) {
  static const std::shared_ptr<Texture> none;
  return i >= 0 && i < pageCount() ? S().pages[size_t(i)].texture : none;
}

unsigned UiAtlas::generation() { return S().generation; }

void UiAtlas::Clear() {
  S().pages.clear();
  ++S().generation;
}

}  // namespace eng
