#pragma once
// RGBA8 pixels kept on the CPU, uploaded to a GL texture the first time a drawer asks for it while a GL
// context is current (headless runs never upload). Rows run bottom to top, as GL expects.
//
// A texture given a maker instead of pixels keeps none: they are made when first uploaded (or asked for)
// and let go after the upload, and made again for a new context. Pictures drawn in code use it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Texture {
 public:
  Texture(int width, int height, std::vector<uint8_t> rgba, bool linearFilter = true);
  // `make` gives the width×height RGBA8 pixels, the same each time it is called.
  Texture(int width, int height, std::function<std::vector<uint8_t>()> make, bool linearFilter = true);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Made again if they were let go after the upload.
  const std::vector<uint8_t>& pixels() const;
  // False while a texture with a maker holds no pixels on the CPU.
  bool holdsPixels() const { return !pixels_.empty(); }
  // Replaces the pixels (size may change) and forgets any maker; the GL copy is refreshed on next use.
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);
  // The pixels to change in place (an atlas packing more into itself); the GL copy is refreshed on next use.
  std::vector<uint8_t>& EditPixels() {
    dirty_ = true;
    return pixels_;
  }
  void SetRepeat(bool repeat);
  // GL texture name, uploading or refreshing first; 0 when there is no GL context.
  unsigned GlId();

  static std::shared_ptr<Texture> White();

  // The next smaller mip level of a w×h RGBA8 image (each side halved, rounded down, at least 1): every
  // texel the rounded box average of the 2×2 (or, along an odd or unit side, fewer) texels it covers.
  static void HalveInto(const uint8_t* rgba, int w, int h, std::vector<uint8_t>& out, int& outW, int& outH);

 private:
  int width_, height_;
  mutable std::vector<uint8_t> pixels_;
  std::function<std::vector<uint8_t>()> make_;
  bool linear_, repeat_ = false, dirty_ = true;
  unsigned id_ = 0;
};

}  // namespace eng
