#pragma once
// Text rasterising with SDL2_ttf and the DejaVu fonts. Fonts are opened on first use per (weight,
// pixel size) and kept until Shutdown. A font that cannot be opened is logged once and its text draws
// nothing. Pixels come out white with coverage in alpha, so colour is applied when drawing.
#include <cstdint>
#include <string>
#include <vector>

struct _TTF_Font;

namespace eng {

class Font {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Largest pixel size rasterised; bigger requests are drawn at this size and stretched.
  static constexpr int kMaxPixelSize = 256;

  static void SetPaths(std::string regular, std::string bold);
  // hAlign: 0 left, 1 centre, 2 right (alignment of the lines within the block).
  // wrapWidth in pixels, 0 for no wrapping (lines still break at '\n').
  // Fills rgba (rows bottom to top) and its size; false (and empty output) when nothing was drawn.
  static bool Render(const std::string& text, bool bold, int pixelSize, int wrapWidth, int hAlign, int& width,
                     int& height, std::vector<uint8_t>& rgba);
  // Closes every open font (and the library).
  static void Shutdown();

 private:
  static _TTF_Font* Get(bool bold, int pixelSize);
};

}  // namespace eng
