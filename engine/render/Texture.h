#pragma once
// RGBA8 pixels kept on the CPU, uploaded to a GL texture the first time a drawer asks for it while a GL
// context is current (headless runs never upload). Rows run bottom to top, as GL expects.
//
// A texture given a maker instead of pixels keeps none: they are made when first uploaded (or asked for)
// and let go after the upload, and made again for a new context. Pictures drawn in code use it.
//
// A texture made by GlOnly keeps no pixels at all: each upload (the first, after a Resize, under a new
// context) gives it cleared storage without mip levels and calls its painter, which puts the content back
// with Update. A Resize keeps what the texture showed (the driver copies it over), so its painter then
// adds only what has not gone in yet. The UI atlas's pages are such textures.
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
  void SetRepeat(bool repeat);
  // GL texture name, uploading or refreshing first; 0 when there is no GL context.
  unsigned GlId();

  static std::shared_ptr<Texture> White();

  // `paint` is called with the texture bound and writes with Update what it holds: all of it on cleared
  // storage, or with `kept` true only what is not in it yet (a resize kept the rest).
  using Painter = std::function<void(Texture&, bool kept)>;
  static std::shared_ptr<Texture> GlOnly(int width, int height, Painter paint);
  // A GlOnly texture's new size, applied at the next upload, which keeps what it showed.
  void Resize(int width, int height);
  // Writes a block into a GlOnly texture's GL copy now, and true; false (nothing written) while it has no
  // current GL copy, which its next upload paints whole.
  bool Update(int x, int y, int w, int h, const uint8_t* rgba);

  // The next smaller mip level of a w×h RGBA8 image (each side halved, rounded down, at least 1): every
  // texel the rounded box average of the 2×2 (or, along an odd or unit side, fewer) texels it covers.
  static void HalveInto(const uint8_t* rgba, int w, int h, std::vector<uint8_t>& out, int& outW, int& outH);

 private:
  int width_, height_;
  mutable std::vector<uint8_t> pixels_;
  std::function<std::vector<uint8_t>()> make_;
  Painter paint_;  // GlOnly
  int glWidth_ = 0, glHeight_ = 0;  // size of a GlOnly texture's GL storage
  bool linear_, repeat_ = false, dirty_ = true;
  unsigned id_ = 0;
};

}  // namespace eng
