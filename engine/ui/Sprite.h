#pragma once
// A region of a texture, made in code. An empty rect means the whole texture. Rect in texture pixels,
// lower-left origin (texture rows run bottom to top).
#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace eng {

struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect{0, 0, 0, 0};

  Sprite() = default;
  explicit Sprite(std::shared_ptr<Texture> tex, Rect r = {0, 0, 0, 0}) : texture(std::move(tex)), rect(r) {}

  bool valid() const { return texture != nullptr; }
  Rect PixelRect() const {
    if (!texture) return {0, 0, 0, 0};
    if (rect.width <= 0 || rect.height <= 0) return {0, 0, float(texture->width()), float(texture->height())};
    return rect;
  }
  float aspect() const {
    Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1;
  }
  // Texture coordinates (0..1) of the region: x, y of the lower-left corner, width and height.
  Rect UvRect() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0, 0, 1, 1};
    Rect r = PixelRect();
    float w = float(texture->width()), h = float(texture->height());
    return {r.x / w, r.y / h, r.width / w, r.height / h};
  }
  bool operator==(const Sprite& o) const {
    return texture == o.texture && rect.x == o.rect.x && rect.y == o.rect.y && rect.width == o.rect.width &&
           rect.height == o.rect.height;
  }
};

}  // namespace eng
