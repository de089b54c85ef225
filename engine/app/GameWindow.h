#pragma once
// Where the game window sits on the desktop: at its default size the portrait window is scaled down
// until it fits the display's usable area (the screen less panels and docks, with room for the title
// bar); the size, position and fullscreen state the player left it in come back at the next start
// (kept in Settings); F11 switches fullscreen.
//
// SDL's offscreen driver has no screen of its own, so there windows keep exactly the size asked for and
// nothing is remembered (screenshots stay repeatable).
#include <optional>

#include "engine/math/Math.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

class GameWindow {
 public:
  struct Area {
    int x = 0, y = 0, w = 0, h = 0;
  };
  // Room kept above the window for its title bar when fitting to an area, in window units.
  static constexpr int kTitleBar = 40;

  // The largest size of the reference aspect (refW × refH at most) that fits the area.
  static void FitSize(int refW, int refH, const Area& usable, int& w, int& h);
  // A saved size and position made safe for this desktop: the size shrunk to fit the usable area, the
  // position dropped (centred) unless the window's title bar lands on one of the areas.
  static void FitSaved(int& w, int& h, std::optional<int>& x, std::optional<int>& y, const Area* areas, int count);

  // Before the window is shown: its size (the command line's when `sizeGiven`), place and fullscreen.
  static void Place(SDL_Window* window, bool sizeGiven);
  // F11 and the window's own moves.
  static void HandleEvent(const SDL_Event& e, SDL_Window* window);
  // At exit: keeps the windowed size and position in the settings (not when the size came from the
  // command line) and stops following the fullscreen setting.
  static void Remember(SDL_Window* window, bool sizeGiven);
};

}  // namespace eng
