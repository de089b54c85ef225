#pragma once
// The gallery's pastel colours, in one place so the scene reads as one picture.
#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace gallery::palette {

inline constexpr eng::Color Floor = eng::Color::Hex(0xEEE8F4);
inline constexpr eng::Color Pink = eng::Color::Hex(0xF7A8B8);
inline constexpr eng::Color Sky = eng::Color::Hex(0x9AD0EC);
inline constexpr eng::Color Mint = eng::Color::Hex(0xB5E8B0);
inline constexpr eng::Color Peach = eng::Color::Hex(0xFFD59E);
inline constexpr eng::Color Lavender = eng::Color::Hex(0xC8B6FF);
inline constexpr eng::Color Butter = eng::Color::Hex(0xFFF1A8);
inline constexpr eng::Color Coral = eng::Color::Hex(0xFFADAD);
inline constexpr eng::Color Skin = eng::Color::Hex(0xFFE0C2);
inline constexpr eng::Color Periwinkle = eng::Color::Hex(0xA0B8FF);
inline constexpr eng::Color Ink = eng::Color::Hex(0x3D3A4B);
inline constexpr eng::Color Paper = eng::Color::Hex(0xFFFFFF, 0.82f);

// A lit material of one colour.
inline std::shared_ptr<eng::Material> Lit(eng::Color c, float gloss = 0.3f) {
  auto m = std::make_shared<eng::Material>();
  m->color = c;
  m->glossiness = gloss;
  return m;
}

}  // namespace gallery::palette
