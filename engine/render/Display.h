#pragma once
// The game window and its GL context: OpenGL ES 3.0 (desktop GL 3.3 core when ES is missing), vsync on,
// high-DPI aware. Works with SDL_VIDEODRIVER=offscreen (no X server) and in a real window.
// The application pumps SDL events; the display only answers questions about the window.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

struct SDL_Window;

namespace eng {

class Display {
 public:
  Display() = default;
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Opens the window (size in window units; the drawable may be larger on high-DPI screens).
  // False, with a log line, when SDL or GL cannot give a context.
  bool Open(int width = 540, int height = 960, const std::string& title = "Leapling", bool visible = true);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  // Drawable size in pixels; also keeps eng::Screen up to date.
  Vector2 DrawableSize();
  bool IsMinimized() const;
  // Swaps the buffers; the frame shown is the one just drawn.
  void Present();
  // Reads the back buffer (the frame drawn since the last Present), rows bottom to top, RGBA8.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  // Writes the frame drawn since the last Present as an upright PNG. Call before Present.
  bool SaveScreenshot(const std::string& path);

  // Multisampling asked of the next Open (0, 2, 4 or 8; other values give 0). A context without it is
  // accepted when the driver refuses.
  static void SetMsaaSamples(int samples);
  static int MsaaSamples() { return samples_; }

  // Whether swaps are meant to wait for the display (the driver accepted a swap interval of 1).
  bool Vsync() const { return vsync_; }
  // The display's refresh rate in Hz; 0 when SDL does not know it.
  int RefreshRate() const;

  SDL_Window* window() const { return window_; }
  // The open display, if any (the renderer draws into it).
  static Display* Active() { return active_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
  bool vsync_ = false;
  static inline Display* active_ = nullptr;
  static inline int samples_ = 0;
};

}  // namespace eng
