#include "engine/ui/Font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UiAtlas.h"

namespace eng {
namespace {
// A glyph as packed: its bitmap cropped to what it covers, placed relative to the pen and the line's top.
struct Glyph {
  int page = -1;  // -1: nothing to draw (a space)
  Rect texels{0, 0, 0, 0};
  int left = 0, top = 0, w = 0, h = 0;
  int advance64 = 0;  // in 1/64 pixels, as the library advances its pen
  int minx = 0, maxx = 0;
};
struct Line {
  size_t start, length;
  int width;
};
struct FontState {
  std::string regular = Font::kRegularPath;
  std::string bold = Font::kBoldPath;
  struct Open {
    TTF_Font* font;
    long used;  // frame of its last use
  };
  std::map<std::pair<bool, int>, Open> open;
  long swept = -1;
  bool initFailed = false;
  bool reportedMissing[2] = {false, false};
  std::unordered_map<uint64_t, Glyph> glyphs;
  std::unordered_set<int> warmed;  // (weight, size) whose digits are packed
  std::vector<Line> lines;
  std::string scratch;
  std::vector<uint8_t> pixels;
};
FontState& S() {
  static FontState s;
  return s;
}
uint32_t DecodeUtf8(const std::string& s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
  for (int k = 1; k < n && i + size_t(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3Fu);
  i += size_t(n);
  return cp;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Where the library breaks a wrapped text.
bool IsDelimiter(uint32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsByteOrderMark(uint32_t c) { return c == 0xFEFF || c == 0xFFFE; }

int TextWidth(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// A font of a weight and pixel size, opened if it is not open, or null (logged once) when it cannot be.
TTF_Font* OpenFont(bool bold, int pixelSize) {
  FontState& s = S();
  auto key = std::make_pair(bold, pixelSize);
  if (auto it = s.open.find(key); it != s.open.end()) {
    it->second.used = Time::frameCount();
    return it->second.font;
  }
  if (s.initFailed) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    s.initFailed = true;
    Log::Error("text: cannot start the font library: {}", TTF_GetError());
    return nullptr;
  }
  const std::string& path = bold ? s.bold : s.regular;
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
  if (!f) {
    if (!s.reportedMissing[bold ? 1 : 0]) {
      s.reportedMissing[bold ? 1 : 0] = true;
      Log::Error("text: cannot open font {}: {}; texts in it draw nothing", path, TTF_GetError());
    }
    return nullptr;  // not cached, so fixing the path later works
  }
  s.open[key] = {f, Time::frameCount()};
  return f;
}

// The bitmap exactly as the library draws this glyph alone, cropped to its coverage (rows bottom to top,
// white with coverage in alpha) into rgba, and its place into g; false when it covers nothing.
bool GlyphBitmap(TTF_Font* f, uint32_t cp, Glyph& g, std::vector<uint8_t>& rgba) {
  FontState& s = S();
  s.scratch.clear();
  AppendUtf8(s.scratch, cp);
  SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.scratch.c_str(), SDL_Color{255, 255, 255, 255});
  SDL_Surface* argb = surf ? SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (surf) SDL_FreeSurface(surf);
  if (!argb) return false;
  SDL_LockSurface(argb);
  auto alpha = [&](int x, int y) {
    return uint8_t(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch))[x] >> 24);
  };
  int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x)
      if (alpha(x, y)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 >= x0) {
    g.w = x1 - x0 + 1;
    g.h = y1 - y0 + 1;
    g.left = x0 - (-std::min(0, g.minx));
    g.top = y0;
    rgba.assign(size_t(g.w) * size_t(g.h) * 4, 255);
    for (int r = 0; r < g.h; ++r)  // rows bottom to top
      for (int x = 0; x < g.w; ++x) rgba[(size_t(r) * size_t(g.w) + size_t(x)) * 4 + 3] = alpha(x0 + x, y1 - r);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return x1 >= x0;
}

const Glyph& GlyphFor(TTF_Font* f, bool bold, int px, uint32_t cp) {
  FontState& s = S();
  const uint64_t key = (uint64_t(bold) << 41) | (uint64_t(px) << 32) | cp;
  if (auto it = s.glyphs.find(key); it != s.glyphs.end()) return it->second;
  Glyph g;
  int miny = 0, maxy = 0, adv = 0;
  if (TTF_GlyphMetrics32(f, cp, &g.minx, &g.maxx, &miny, &maxy, &adv) != 0) g.minx = g.maxx = 0;
  // The pen advances in 1/64 pixels; 64 of a glyph in a row measure its advance exactly (a bar after
  // them marks where the pen stopped).
  int barMinx = 0, barMaxx = 0;
  TTF_GlyphMetrics32(f, '|', &barMinx, &barMaxx, &miny, &maxy, &adv);
  s.scratch.clear();
  for (int i = 0; i < 64; ++i) AppendUtf8(s.scratch, cp);
  s.scratch += '|';
  g.advance64 = std::max(0, TextWidth(f, s.scratch) + std::min(0, g.minx) - barMaxx);
  if (GlyphBitmap(f, cp, g, s.pixels)) {
    // The atlas keeps no copy: when its page is painted afresh the glyph is drawn again, the same.
    UiAtlas::Painter again = [bold, px, cp](std::vector<uint8_t>& scratch) -> const uint8_t* {
      TTF_Font* font = OpenFont(bold, px);
      Glyph same;
      return font && GlyphBitmap(font, cp, same, scratch) ? scratch.data() : nullptr;
    };
    UiAtlas::Region reg = UiAtlas::Add(g.w, g.h, s.pixels.data(), 1, std::move(again));
    if (reg.page >= 0) {
      g.page = reg.page;
      g.texels = {float(reg.x), float(reg.y), float(reg.w), float(reg.h)};
    } else {
      Log::Warning("text: glyph U+{:04X} at {} px does not fit the ui atlas; it draws nothing", cp, px);
    }
  }
  return s.glyphs.emplace(key, g).first->second;
}
}  // namespace

void Font::SetPaths(std::string regular, std::string bold) {
  Shutdown();
  S().regular = std::move(regular);
  S().bold = std::move(bold);
  S().reportedMissing[0] = S().reportedMissing[1] = false;
}

int Font::openCount() { return int(S().open.size()); }

void Font::CloseIdle() {
  FontState& s = S();
  const long frame = Time::frameCount();
  if (frame == s.swept) return;
  s.swept = frame;
  for (auto it = s.open.begin(); it != s.open.end();)
    if (frame - it->second.used > kIdleFrames) {
      TTF_CloseFont(it->second.font);
      it = s.open.erase(it);
    } else {
      ++it;
    }
}

bool Font::Render(const std::string& text, bool bold, int pixelSize, int wrapWidth, int hAlign, int& width,
                  int& height, std::vector<uint8_t>& rgba) {
  width = height = 0;
  rgba.clear();
  if (text.empty() || pixelSize <= 0) return false;
  TTF_Font* f = OpenFont(bold, std::min(pixelSize, kMaxPixelSize));
  if (!f) return false;
  TTF_SetFontWrappedAlign(f, hAlign == 1 ? TTF_WRAPPED_ALIGN_CENTER : hAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, Uint32(std::max(0, wrapWidth)));
  if (!surf) {
    Log::Warning("text: cannot render \"{}\": {}", text, TTF_GetError());
    return false;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surf);
  if (!argb) return false;
  width = argb->w;
  height = argb->h;
  rgba.resize(size_t(width) * size_t(height) * 4);
  SDL_LockSurface(argb);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch));
    uint8_t* out = rgba.data() + size_t(height - 1 - y) * size_t(width) * 4;  // flip: rows bottom to top
    for (int x = 0; x < width; ++x) {
      out[x * 4 + 0] = out[x * 4 + 1] = out[x * 4 + 2] = 255;
      out[x * 4 + 3] = uint8_t(row[x] >> 24);
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return width > 0 && height > 0;
}

bool Font::Layout(const std::string& text, bool bold, int pixelSize, int wrapWidth, int hAlign, TextLayout& out) {
  out.width = out.height = out.lines = 0;
  out.glyphs.clear();
  if (text.empty() || pixelSize <= 0) return false;
  const int px = std::min(pixelSize, kMaxPixelSize);
  TTF_Font* f = OpenFont(bold, px);
  if (!f) return false;
  FontState& s = S();
  // Counters change their digits while playing; packing them all with the size's first text spares the
  // atlas a fresh upload when a new digit first shows.
  if (s.warmed.insert((bold ? 1 : 0) | (px << 1)).second)
    for (const char* d = "0123456789"; *d; ++d) GlyphFor(f, bold, px, uint32_t(*d));
  const int wrap = std::max(0, wrapWidth);
  // Lines as the library's wrapped render cuts them: at most as many characters as fit the width,
  // then back to the last delimiter seen (when there is more text after it); a newline always ends a line.
  s.lines.clear();
  const size_t n = text.size();
  size_t pos = 0;
  do {
    const size_t start = pos;
    int extent = 0, maxCount = 0;
    if (wrap > 0) {
      TTF_MeasureUTF8(f, text.c_str() + pos, wrap, &extent, &maxCount);
      if (maxCount == 0) maxCount = 1;
    }
    int count = 0;
    size_t lastDelimiter = std::string::npos;
    while (pos < n) {
      const uint32_t c = DecodeUtf8(text, pos);
      if (IsByteOrderMark(c)) continue;
      ++count;
      const bool delimiter = wrap > 0 ? IsDelimiter(c) : c == '\n';
      if (delimiter) {
        lastDelimiter = pos;
        if (c == '\n' || c == '\r') break;
      }
      if (wrap > 0 && count == maxCount) break;
    }
    if (lastDelimiter != std::string::npos && pos < n) pos = lastDelimiter;
    s.lines.push_back({start, std::min(pos, n) - start, 0});
  } while (pos < n);
  // A line keeps the spaces it was cut after (they count when it is aligned); only with several lines
  // does it lose its newline.
  int width = 0;
  for (Line& l : s.lines) {
    if (s.lines.size() > 1 && l.length > 0 && text[l.start + l.length - 1] == '\n') --l.length;
    s.scratch.assign(text, l.start, l.length);
    l.width = TextWidth(f, s.scratch);
    width = std::max(width, l.width);
  }
  const int lines = int(s.lines.size());
  // A wrapped block spans the wrap width, unless it is one left-aligned line that fits.
  if (wrap > 0 && (lines > 1 || width > wrap || hAlign != 0)) width = wrap;
  const int skip = TTF_FontLineSkip(f);
  const int height = std::max(TTF_FontHeight(f), skip) + skip * (lines - 1);
  if (width <= 0 || height <= 0) return false;
  out.width = width;
  out.height = height;
  out.lines = lines;
  for (int li = 0; li < lines; ++li) {
    const Line& l = s.lines[size_t(li)];
    if (l.width <= 0) continue;
    // The pen as the library moves it; its width is the measured one, and a pen whose sum strays from
    // it (pair positioning the advances do not know) is spread back over the line.
    int x64 = 0, minx = 0, maxx = 0;
    for (size_t i = l.start; i < l.start + l.length;) {
      const uint32_t c = DecodeUtf8(text, i);
      if (IsByteOrderMark(c)) continue;
      const Glyph& g = GlyphFor(f, bold, px, c);
      const int pen = x64 / 64;
      minx = std::min(minx, pen + g.minx);
      maxx = std::max(maxx, pen + g.maxx);
      x64 += g.advance64;
      maxx = std::max(maxx, x64 / 64);
    }
    const int predicted = maxx - minx;
    const double stretch = predicted > 0 && predicted != l.width ? double(l.width) / double(predicted) : 1.0;
    const int lineX = hAlign == 1 ? (width - l.width + 1) / 2 : hAlign == 2 ? width - l.width : 0;
    const int originX = lineX - minx;
    const int lineTop = li * skip;
    x64 = 0;
    for (size_t i = l.start; i < l.start + l.length;) {
      const uint32_t c = DecodeUtf8(text, i);
      if (IsByteOrderMark(c)) continue;
      const Glyph& g = GlyphFor(f, bold, px, c);
      const int pen = stretch == 1.0 ? x64 / 64 : int(std::lround(x64 / 64.0 * stretch));
      x64 += g.advance64;
      if (g.page < 0) continue;
      GlyphQuad q;
      q.rect = {float(originX + pen + g.left), float(height - lineTop - g.top - g.h), float(g.w), float(g.h)};
      q.page = g.page;
      q.texels = g.texels;
      out.glyphs.push_back(q);
    }
  }
  return true;
}

void Font::Shutdown() {
  FontState& s = S();
  s.glyphs.clear();
  s.warmed.clear();
  UiAtlas::Clear();
  for (auto& [k, f] : s.open) TTF_CloseFont(f.font);
  s.open.clear();
  if (TTF_WasInit()) TTF_Quit();
  s.initFailed = false;
}

}  // namespace eng
