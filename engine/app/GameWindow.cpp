/*
 * Gives the game window its size and place at start, keeps its fullscreen state equal to the
 * setting, and stores the windowed geometry at exit. Place comes first and registers a Settings
 * listener; F11 in HandleEvent changes the setting, and that listener then switches the window;
 * Remember removes the listener and saves. The listener id and the windowed geometry are shared
 * file-level variables, so this serves one window at a time. The listener holds the raw window
 * pointer, so Remember has to run before the window is destroyed.
 */
#include "engine/app/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace eng {
namespace {
int fullscreenListener = 0;

bool RealScreen() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d && std::string_view(d) != "offscreen" && std::string_view(d) != "dummy";
}

// Displays that report no usable bounds are left out, so the list can be empty; Place then leaves
// size and position alone.
std::vector<GameWindow::Area> UsableAreas() {
  std::vector<GameWindow::Area> out;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
  }
  return out;
}

bool Fullscreen(SDL_Window* w) {
  return (SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

// The windowed place, kept while fullscreen: leaving fullscreen puts the window back there explicitly, as
// not every window manager (or none) restores it, and the size saved at exit is the windowed one.
struct Windowed {
  bool known = false;
  int x = 0, y = 0, w = 0, h = 0;
} windowed;

void SetFullscreen(SDL_Window* w, bool on) {
  // Recorded only on the way in from windowed: a second "on" would store the fullscreen size as
  // the one to return to.
  if (on && !Fullscreen(w)) {
    SDL_GetWindowPosition(w, &windowed.x, &windowed.y);
    SDL_GetWindowSize(w, &windowed.w, &windowed.h);
    windowed.known = windowed.w > 0 && windowed.h > 0;
  }
  if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("cannot switch fullscreen {}: {}", on ? "on" : "off", SDL_GetError());
    return;
  }
  if (!on && windowed.known) {
    SDL_SetWindowSize(w, windowed.w, windowed.h);
    SDL_SetWindowPosition(w, windowed.x, windowed.y);
  }
}
}  // namespace

void GameWindow::FitSize(int refW, int refH, const Area& usable, int& w, int& h) {
  w = refW;
  h = refH;
  if (usable.w <= 0 || usable.h <= kTitleBar || refW <= 0 || refH <= 0) return;
  // The tightest of three limits wins, and 1.0 stops enlarging. A 540x960 window on a 1280x760
  // area has 720 left under the title bar: min(1, 2.37, 0.75) gives 405x720.
  const double scale = std::min({1.0, double(usable.w) / refW, double(usable.h - kTitleBar) / refH});
  w = std::max(64, int(std::floor(refW * scale)));
  h = std::max(64, int(std::floor(refH * scale)));
}

void GameWindow::FitSaved(int& w, int& h, std::optional<int>& x, std::optional<int>& y, const Area* areas, int count) {
  if (count <= 0) return;
  // The largest area bounds the size.
  const Area* big = std::max_element(areas, areas + count, [](const Area& a, const Area& b) { return a.w * a.h < b.w * b.h; });
  // Each side is cut on its own, so the aspect may change: 2000x1500 on a 1920x1040 area becomes
  // 1920x1000. The inner max keeps the upper bound from falling below 64, which std::clamp does
  // not allow.
  w = std::clamp(w, 64, std::max(64, big->w));
  h = std::clamp(h, 64, std::max(64, big->h - kTitleBar));
  if (!x || !y) return;
  // The title bar (the top strip of the window) must be reachable on some display.
  for (int i = 0; i < count; ++i) {
    const Area& a = areas[i];
    // More than 32 units must overlap sideways. With a 540 wide window and an area starting at x =
    // 0, x = -507 leaves 33 and passes, while -508 leaves 32 and fails.
    const bool across = *x + w > a.x + 32 && *x < a.x + a.w - 32;
    const bool down = *y >= a.y && *y < a.y + a.h - 32;
    if (across && down) return;
  }
  x.reset();
  y.reset();
}

void GameWindow::Place(SDL_Window* window, bool sizeGiven) {
  if (!window || !RealScreen()) return;
  const SettingsValues& s = Settings::Values();
  std::vector<Area> areas = UsableAreas();
  if (!sizeGiven && !areas.empty()) {
    int w = 0, h = 0;
    std::optional<int> x, y;
    if (s.windowWidth > 0 && s.windowHeight > 0) {
      w = s.windowWidth, h = s.windowHeight, x = s.windowX, y = s.windowY;
      FitSaved(w, h, x, y, areas.data(), int(areas.size()));
    } else {
      int cw = 0, ch = 0;
      SDL_GetWindowSize(window, &cw, &ch);
      // SDL answers a negative index on failure, which becomes the first display; the min below
      // keeps the index inside a list that may be shorter than SDL's.
      int display = std::max(0, SDL_GetWindowDisplayIndex(window));
      FitSize(cw, ch, areas[size_t(std::min<int>(display, int(areas.size()) - 1))], w, h);
    }
    SDL_SetWindowSize(window, w, h);
    if (x && y)
      SDL_SetWindowPosition(window, *x, *y);
    else
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    Log::Info("window {}x{}{}", w, h, x ? " where it was left" : ", centred");
  }
  // Comes after the windowed size and position are set, so SetFullscreen records those as the
  // place to return to.
  if (s.fullscreen) SetFullscreen(window, true);
  // The settings drive fullscreen, whoever changes them (F11 or a toggle on a panel).
  fullscreenListener = Settings::AddListener([window](const SettingsValues& v) {
    // Listeners hear about every settings change, so the comparison skips those that leave
    // fullscreen as it is.
    if (Fullscreen(window) != v.fullscreen) SetFullscreen(window, v.fullscreen);
  });
}

void GameWindow::HandleEvent(const SDL_Event& e, SDL_Window* window) {
  if (!window) return;
  if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
    const bool on = !Fullscreen(window);
    // Listeners run inside this call, so with a listener registered the window has normally
    // switched by the next line.
    Settings::SetFullscreen(on);
    if (Fullscreen(window) != on) SetFullscreen(window, on);  // no screen of its own: nobody listens
  }
}

void GameWindow::Remember(SDL_Window* window, bool sizeGiven) {
  // Listener ids start at 1, so 0 can mean that none is registered.
  if (fullscreenListener) Settings::RemoveListener(fullscreenListener);
  fullscreenListener = 0;
  if (!window || !RealScreen() || sizeGiven) return;
  // These states do not show the windowed geometry, so the values already in the settings stay.
  if (Fullscreen(window) || (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) return;
  int w = 0, h = 0, x = 0, y = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GetWindowPosition(window, &x, &y);
  if (w > 0 && h > 0) Settings::SetWindow(w, h, x, y);
}

}  // namespace eng
