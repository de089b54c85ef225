#pragma once
// Pictures painted in code, pixel by pixel.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace content {

// The RGBA8 pixels of an n×n picture: shade(u, v) gives the colour at centre-relative coordinates in -1..1,
// y up (rows run bottom to top, as textures expect); channels are clamped to 0..1.
template <class F>
std::vector<uint8_t> PaintPixels(int n, const F& shade) {
  std::vector<uint8_t> px(size_t(n) * size_t(n) * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
      const eng::Color c = shade(u, v);
      uint8_t* p = &px[(size_t(y) * size_t(n) + size_t(x)) * 4];
      p[0] = uint8_t(std::lround(eng::Clamp01(c.r) * 255));
      p[1] = uint8_t(std::lround(eng::Clamp01(c.g) * 255));
      p[2] = uint8_t(std::lround(eng::Clamp01(c.b) * 255));
      p[3] = uint8_t(std::lround(eng::Clamp01(c.a) * 255));
    }
  return px;
}

}  // namespace content
