/*
 * Runs one full-screen ad from opening to closing. Open saves and freezes the game's time and
 * sound, and Build lays out the widgets. Update then counts down and calls End at zero, which
 * shows the close button. Close, Skip or a replacing Open lead into Finish, which restores the
 * saved state and reports through the closed callback. The flag ended_ means the countdown is over
 * and done_ that the ad is gone; between them they stop a step from running twice. The static
 * current_ handle tracks the overlay that is up.
 */
#include "sdk/AdOverlay.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace sdk {
namespace {

using eng::Color;
using eng::Vector2;

// Over the game and its panels, under the "Paused" card (1000), so a window in the background still says so.
constexpr int kSortingOrder = 900;

eng::GameObject* Element(const char* name, eng::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos) {
  eng::GameObject* obj = eng::GameObject::Create(name, parent);
  obj->SetLayer(eng::layers::UI);
  obj->AddComponent<eng::RectTransform>()->Place(anchor, size, pos);
  return obj;
}

// Presses pass through unless asked for, so decoration cannot catch one meant for a button or the
// backdrop.
eng::Image* Box(const char* name, eng::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos, Color colour,
                float radius, bool takesPresses = false) {
  eng::Image* img = Element(name, parent, anchor, size, pos)->AddComponent<eng::Image>();
  img->SetColor(colour);
  img->SetCornerRadius(radius);
  img->SetRaycastTarget(takesPresses);
  return img;
}

// Labels never take presses, so a press on a button's caption reaches the button box behind it.
eng::Text* Label(const char* name, eng::Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos,
                 const std::string& text, int fontSize, Color colour, bool bold = false) {
  eng::Text* t = Element(name, parent, anchor, size, pos)->AddComponent<eng::Text>();
  t->SetText(text);
  t->SetFontSize(fontSize);
  t->SetColor(colour);
  t->SetBold(bold);
  t->SetWrap(true);
  t->SetAlignment(eng::TextAnchor::MiddleCenter);
  t->SetRaycastTarget(false);
  return t;
}

}  // namespace

AdOverlay* AdOverlay::Current() { return current_.Get(); }

AdOverlay* AdOverlay::Open(const Ad& ad, Finished finished, Closed closed) {
  // Must come before the state is saved below: the old ad gives time and sound back first, so the
  // new one saves the game's values and not the frozen ones. The old ad reports false even if its
  // countdown had ended.
  if (AdOverlay* old = current_.Get()) old->Finish(false);
  eng::GameObject* root = eng::GameObject::Create("AdOverlay");
  root->SetLayer(eng::layers::UI);
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->SetScaleMode(eng::Canvas::ScaleMode::FitInside);
  canvas->SetSortingOrder(kSortingOrder);
  eng::DontDestroyOnLoad(root);
  auto* overlay = root->AddComponent<AdOverlay>();
  overlay->ad_ = ad;
  overlay->finished_ = std::move(finished);
  overlay->closed_ = std::move(closed);
  overlay->remaining_ = ad.seconds;
  overlay->savedTimeScale_ = eng::Time::timeScale();
  overlay->savedDevicePaused_ = eng::Audio::DevicePaused();
  overlay->savedMuted_ = eng::Audio::IsMuted();
  eng::Time::SetTimeScale(0);
  // Held, so the music goes on where it was; muted, so nothing started under the ad is heard.
  eng::Audio::SetDevicePaused(true);
  eng::Audio::SetMuted(true);
  // Build reads the kind and texts from ad_, so the ad has to be copied in before this call.
  overlay->Build();
  // The back key belongs to the ad while it is up, never to the screen under it.
  root->AddComponent<eng::BackAction>()->onBack.AddListener([h = eng::Handle<AdOverlay>(overlay)] {
    // Before the countdown ends, the back key skips a video but does nothing on an interstitial.
    if (AdOverlay* o = h.Get()) {
      if (o->ended_) {
        o->Close();
      } else if (o->ad_.kind == Kind::RewardedVideo) {
        o->Skip();
      }
    }
  });
  current_ = overlay;
  eng::Log::Info("ads: showing {} \"{}\" for {} s", ad.kind == Kind::RewardedVideo ? "rewarded video" : "interstitial",
                 ad.title, ad.seconds);
  return overlay;
}

void AdOverlay::Build() {
  eng::Transform* root = &gameObject()->transform();
  const bool video = ad_.kind == Kind::RewardedVideo;
  const Color ink = Color::Hex(0x141826);
  const Color gold = Color::Hex(0xFFC93C);

  // The zero size is replaced by Stretch, and as a press target the backdrop keeps presses from
  // reaching the game behind.
  eng::Image* backdrop = Box("Backdrop", root, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color::Hex(0x0E1120), 0, true);
  backdrop->GetComponent<eng::RectTransform>()->Stretch();

  // The advert itself: a made-up game's card.
  eng::Transform* card = &Box("Creative", root, {0.5f, 0.52f}, {440, 600}, {0, 0}, Color::Hex(0x2FA37F), 36)->transform();
  Box("Glow", card, {0.5f, 1}, {440, 300}, {0, -150}, Color::Hex(0x46C79A), 36);
  Box("GlowBase", card, {0.5f, 1}, {440, 150}, {0, -225}, Color::Hex(0x46C79A), 0);  // a square lower edge
  eng::Transform* icon = &Box("Icon", card, {0.5f, 1}, {176, 176}, {0, -150}, gold, 40)->transform();
  Box("Leaf", icon, {0.5f, 0.5f}, {84, 84}, {-14, 10}, Color::Hex(0x2FA37F), 42);
  Box("Seed", icon, {0.5f, 0.5f}, {52, 52}, {30, -24}, Color::Hex(0xE0604E), 26);
  Label("Title", card, {0.5f, 0.5f}, {400, 64}, {0, -42}, ad_.title, 44, Color::White(), true)
      ->SetShadow(true, Color(0, 0, 0, 0.35f));
  Label("Tagline", card, {0.5f, 0.5f}, {380, 80}, {0, -112}, ad_.tagline, 24, Color(1, 1, 1, 0.92f));
  Label("Stars", card, {0.5f, 0.5f}, {380, 40}, {0, -168}, "\u2605\u2605\u2605\u2605\u2605  4.8", 26, gold, true);
  eng::Transform* play = &Box("PlayNow", card, {0.5f, 0}, {260, 72}, {0, 70}, gold, 36)->transform();
  Label("Label", play, {0.5f, 0.5f}, {260, 72}, {0, 0}, "PLAY FREE", 30, ink, true);

  sponsor_ = Label("Sponsor", root, {0.5f, 0}, {460, 36}, {0, 124},
                   video ? "Watch to the end to earn your reward" : "Sponsored", 22, Color(1, 1, 1, 0.7f))
                 ->gameObject();
  // Lies on the same spot as the sponsor line and starts hidden; End swaps the two when a video
  // finishes.
  status_ = Label("Status", root, {0.5f, 0}, {460, 36}, {0, 124}, "Reward earned!", 26, gold, true);
  status_.Get()->gameObject()->SetActive(false);

  eng::Transform* badge = &Box("AdBadge", root, {0, 1}, {60, 36}, {50, -44}, gold, 10)->transform();
  Label("Label", badge, {0.5f, 0.5f}, {60, 36}, {0, 0}, "Ad", 22, ink, true);

  eng::GameObject* timer = Box("Countdown", root, {1, 1}, {72, 72}, {-56, -56}, Color(1, 1, 1, 0.16f), 36)->gameObject();
  countdown_ = Label("Seconds", &timer->transform(), {0.5f, 0.5f}, {72, 72}, {0, 0}, "", 32, Color::White(), true);
  timer_ = timer;

  // Has the same place and size as the countdown disc. It stays hidden until End turns the disc
  // off and this on.
  eng::Image* close = Box("CloseButton", root, {1, 1}, {72, 72}, {-56, -56}, Color::White(), 36, true);
  Label("Label", &close->transform(), {0.5f, 0.5f}, {72, 72}, {0, 0}, "\u2715", 34, ink, true);
  close->gameObject()->AddComponent<eng::Button>()->onClick.AddListener([h = eng::Handle<AdOverlay>(this)] {
    if (AdOverlay* o = h.Get()) o->Close();
  });
  close->gameObject()->SetActive(false);
  closeButton_ = close->gameObject();

  // An interstitial gets neither button nor bar, so skipButton_ and progress_ stay empty and their
  // users check for null.
  if (video) {
    eng::Image* skip = Box("SkipButton", root, {0, 1}, {200, 44}, {200, -44}, Color(1, 1, 1, 0.14f), 22, true);
    Label("Label", &skip->transform(), {0.5f, 0.5f}, {200, 44}, {0, 0}, "Skip (no reward)", 20, Color(1, 1, 1, 0.85f));
    skip->gameObject()->AddComponent<eng::Button>()->onClick.AddListener([h = eng::Handle<AdOverlay>(this)] {
      if (AdOverlay* o = h.Get()) o->Skip();
    });
    skipButton_ = skip->gameObject();
    eng::Transform* track = &Box("Progress", root, {0.5f, 0}, {460, 10}, {0, 80}, Color(1, 1, 1, 0.16f), 5)->transform();
    eng::Image* fill = Box("Fill", track, {0.5f, 0.5f}, {460, 10}, {0, 0}, gold, 5);
    fill->SetFillMethod(eng::Image::FillMethod::Horizontal);
    fill->SetFillAmount(0);
    progress_ = fill;
  }
}

void AdOverlay::Update() {
  if (done_) return;
  if (!ended_) {
    // Has to be unscaled time: Open set the time scale to 0, so scaled time would never bring the
    // countdown to its end.
    remaining_ -= eng::Time::unscaledDeltaTime();
    if (remaining_ <= 0) {
      remaining_ = 0;
      End();
      // End may already have closed the ad, through autoClose or from within the finished
      // callback.
      if (done_) return;
    } else {
      // Rounding up shows a 5 s ad as 5 at first and as 1 during its last second, so 0 never
      // appears: 3.2 s left reads 4. The text is set only when that number changes, and
      // shownSecond_ starts at -1 so the first one is written.
      const int second = static_cast<int>(std::ceil(remaining_));
      if (second != shownSecond_) {
        shownSecond_ = second;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", second);
        if (eng::Text* t = countdown_.Get()) t->SetText(buf);
      }
      // No division by zero here: this branch needs time left, so ad_.seconds was above 0. With
      // 3.2 of 5 s left the bar stands at 0.36.
      if (eng::Image* p = progress_.Get()) p->SetFillAmount(1 - remaining_ / ad_.seconds);
    }
  }
  if (ended_ && (eng::Input::GetKeyDown(eng::Key::Return))) Close();
}

// Runs once, from Update. Setting ended_ first lets the finished callback call Close with effect.
// That callback comes before any automatic close, so a video reports finished before closed(true);
// an interstitial does not call it.
void AdOverlay::End() {
  ended_ = true;
  if (eng::GameObject* t = timer_.Get()) t->SetActive(false);
  if (eng::GameObject* c = closeButton_.Get()) c->SetActive(true);
  if (eng::GameObject* s = skipButton_.Get()) s->SetActive(false);
  if (eng::Image* p = progress_.Get()) p->SetFillAmount(1);
  if (ad_.kind == Kind::RewardedVideo) {
    if (eng::Text* s = status_.Get()) s->gameObject()->SetActive(true);
    if (eng::GameObject* s = sponsor_.Get()) s->SetActive(false);
    if (finished_) finished_();
  }
  if (ad_.autoClose) Close();
}

// Ignored while the countdown runs, so an interstitial cannot be closed early.
void AdOverlay::Close() {
  if (!ended_ || done_) return;
  Finish(true);
}

void AdOverlay::Skip() {
  if (done_ || ad_.kind != Kind::RewardedVideo) return;
  // Once the countdown is over, skipping is an ordinary close and counts as watched.
  if (ended_) {
    Finish(true);
    return;
  }
  eng::Log::Info("ads: video closed after {:.1f} of {:.1f} s, no reward", ad_.seconds - remaining_, ad_.seconds);
  Finish(false);
}

// The order matters. Setting done_ first makes a nested call return at once. State is restored and
// current_ cleared before the callback, so closed_ may open another ad, which then saves the
// game's own values and does not find this one still up.
void AdOverlay::Finish(bool watched) {
  if (done_) return;
  done_ = true;
  Restore();
  if (current_.Get() == this) current_ = nullptr;
  eng::Destroy(gameObject());
  // Read after Destroy was requested, so this relies on the object outliving that call.
  if (closed_) closed_(watched);
}

// Also runs after an ordinary Finish, where done_ prevents a second restore that could unfreeze
// the game under a newer ad. The closed callback is not called from here.
void AdOverlay::OnDestroy() {
  // Destroyed from outside (the end of the process): give time and sound back all the same.
  if (!done_) {
    done_ = true;
    Restore();
  }
}

// Puts back what Open found instead of fixed defaults, so a game that was already paused or muted
// stays so.
void AdOverlay::Restore() {
  eng::Time::SetTimeScale(savedTimeScale_);
  eng::Audio::SetDevicePaused(savedDevicePaused_);
  eng::Audio::SetMuted(savedMuted_);
}

}  // namespace sdk
