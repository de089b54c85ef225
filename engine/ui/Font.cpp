#include "engine/ui/Font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/core/Log.h"

namespace eng {
namespace {
struct FontState {
  std::string regular = Font::kRegularPath;
  std::string bold = Font::kBoldPath;
  std::map<std::pair<bool, int>, TTF_Font*> open;
  bool initFailed = false;
  bool reportedMissing[2] = {false, false};
};
FontState& S() {
  static FontState s;
  return s;
}
}  // namespace

void Font::SetPaths(std::string regular, std::string bold) {
  Shutdown();
  S().regular = std::move(regular);
  S().bold = std::move(bold);
  S().reportedMissing[0] = S().reportedMissing[1] = false;
}

TTF_Font* Font::Get(bool bold, int pixelSize) {
  FontState& s = S();
  auto key = std::make_pair(bold, pixelSize);
  if (auto it = s.open.find(key); it != s.open.end()) return it->second;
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
  s.open[key] = f;
  return f;
}

bool Font::Render(const std::string& text, bool bold, int pixelSize, int wrapWidth, int hAlign, int& width,
                  int& height, std::vector<uint8_t>& rgba) {
  width = height = 0;
  rgba.clear();
  if (text.empty() || pixelSize <= 0) return false;
  TTF_Font* f = Get(bold, std::min(pixelSize, kMaxPixelSize));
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

void Font::Shutdown() {
  FontState& s = S();
  for (auto& [k, f] : s.open) TTF_CloseFont(f);
  s.open.clear();
  if (TTF_WasInit()) TTF_Quit();
  s.initFailed = false;
}

}  // namespace eng
