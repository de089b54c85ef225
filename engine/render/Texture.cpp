#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace eng {
namespace {

// The context generation each uploaded texture belongs to; a texture whose generation is not the current
// one holds a name of a destroyed context and uploads afresh. Kept here so the public header stays small.
std::unordered_map<const Texture*, unsigned>& UploadGeneration() {
  // Never destroyed: textures held in statics may die after any other static.
  static auto* m = new std::unordered_map<const Texture*, unsigned>();
  return *m;
}

// Bad sizes or pixel counts become one opaque white pixel, which draws as "no texture".
void Sanitize(int& w, int& h, std::vector<uint8_t>& rgba) {
  if (w > 0 && h > 0 && rgba.size() == size_t(w) * size_t(h) * 4) return;
  Log::Warning("Texture: {}x{} with {} bytes of pixels is not a valid RGBA image; using 1x1 white", w, h,
               rgba.size());
  w = h = 1;
  rgba.assign(4, 255);
}

// Reused between uploads so that a text changing every frame allocates nothing once it has grown.
std::vector<uint8_t>& MipScratch(int which) {
  static std::vector<uint8_t> scratch[2];
  return scratch[which];
}

// Zeros a GlOnly texture is cleared with, a band of rows at a time, so clearing a big page needs no
// page-sized buffer.
constexpr size_t kClearBandBytes = 64 * 1024;

// The w×h lower-left corner of texture `from` copied by the driver into texture `to` (which is left
// bound); false if the driver cannot read `from`. Uses the read framebuffer binding and restores it.
bool CopyCorner(GLuint from, GLuint to, int w, int h) {
  GLint read = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
  const bool ok = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindTexture(GL_TEXTURE_2D, to);
  if (ok) glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
  glDeleteFramebuffers(1, &fbo);
  return ok;
}

}  // namespace

void Texture::HalveInto(const uint8_t* rgba, int w, int h, std::vector<uint8_t>& out, int& outW, int& outH) {
  outW = std::max(1, w / 2);
  outH = std::max(1, h / 2);
  out.resize(size_t(outW) * size_t(outH) * 4);
  const int stepX = w > 1 ? 2 : 1, stepY = h > 1 ? 2 : 1;
  for (int y = 0; y < outH; ++y) {
    const uint8_t* row0 = rgba + size_t(y * stepY) * size_t(w) * 4;
    const uint8_t* row1 = rgba + size_t(y * stepY + stepY - 1) * size_t(w) * 4;
    uint8_t* dst = out.data() + size_t(y) * size_t(outW) * 4;
    for (int x = 0; x < outW; ++x) {
      const size_t a = size_t(x * stepX) * 4, b = size_t(x * stepX + stepX - 1) * 4;
      for (int c = 0; c < 4; ++c) dst[size_t(x) * 4 + size_t(c)] = uint8_t((row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c] + 2) / 4);
    }
  }
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, bool linearFilter)
    : width_(width), height_(height), pixels_(std::move(rgba)), linear_(linearFilter) {
  Sanitize(width_, height_, pixels_);
}

Texture::Texture(int width, int height, std::function<std::vector<uint8_t>()> make, bool linearFilter)
    : width_(width), height_(height), make_(std::move(make)), linear_(linearFilter) {
  if (!make_ || width_ <= 0 || height_ <= 0) {
    make_ = nullptr;
    Sanitize(width_, height_, pixels_);
  }
}

const std::vector<uint8_t>& Texture::pixels() const {
  if (pixels_.empty() && make_) {
    pixels_ = make_();
    int w = width_, h = height_;
    Sanitize(w, h, pixels_);
    // A maker that gives another size is a mistake of its caller: the texture stays as it was made first.
    if (w != width_ || h != height_) pixels_.assign(size_t(width_) * size_t(height_) * 4, 255);
  }
  return pixels_;
}

Texture::~Texture() {
  auto& gens = UploadGeneration();
  auto it = gens.find(this);
  if (it != gens.end()) {
    if (id_ && it->second == gl::Generation() && gl::Current()) glDeleteTextures(1, &id_);
    gens.erase(it);
  }
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  Sanitize(width, height, rgba);
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  make_ = nullptr;
  paint_ = nullptr;
  dirty_ = true;
}

void Texture::SetRepeat(bool repeat) {
  if (repeat != repeat_) {
    repeat_ = repeat;
    dirty_ = true;
  }
}

unsigned Texture::GlId() {
  if (!gl::Current()) return 0;
  auto& gens = UploadGeneration();
  if (id_) {
    auto it = gens.find(this);
    if (it == gens.end() || it->second != gl::Generation()) {
      id_ = 0;  // made under a context that no longer exists
      dirty_ = true;
    }
  }
  if (!dirty_) return id_;
  bool fresh = id_ == 0;
  if (fresh) {
    glGenTextures(1, &id_);
    gens[this] = gl::Generation();
  }
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (paint_) {
    // A resized texture keeps what it showed: set aside in a texture of the old size and copied back, so
    // nothing has to be painted again (a page growing in mid-play would otherwise rasterise every glyph).
    GLuint aside = 0;
    const int oldW = glWidth_, oldH = glHeight_;
    if (!fresh && oldW > 0 && oldH > 0 && oldW <= width_ && oldH <= height_) {
      glGenTextures(1, &aside);
      glBindTexture(GL_TEXTURE_2D, aside);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, oldW, oldH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      if (!CopyCorner(id_, aside, oldW, oldH)) {
        glDeleteTextures(1, &aside);
        aside = 0;
      }
      glBindTexture(GL_TEXTURE_2D, id_);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One level, sampled with the mipmapped textures' filter: the software driver builds a pixel shader
    // for each filter it meets (this measured about 1 MiB less than plain linear); with no level but the
    // first, the picture is that of plain linear filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear_ ? GL_LINEAR : GL_NEAREST);
    // New storage holds whatever the driver had there.
    static const std::vector<uint8_t> zeros(kClearBandBytes, 0);
    const int band = std::max(1, int(kClearBandBytes / (size_t(width_) * 4)));
    for (int y = 0; y < height_; y += band)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width_, std::min(band, height_ - y), GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
    bool kept = false;
    if (aside) {
      kept = CopyCorner(aside, id_, oldW, oldH);
      glDeleteTextures(1, &aside);
    }
    glWidth_ = width_;
    glHeight_ = height_;
    dirty_ = false;
    paint_(*this, kept);
    return id_;
  }
  pixels();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  GLint wrap = repeat_ ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (linear_) {
    // The mip chain is made here rather than by glGenerateMipmap: a software driver draws every level
    // with a shader it compiles at the first upload, which cost the first frame a tenth of a second.
    const uint8_t* level = pixels_.data();
    int w = width_, h = height_;
    for (int i = 1; w > 1 || h > 1; ++i) {
      std::vector<uint8_t>& next = MipScratch(i & 1);
      int nw = 0, nh = 0;
      HalveInto(level, w, h, next, nw, nh);
      glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
      level = next.data();
      w = nw;
      h = nh;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  dirty_ = false;
  if (make_) std::vector<uint8_t>().swap(pixels_);  // the GL copy is the one drawn from now on
  return id_;
}

std::shared_ptr<Texture> Texture::GlOnly(int width, int height, Painter paint) {
  auto t = std::make_shared<Texture>(1, 1, std::vector<uint8_t>(4, 255), true);
  if (width > 0 && height > 0 && paint) {
    t->pixels_.clear();
    t->width_ = width;
    t->height_ = height;
    t->paint_ = std::move(paint);
  } else {
    Log::Warning("Texture: a GL-only texture of {}x{} without a painter; using 1x1 white", width, height);
  }
  return t;
}

void Texture::Resize(int width, int height) {
  if (!paint_ || width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
  width_ = width;
  height_ = height;
  dirty_ = true;
}

bool Texture::Update(int x, int y, int w, int h, const uint8_t* rgba) {
  if (!paint_ || !id_ || dirty_ || !rgba || !gl::Current()) return false;
  auto it = UploadGeneration().find(this);
  if (it == UploadGeneration().end() || it->second != gl::Generation()) return false;  // its context is gone
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) {
    Log::Warning("Texture: a {}x{} block at {},{} is outside the {}x{} texture; not written", w, h, x, y, width_, height_);
    return true;  // nothing a repaint would do better
  }
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return true;
}

std::shared_ptr<Texture> Texture::White() {
  static std::shared_ptr<Texture> white = std::make_shared<Texture>(1, 1, std::vector<uint8_t>(4, 255), false);
  return white;
}

}  // namespace eng
