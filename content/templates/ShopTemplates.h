#pragma once
// The shops' entry templates, "Player/Skin" and "Player/Dance".
#include "engine/math/Math.h"

namespace content {
// The size of an entry card, in reference pixels.
inline constexpr eng::Vector2 kShopEntrySize{220, 290};
void RegisterShopTemplates();
}  // namespace content
