#pragma once
// Small builders that content code uses to put scenes and templates together.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace eng {
class Image;
class RectTransform;
class Slider;
}  // namespace eng

namespace content {

// A child object showing a mesh in a colour, at a local position.
eng::GameObject* MeshPart(const std::string& name, eng::Transform* parent, std::shared_ptr<eng::Mesh> mesh,
                          eng::Color colour, eng::Vector3 localPos = {0, 0, 0}, float gloss = 0.25f);

// A UI element under parent (on the "UI" layer) placed by anchor, size and position.
eng::RectTransform* UiElement(const std::string& name, eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 size,
                              eng::Vector2 pos, eng::Vector2 pivot = {0.5f, 0.5f});
eng::Image* UiImage(const std::string& name, eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 size,
                    eng::Vector2 pos, eng::Color colour, float cornerRadius = 0);
eng::Text* UiText(const std::string& name, eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 size,
                  eng::Vector2 pos, const std::string& text, int fontSize, eng::Color colour,
                  eng::TextAnchor align = eng::TextAnchor::MiddleCenter);

// A bar that only shows a value from 0 to 100 (it takes no presses): a rounded track and its fill.
eng::Slider* UiProgressBar(const std::string& name, eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 size,
                           eng::Vector2 pos, eng::Color back, eng::Color fill);

// Sprites drawn in code (cached): a gold coin, a steel nut, a red oil drum.
const eng::Sprite& CoinSprite();
const eng::Sprite& NutSprite();
const eng::Sprite& OilDrumSprite();

}  // namespace content
