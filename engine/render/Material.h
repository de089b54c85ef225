#pragma once
// What a surface looks like. Colours are as written in content (sRGB); the renderer lights in linear space.
#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace eng {

class Material {
 public:
  Color color = Color::White();
  std::shared_ptr<Texture> mainTexture;  // null: plain colour
  Vector2 mainTextureOffset{0, 0};
  Vector2 mainTextureScale{1, 1};
  bool unlit = false;              // colour × texture, no light or shadow (fog still applies)
  Color emission = Color::Black();  // added after lighting
  float glossiness = 0.25f;        // 0: matte; the highlight stays soft at any value

  // Drawn in the blended pass when the colour is not opaque.
  bool IsTransparent() const { return color.a < 0.999f; }
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
  // Shared default (white, lit) used by renderers that were given none.
  static std::shared_ptr<Material> Default();
};

}  // namespace eng
