/*
 * Builds a banner as its own canvas holding one strip at the window's top or bottom edge, with a
 * badge, icon, two lines of text and a button shape drawn on it. Create makes the whole tree and
 * attaches the component last, to the root, so that Remove destroys everything together.
 */
#include "sdk/BannerStrip.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace sdk {
namespace {
// Over the game's screens, under a full-screen ad.
constexpr int kSortingOrder = 800;
}

BannerStrip* BannerStrip::Create(const std::string& unitId, AdSize size, BannerPosition position) {
  using eng::Color;
  eng::GameObject* root = eng::GameObject::Create("Banner " + unitId);
  root->SetLayer(eng::layers::UI);
  auto* canvas = root->AddComponent<eng::Canvas>();
  // With a constant scale of 1, a canvas unit is one window pixel, which is how the requested size
  // is meant.
  canvas->SetScaleMode(eng::Canvas::ScaleMode::ConstantPixelSize);
  canvas->SetConstantScaleFactor(1);
  canvas->SetSortingOrder(kSortingOrder);
  eng::DontDestroyOnLoad(root);

  const bool top = position == BannerPosition::Top;
  const float w = float(size.width), h = float(size.height);
  eng::GameObject* strip = eng::GameObject::Create("Strip", &root->transform());
  strip->SetLayer(eng::layers::UI);
  // Anchor and pivot are the same point, so the strip sits flush against its edge without an
  // offset.
  strip->AddComponent<eng::RectTransform>()->Place({0.5f, top ? 1.0f : 0.0f}, {w, h}, {0, 0}, {0.5f, top ? 1.0f : 0.0f});
  auto* back = strip->AddComponent<eng::Image>();
  back->SetColor(Color::Hex(0xF4F1E8));
  back->SetRaycastTarget(true);  // a press on the banner is the banner's, not the game's

  // Everything scales with the strip's height, within what stays readable: badge, name and line, button.
  const float f = std::clamp(h * 0.26f, 14.0f, 30.0f);
  auto box = [](const char* name, eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 boxSize, eng::Vector2 pos,
                Color colour, float radius) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    go->SetLayer(eng::layers::UI);
    go->AddComponent<eng::RectTransform>()->Place(anchor, boxSize, pos);
    auto* img = go->AddComponent<eng::Image>();
    img->SetColor(colour);
    img->SetCornerRadius(radius);
    img->SetRaycastTarget(false);
    return go;
  };
  auto label = [](const char* name, eng::Transform* parent, eng::Vector2 anchor, eng::Vector2 boxSize, eng::Vector2 pos,
                  const char* words, float fontSize, Color colour, bool bold, eng::TextAnchor align) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    go->SetLayer(eng::layers::UI);
    go->AddComponent<eng::RectTransform>()->Place(anchor, boxSize, pos);
    auto* text = go->AddComponent<eng::Text>();
    text->SetText(words);
    text->SetFontSize(int(fontSize));
    text->SetColor(colour);
    text->SetBold(bold);
    text->SetAlignment(align);
    text->SetRaycastTarget(false);
  };
  const Color ink = Color::Hex(0x141826);
  eng::Transform* st = &strip->transform();
  eng::GameObject* badge = box("AdBadge", st, {0, 0.5f}, {f * 1.5f, f * 1.1f}, {f * 1.2f, 0}, Color::Hex(0xFFC93C), f * 0.25f);
  label("Label", &badge->transform(), {0.5f, 0.5f}, {f * 1.5f, f * 1.1f}, {0, 0}, "Ad", f * 0.7f, ink, true,
        eng::TextAnchor::MiddleCenter);
  box("Icon", st, {0, 0.5f}, {f * 1.8f, f * 1.8f}, {f * 3.3f, 0}, Color::Hex(0x2FA37F), f * 0.45f);
  // The text takes what is left between the icon, which ends at 4.2 f, and the button, which
  // starts 4.8 f from the right edge. For a 320 by 50 strip f is 14, so the text starts at 64.4
  // and is 180 wide.
  const float textLeft = f * 4.6f, textWidth = w - f * 4.6f - f * 5.4f;
  // Positions are those of the middle of a box, hence half the width is added to the left edge.
  label("Title", st, {0, 0.5f}, {textWidth, f * 1.3f}, {textLeft + textWidth / 2, f * 0.5f}, "Garden Drop", f, ink, true,
        eng::TextAnchor::MiddleLeft);
  label("Line", st, {0, 0.5f}, {textWidth, f}, {textLeft + textWidth / 2, -f * 0.6f}, "Grow your orchard",
        f * 0.68f, Color::Hex(0x2F6B55), false, eng::TextAnchor::MiddleLeft);
  eng::GameObject* play = box("Play", st, {1, 0.5f}, {f * 4.2f, f * 1.6f}, {-f * 2.7f, 0}, Color::Hex(0x2FA37F), f * 0.8f);
  label("Label", &play->transform(), {0.5f, 0.5f}, {f * 4.2f, f * 1.6f}, {0, 0}, "PLAY", f * 0.8f, Color::White(), true,
        eng::TextAnchor::MiddleCenter);

  auto* banner = root->AddComponent<BannerStrip>();
  banner->size_ = size;
  banner->position_ = position;
  return banner;
}

void BannerStrip::Remove() { eng::Destroy(gameObject()); }

}  // namespace sdk
