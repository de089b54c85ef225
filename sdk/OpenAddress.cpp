#include "sdk/OpenAddress.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace sdk {
namespace {
std::function<void(std::string_view)>& Opener() {
  static std::function<void(std::string_view)> opener;
  return opener;
}
}  // namespace

void OpenAddress(std::string_view address) {
  if (Opener()) {
    Opener()(address);
    return;
  }
  // Without a window there is no desktop to hand the address to (and tests must never start a browser).
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GL_GetCurrentWindow() == nullptr) {
    eng::Log::Info("open address (headless, not opened): {}", address);
    return;
  }
  std::string text(address);
  if (SDL_OpenURL(text.c_str()) != 0) eng::Log::Warning("cannot open \"{}\": {}", text, SDL_GetError());
  else eng::Log::Info("opened {}", text);
}

void SetAddressOpener(std::function<void(std::string_view)> opener) { Opener() = std::move(opener); }
}  // namespace sdk
