#pragma once
// A game in the background stands still: when its window is minimised, hidden or loses the keyboard
// focus, game time stops (the world runs frames of zero time: no charge grows, no flight lands, no
// delayed call falls due), every sound holds where it is, and a "Paused" card is drawn over the game
// while the window is still shown. All goes on when the window comes back. Only window events pause, so
// a window that never had the focus (an offscreen screenshot run) and headless runs never do.
union SDL_Event;

namespace eng {

class FocusPause {
 public:
  // Reads focus, minimise and show events of the game window.
  static void HandleEvent(const SDL_Event& e);
  static bool Paused();
  static bool Minimised();
  // The frame time to give the world: 0 while paused.
  static float FrameTime(float dt) { return Paused() ? 0.0f : dt; }
  // Forgets the state and the card (tests, and the app at exit).
  static void Reset();
};

}  // namespace eng
