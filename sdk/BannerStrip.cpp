#include "sdk/BannerStrip.h"

#include <algorithm>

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
  canvas->SetScaleMode(eng::Canvas::ScaleMode::ConstantPixelSize);
  canvas->SetConstantScaleFactor(1);
  canvas->SetSortingOrder(kSortingOrder);
  eng::DontDestroyOnLoad(root);

  const bool top = position == BannerPosition::Top;
  const float w = float(size.width), h = float(size.height);
  eng::GameObject* strip = eng::GameObject::Create("Strip", &root->transform());
  strip->SetLayer(eng::layers::UI);
  strip->AddComponent<eng::RectTransform>()->Place({0.5f, top ? 1.0f : 0.0f}, {w, h}, {0, 0}, {0.5f, top ? 1.0f : 0.0f});
  auto* back = strip->AddComponent<eng::Image>();
  back->SetColor(Color::Hex(0xF4F1E8));
  back->SetRaycastTarget(true);  // a press on the banner is the banner's, not the game's

  // The text scales with the strip's height, within what stays readable.
  const int font = std::clamp(int(h * 0.34f), 14, 40);
  eng::GameObject* badge = eng::GameObject::Create("AdBadge", &strip->transform());
  badge->SetLayer(eng::layers::UI);
  badge->AddComponent<eng::RectTransform>()->Place({0, 0.5f}, {font * 1.7f, font * 1.2f}, {font * 1.3f, 0});
  auto* badgeImage = badge->AddComponent<eng::Image>();
  badgeImage->SetColor(Color::Hex(0xFFC93C));
  badgeImage->SetCornerRadius(font * 0.3f);
  badgeImage->SetRaycastTarget(false);
  eng::GameObject* badgeLabel = eng::GameObject::Create("Label", &badge->transform());
  badgeLabel->SetLayer(eng::layers::UI);
  badgeLabel->AddComponent<eng::RectTransform>()->Stretch();
  auto* badgeText = badgeLabel->AddComponent<eng::Text>();
  badgeText->SetText("Ad");
  badgeText->SetFontSize(int(font * 0.8f));
  badgeText->SetBold(true);
  badgeText->SetColor(Color::Hex(0x141826));
  badgeText->SetRaycastTarget(false);

  eng::GameObject* label = eng::GameObject::Create("Label", &strip->transform());
  label->SetLayer(eng::layers::UI);
  label->AddComponent<eng::RectTransform>()->Place({0.5f, 0.5f}, {w - font * 5.0f, h}, {font * 1.2f, 0});
  auto* text = label->AddComponent<eng::Text>();
  text->SetText("Garden Drop \u2013 grow your orchard, play free");
  text->SetFontSize(font);
  text->SetColor(Color::Hex(0x2F6B55));
  text->SetBold(true);
  text->SetWrap(true);
  text->SetRaycastTarget(false);

  auto* banner = root->AddComponent<BannerStrip>();
  banner->size_ = size;
  banner->position_ = position;
  return banner;
}

void BannerStrip::Remove() { eng::Destroy(gameObject()); }

}  // namespace sdk
