#pragma once
// "ShopPreview": a scene for trying the shops and the menu's character on their own (no other scene loads it).
namespace content {
inline constexpr int kShopPreviewIndex = 20;
void BuildShopPreview();
}  // namespace content
