#pragma once
// RGBA8 pixels kept on the CPU, uploaded to a GL texture the first time a drawer asks for it while a GL
// context is current (headless runs never upload). Rows run bottom to top, as GL expects.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Texture {
 public:
  Texture(int width, int height, std::vector<uint8_t> rgba, bool linearFilter = true);
  // Pixels that `paint` makes (width × height RGBA8) the first time anyone asks for them or for an upload:
  // a picture painted in code costs nothing where nothing draws it (headless runs).
  Texture(int width, int height, std::function<std::vector<uint8_t>()> paint, bool linearFilter = true);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const {
    if (paint_) PaintNow();
    return pixels_;
  }
  // False while the pixels of a painted texture have not been asked for yet.
  bool painted() const { return !paint_; }
  // Replaces the pixels (size may change); the GL copy is refreshed on next use.
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);
  void SetRepeat(bool repeat);
  // GL texture name, uploading or refreshing first; 0 when there is no GL context.
  unsigned GlId();

  static std::shared_ptr<Texture> White();

  // The next smaller mip level of a w×h RGBA8 image (each side halved, rounded down, at least 1): every
  // texel the rounded box average of the 2×2 (or, along an odd or unit side, fewer) texels it covers.
  static void HalveInto(const uint8_t* rgba, int w, int h, std::vector<uint8_t>& out, int& outW, int& outH);

 private:
  void PaintNow() const;

  mutable int width_, height_;
  mutable std::vector<uint8_t> pixels_;
  mutable std::function<std::vector<uint8_t>()> paint_;
  bool linear_, repeat_ = false, dirty_ = true;
  unsigned id_ = 0;
};

}  // namespace eng
