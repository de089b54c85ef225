// The EventSystem's keyboard and gamepad side: focus, press and back.
#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRaycast.h"

namespace eng {
namespace {
Vector2 Centre(Selectable* s) {
  if (auto* rt = s->GetComponent<RectTransform>()) {
    Rect r = rt->GetWorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  Vector3 p = s->transform().position();
  return {p.x, p.y};
}

bool Pressed(Key k, PadButton b) { return Input::GetKeyDown(k) || Input::GetPadButtonDown(b); }

constexpr float kRingWidth = 6;  // canvas units around the focused element
}  // namespace

void EventSystem::SetSelected(Selectable* s) {
  Selectable* old = selected_.Get();
  if (old == s) return;
  if (old) old->SetSelected(false);
  selected_ = s;
  if (s) s->SetSelected(true);
  PlaceFocusRing();
}

// The focus ring: a bright rounded frame drawn just behind the focused element (the first child of its
// parent draws before its siblings), so it shows on any colour of button.
void EventSystem::PlaceFocusRing() {
  Selectable* s = selected_.Get();
  GameObject* ring = ring_.Get();
  if (!s) {
    if (ring) ring->SetActive(false);
    return;
  }
  auto* rt = s->GetComponent<RectTransform>();
  Transform* parent = s->transform().parent();
  if (!rt || !parent) return;
  if (!ring) {
    ring = GameObject::Create("FocusRing", parent);
    ring->SetLayer(layers::UI);
    ring->AddComponent<RectTransform>();
    auto* img = ring->AddComponent<Image>();
    img->SetColor(Color::Hex(0xFFD54A));
    img->SetRaycastTarget(false);
    ring_ = ring;
  }
  if (ring->transform().parent() != parent) ring->transform().SetParent(parent, false);
  ring->transform().SetAsFirstSibling();
  ring->SetActive(true);
  const Vector3 scale = s->transform().localScale();
  const Rect r = rt->rect();
  const Vector2 size{r.width * scale.x + 2 * kRingWidth, r.height * scale.y + 2 * kRingWidth};
  ring->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, size, {0, 0});
  const Vector2 c = Centre(s);
  ring->transform().SetPosition({c.x, c.y, 0});
  float radius = kRingWidth;
  if (auto* img = dynamic_cast<Image*>(s->targetGraphic())) radius += img->cornerRadius();
  ring->GetComponent<Image>()->SetCornerRadius(radius);
}

// A selectable can take the focus when a press at its centre would reach it: interactable, and not
// covered by a panel in front of it.
bool EventSystem::Reachable(Selectable* s) {
  if (!s || !s->IsInteractable()) return false;
  RaycastAll(Centre(s), hits_);
  if (hits_.empty()) return false;
  for (Transform* t = &hits_.front().gameObject->transform(); t; t = t->parent())
    if (t->gameObject() == s->gameObject()) return true;
  return false;
}

// Reading order: rows from the top, left to right within a row.
Selectable* EventSystem::Next(Selectable* from, int step) {
  candidates_.clear();
  for (const Handle<Selectable>& h : Selectable::All())
    if (Selectable* s = h.Get(); s && Reachable(s)) candidates_.push_back(s);
  if (candidates_.empty()) return nullptr;
  std::stable_sort(candidates_.begin(), candidates_.end(), [](Selectable* a, Selectable* b) {
    Vector2 pa = Centre(a), pb = Centre(b);
    if (std::fabs(pa.y - pb.y) > 8) return pa.y > pb.y;
    return pa.x < pb.x;
  });
  auto it = std::find(candidates_.begin(), candidates_.end(), from);
  if (it == candidates_.end()) return step > 0 ? candidates_.front() : candidates_.back();
  long n = long(candidates_.size());
  long i = ((it - candidates_.begin()) + step % n + n) % n;
  return candidates_[size_t(i)];
}

// The nearest reachable selectable in a direction, favouring those straight ahead.
Selectable* EventSystem::Neighbour(Selectable* from, Vector2 dir) {
  if (!from) return Next(nullptr, 1);
  const Vector2 origin = Centre(from);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (const Handle<Selectable>& h : Selectable::All()) {
    Selectable* s = h.Get();
    if (!s || s == from || !Reachable(s)) continue;
    Vector2 d = Centre(s) - origin;
    float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1) continue;
    float across = std::fabs(d.x * dir.y - d.y * dir.x);
    float score = along + 2 * across;
    if (!best || score < bestScore) best = s, bestScore = score;
  }
  return best ? best : from;
}

// The latest covered element once it can take the focus again (those destroyed are dropped); null while
// it is still covered or hidden.
Selectable* EventSystem::Uncovered() {
  while (!covered_.empty()) {
    Selectable* c = covered_.back().Get();
    if (!c) {
      covered_.pop_back();
      continue;
    }
    if (!c->IsActiveAndEnabled() || !Reachable(c)) return nullptr;
    covered_.pop_back();
    return c;
  }
  return nullptr;
}

// The focused element went out of reach. When a panel opened over it, the focus moves to the first
// element in front and the covered one is remembered; when the panel it was in closed, the focus goes
// back to the element it came from.
void EventSystem::FocusLost(Selectable* sel) {
  if (Selectable* back = Uncovered()) {
    SetSelected(back);
    return;
  }
  if (sel->IsActiveAndEnabled() && sel->IsInteractable()) {
    if (covered_.size() == kCoveredDepth) covered_.erase(covered_.begin());
    covered_.push_back(sel);
    SetSelected(Next(nullptr, 1));
    return;
  }
  SetSelected(nullptr);
}

void EventSystem::UpdateKeyboard() {
  Selectable* sel = selected_.Get();
  if (sel && !Reachable(sel)) {
    FocusLost(sel);
    sel = selected_.Get();
  } else if (!sel && !covered_.empty()) {
    // A panel without buttons took the focus away; it comes back when the panel closes.
    if (Selectable* back = Uncovered()) SetSelected(sel = back);
  }

  if (Pressed(Key::Escape, PadButton::East) || Input::GetPadButtonDown(PadButton::Back)) {
    BackAction::Run();
  } else if (Input::GetKeyDown(Key::Tab)) {
    SetSelected(Next(sel, Input::GetKey(Key::Shift) ? -1 : 1));
  } else if (Pressed(Key::Up, PadButton::DpadUp)) {
    SetSelected(Neighbour(sel, {0, 1}));
  } else if (Pressed(Key::Down, PadButton::DpadDown)) {
    SetSelected(Neighbour(sel, {0, -1}));
  } else if (Pressed(Key::Left, PadButton::DpadLeft)) {
    SetSelected(Neighbour(sel, {-1, 0}));
  } else if (Pressed(Key::Right, PadButton::DpadRight)) {
    SetSelected(Neighbour(sel, {1, 0}));
  } else if (sel && !Input::primaryIsActionKey() &&
             (Pressed(Key::Return, PadButton::South) || Input::GetKeyDown(Key::Space))) {
    if (auto* b = dynamic_cast<Button*>(sel))
      b->Click();
    else if (auto* t = dynamic_cast<Toggle*>(sel); t && t->IsInteractable())
      t->SetIsOn(!t->isOn());
  }
  // The focus may have gone with the press (a panel that closed).
  if (Selectable* s = selected_.Get(); s && !s->IsActiveAndEnabled()) FocusLost(s);
  if (selected_.Get()) PlaceFocusRing();  // follows a focused element that moves
  Input::SetActionKeysPressPointer(selected_.Get() == nullptr);
}

}  // namespace eng
