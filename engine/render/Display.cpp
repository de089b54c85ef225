/*
 * Opens an SDL window with an OpenGL context, presents frames and reads them back. Open walks
 * kRequests until one yields both a window and a context, then records itself in active_, which
 * makes Open on another display fail until this one closes. DrawableSize copies the window's pixel
 * size into Screen, so it has to be called again after a resize for Screen to follow.
 * SaveScreenshot builds on ReadPixels, and both need an open window.
 */
#include "engine/render/Display.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/GlContext.h"

namespace eng {
namespace {

struct ContextRequest {
  int profile, major, minor, samples;
};

// Tried in order: ES 3.0 with the multisampling asked for, ES 3.0 plain, then desktop 3.3 core the same two
// ways (-1: the samples asked for).
constexpr ContextRequest kRequests[] = {
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, -1},
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 0},
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, -1},
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 0},
};

// Has to run before the window is created, because SDL chooses the window's pixel format from
// these values. The reset clears what an earlier attempt asked for.
void SetAttributes(const ContextRequest& r) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, r.profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, r.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.minor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, r.samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, r.samples);
}

}  // namespace

Display::~Display() { Close(); }

void Display::SetMsaaSamples(int samples) {
  if (samples != 0 && samples != 2 && samples != 4 && samples != 8) {
    Log::Warning("Display: {}x multisampling is not offered; using none", samples);
    samples = 0;
  }
  // Read only while Open runs, so a window that is already open keeps the sampling it was made
  // with.
  samples_ = samples;
}

bool Display::Open(int width, int height, const std::string& title, bool visible) {
  // Opening twice counts as success, and the new size, title and visibility are ignored.
  if (window_) return true;
  if (active_) {
    Log::Error("Display: another display is already open");
    return false;
  }
  if (width <= 0 || height <= 0) {
    Log::Warning("Display: window size {}x{} is not valid; using 540x960", width, height);
    width = 540;
    height = 960;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Log::Error("Display: SDL video could not start: {}", SDL_GetError());
      return false;
    }
    // Remembers that video was started here, so that Close, or a failed Open, does not shut it
    // down for someone else who started it.
    ownsVideo_ = true;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  // LEAPLING_GL=desktop skips ES, to try the fallback path on machines that have both.
  const char* want = SDL_getenv("LEAPLING_GL");
  bool desktopOnly = want && std::string_view(want) == "desktop";
  // r is a copy, so filling in the sample count leaves the -1 in the table for the next Open.
  for (ContextRequest r : kRequests) {
    if (desktopOnly && r.profile == SDL_GL_CONTEXT_PROFILE_ES) continue;
    if (r.samples < 0) {
      // With samples_ at 4 the order is ES 4x, ES plain, core 4x, core plain; at 0 just the two
      // plain requests remain.
      if (samples_ == 0) continue;  // the plain request follows
      r.samples = samples_;
    }
    SetAttributes(r);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) continue;
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      // The context must be current before glGetString below can return a version.
      SDL_GL_MakeCurrent(window_, context_);
      bool es = r.profile == SDL_GL_CONTEXT_PROFILE_ES;
      gl::SetCurrent(true, es);
      Log::Info("Display: {} {}x{} ({}), {}x MSAA", es ? "OpenGL ES" : "OpenGL core", width, height,
                reinterpret_cast<const char*>(glGetString(GL_VERSION)), r.samples);
      break;
    }
    // The window was made for this request's attributes, so the next request needs a new one.
    // Clearing window_ also lets the check after the loop see that no attempt succeeded.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_) {
    Log::Error("Display: no GL context could be made: {}", SDL_GetError());
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
    return false;
  }
  // Success from the set call is not enough: the interval is read back and must be nonzero before
  // vsync counts as on.
  vsync_ = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
  if (!vsync_) Log::Info("Display: vsync is not available: {}", SDL_GetError());
  // SDL falls back to drawing into memory when it finds no display; a player would see nothing.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string_view(driver) == "offscreen") {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && std::string_view(asked) == "offscreen")
      Log::Info("Display: drawing offscreen (SDL_VIDEODRIVER=offscreen); no window is shown");
    else
      Log::Warning("Display: no display found, so SDL draws offscreen and no window is shown; play with "
                   "'xvfb-run scripts/play' or run '--headless --autoplay'");
  }
  active_ = this;
  // Called for its effect on Screen. On a high-DPI display the pixels can outnumber the size asked
  // for: 540x960 at 2x scale gives 1080x1920.
  DrawableSize();
  return true;
}

int Display::RefreshRate() const {
  SDL_DisplayMode mode{};
  // 0 means the rate is unknown, which is also what SDL reports for a mode without one.
  if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void Display::Close() {
  if (!window_) return;
  gl::SetCurrent(false);
  // The context is released, then deleted, and only then does its window go; video stops last, as
  // the window depends on it.
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  vsync_ = false;
  if (active_ == this) active_ = nullptr;
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ownsVideo_ = false;
}

Vector2 Display::DrawableSize() {
  if (!window_) return {float(Screen::width()), float(Screen::height())};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // An empty size is returned to the caller but not stored, so Screen keeps its last usable size
  // while the window has no pixels.
  if (w > 0 && h > 0 && (w != Screen::width() || h != Screen::height())) Screen::SetSize(w, h);
  return {float(w), float(h)};
}

bool Display::IsMinimized() const {
  if (!window_) return true;
  Uint32 f = SDL_GetWindowFlags(window_);
  if (f & SDL_WINDOW_MINIMIZED) return true;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // A window can have nothing to draw into without the minimized flag being set, so an empty
  // drawable counts as well.
  return w <= 0 || h <= 0;
}

void Display::Present() {
  if (window_) SDL_GL_SwapWindow(window_);
}

// Reads the back buffer, so call it after drawing and before Present, since a swap leaves that
// buffer's contents undefined. Rows come bottom first, four bytes per pixel, and framebuffer 0
// stays bound afterwards.
bool Display::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!window_) return false;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  if (width <= 0 || height <= 0) return false;
  rgba.resize(size_t(width) * size_t(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // The window is opaque whatever alpha the drawing left behind.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

bool Display::SaveScreenshot(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) {
    Log::Error("Display: no frame to save as \"{}\"", path);
    return false;
  }
  // GL rows run bottom to top; the PNG's run top to bottom.
  size_t stride = size_t(w) * 4;
  std::vector<uint8_t> flipped(rgba.size());
  // With h = 3, output row 0 takes source row 2, row 1 stays in place and row 2 takes source row
  // 0.
  for (int y = 0; y < h; ++y)
    std::copy_n(rgba.begin() + ptrdiff_t(size_t(h - 1 - y) * stride), stride, flipped.begin() + ptrdiff_t(size_t(y) * stride));
  if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), int(stride))) {
    Log::Error("Display: could not write screenshot \"{}\"", path);
    return false;
  }
  Log::Info("Display: screenshot saved to \"{}\" ({}x{})", path, w, h);
  return true;
}

}  // namespace eng
