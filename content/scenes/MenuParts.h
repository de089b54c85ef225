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
// The menu's 3D character: the worn skin performing the chosen dance, and the lineup of owned skins,
// placed in front of the menu's camera under parent.
void BuildMenuCharacter(eng::Transform* parent);
// A cross-promotion rectangle under parent (anchor, size in reference pixels, position).
eng::GameObject* BuildPromoRect(eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 size, eng::Vector2 pos);
}  // namespace content
