/*
 * Shows one short message at a time on a card that is built on first use and then reused. Show
 * sets the text, turns the card on and starts a countdown; Update runs it down each frame and
 * turns the card off at the end. All calls share that one toast, so a second Show overwrites the
 * text and restarts the time.
 */
#include "sdk/Toast.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace sdk {
namespace {
// Empty until the first Show; whenever Get gives null, Show builds the whole object again.
eng::Handle<Toast> g_toast;
}

void Toast::Show(const std::string& text, float seconds) {
  eng::Log::Info("toast: {}", text);
  Toast* toast = g_toast.Get();
  if (toast == nullptr) {
    eng::GameObject* root = eng::GameObject::Create("Toast");
    root->SetLayer(eng::layers::UI);
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->SetScaleMode(eng::Canvas::ScaleMode::FitInside);
    canvas->SetSortingOrder(kSortingOrder);
    eng::DontDestroyOnLoad(root);
    // The component sits on the root, not on the card, so turning the card off does not turn off
    // the object that counts.
    toast = root->AddComponent<Toast>();
    eng::GameObject* card = eng::GameObject::Create("Card", &root->transform());
    card->SetLayer(eng::layers::UI);
    card->AddComponent<eng::RectTransform>()->Place({0.5f, 0}, {460, 64}, {0, 150});
    auto* back = card->AddComponent<eng::Image>();
    back->SetColor(eng::Color(0.1f, 0.1f, 0.12f, 0.85f));
    // Half the card's height of 64, which makes its ends round.
    back->SetCornerRadius(32);
    back->SetRaycastTarget(false);
    eng::GameObject* label = eng::GameObject::Create("Text", &card->transform());
    label->SetLayer(eng::layers::UI);
    label->AddComponent<eng::RectTransform>()->Stretch();
    auto* t = label->AddComponent<eng::Text>();
    t->SetFontSize(24);
    t->SetColor(eng::Color::White());
    t->SetWrap(true);
    t->SetAlignment(eng::TextAnchor::MiddleCenter);
    t->SetRaycastTarget(false);
    toast->card_ = card;
    toast->text_ = t;
    g_toast = toast;
  }
  if (eng::Text* t = toast->text_.Get()) t->SetText(text);
  if (eng::GameObject* card = toast->card_.Get()) card->SetActive(true);
  // At least half a second: 0 or a negative time becomes 0.5, while 3 stays 3.
  toast->remaining_ = std::max(0.5f, seconds);
}

std::string Toast::Shown() {
  Toast* toast = g_toast.Get();
  // The label keeps its text after the card is hidden, so the countdown decides whether anything
  // is shown.
  if (toast == nullptr || toast->remaining_ <= 0) return {};
  eng::Text* t = toast->text_.Get();
  return t ? t->text() : std::string();
}

void Toast::Update() {
  if (remaining_ <= 0) return;
  remaining_ -= eng::Time::unscaledDeltaTime();
  // True only in the frame that crosses zero; later frames return at the top.
  if (remaining_ <= 0)
    if (eng::GameObject* card = card_.Get()) card->SetActive(false);
}

}  // namespace sdk
