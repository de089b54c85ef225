#pragma once
// Pieces of the start menu that are built apart from the menu's own layout.
#include "engine/math/Math.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace content {
// The skin shop panel under canvas, built inactive; it closes itself (its close button and back).
eng::GameObject* BuildSkinShopPanel(eng::Transform* canvas);
// The dance shop panel under canvas, built inactive; it closes itself (its close button and back).
eng::GameObject* BuildDanceShopPanel(eng::Transform* canvas);
// The menu's 3D character: the worn skin performing the chosen dance on a small stage at parent's origin,
// facing parent's +Z, with the lineup of owned skins 1.9 m behind it and the menu's music (the chosen
// dance's). A camera about 5.6 m out along +Z and 2 m up, looking back, frames them all (see "ShopPreview").
void BuildMenuCharacter(eng::Transform* parent);
// A cross-promotion rectangle under parent (anchor, size in reference pixels, position).
eng::GameObject* BuildPromoRect(eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 size, eng::Vector2 pos);
}  // namespace content
