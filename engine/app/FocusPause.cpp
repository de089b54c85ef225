/*
 * Turns SDL window events into one pause state. HandleEvent records two separate causes, lost
 * focus and a minimised or hidden window, and Apply derives from them whether the game is paused,
 * then brings the sound device and the card in line. The frame loop must pass events here before
 * it asks FrameTime for the step, or the pause starts a frame late.
 */
#include "engine/app/FocusPause.h"

#include <SDL.h>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {
// paused is the value Apply last acted on, not a third cause. A window that loses focus and is
// then minimised stays paused throughout; restored without focus, it is still paused and shows the
// card until the focus returns.
struct State {
  bool unfocused = false;
  bool minimised = false;
  bool paused = false;
  Handle<GameObject> card;
};
State& S() {
  static State s;
  return s;
}

// The card over everything, made at the first pause and kept across scene loads. It never takes a
// press: the click that brings the window back goes to the game.
GameObject* Card() {
  State& s = S();
  if (GameObject* c = s.card.Get()) return c;
  GameObject* root = GameObject::Create("PausedOverlay");
  root->SetLayer(layers::UI);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetScaleMode(Canvas::ScaleMode::FitInside);
  canvas->SetSortingOrder(1000);
  GameObject* dim = GameObject::Create("Dim", &root->transform());
  dim->SetLayer(layers::UI);
  dim->AddComponent<RectTransform>()->Stretch();
  auto* dimImage = dim->AddComponent<Image>();
  dimImage->SetColor(Color(0.1f, 0.12f, 0.2f, 0.55f));
  dimImage->SetRaycastTarget(false);
  GameObject* label = GameObject::Create("Label", &root->transform());
  label->SetLayer(layers::UI);
  label->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {400, 120}, {0, 0}, {0.5f, 0.5f});
  auto* text = label->AddComponent<Text>();
  text->SetText("Paused");
  text->SetFontSize(64);
  text->SetBold(true);
  text->SetColor(Color::White());
  text->SetRaycastTarget(false);
  DontDestroyOnLoad(root);
  s.card = root;
  return root;
}

void Apply() {
  State& s = S();
  const bool paused = s.unfocused || s.minimised;
  if (paused != s.paused) {
    s.paused = paused;
    Audio::SetDevicePaused(paused);
    Log::Info("{}", paused ? "window in the background: game paused" : "window back: game resumed");
  }
  const bool showCard = paused && !s.minimised;
  // The card is built only when it has to be seen; hiding must not create one, as when a window is
  // minimised before any card exists.
  if (showCard || s.card.Get()) Card()->SetActive(showCard);
}
}  // namespace

void FocusPause::HandleEvent(const SDL_Event& e) {
  if (e.type != SDL_WINDOWEVENT) return;
  State& s = S();
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: s.unfocused = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: s.unfocused = false; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: s.minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED: s.minimised = false; break;
    default: return;
  }
  Apply();
}

bool FocusPause::Paused() { return S().paused; }
bool FocusPause::Minimised() { return S().minimised; }

// The device is resumed before the flags are cleared, since paused tells whether it was stopped.
void FocusPause::Reset() {
  State& s = S();
  if (s.paused) Audio::SetDevicePaused(false);
  s.unfocused = s.minimised = s.paused = false;
  if (GameObject* c = s.card.Get()) Destroy(c);
  s.card.Reset();
}

}  // namespace eng
