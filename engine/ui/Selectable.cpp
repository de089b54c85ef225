/*
 * Turns pointer, focus and interactability flags into one state and shows it as a tint on the
 * target graphic. The event handlers change a flag and then call RefreshLook, which repaints only
 * when the state differs from the one last shown; Update repeats that call each frame. Enabled
 * instances also list themselves in a shared registry, which they leave when disabled.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace eng {

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  RefreshLook();
}

bool Selectable::IsInteractable() const {
  return interactable_ && IsAlive() && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

Graphic* Selectable::targetGraphic() const { return target_.Get(); }
void Selectable::SetTargetGraphic(Graphic* g) {
  // Resets the tint of the graphic being let go, which would otherwise keep its last look, such as
  // the dimmed one.
  if (Graphic* old = target_.Get(); old && old != g) old->SetTint(Color::White());
  target_ = g;
  // The state may well be unchanged, so the cached look has to be dropped or RefreshLook would
  // return without painting.
  shownValid_ = false;
  RefreshLook();
}
void Selectable::SetColors(const Colors& c) {
  colors_ = c;
  shownValid_ = false;
  RefreshLook();
}

namespace {
// Reserved, so a panel that opens mid-run does not allocate.
std::vector<Handle<Selectable>>& Registry() {
  static std::vector<Handle<Selectable>> all = [] {
    std::vector<Handle<Selectable>> v;
    v.reserve(128);
    return v;
  }();
  return all;
}
}  // namespace

const std::vector<Handle<Selectable>>& Selectable::All() {
  // Drops handles whose object is gone before handing out the list. The returned reference is the
  // live registry, so enabling or disabling a selectable while iterating over it changes the list
  // underneath.
  std::erase_if(Registry(), [](const Handle<Selectable>& h) { return !h.Get(); });
  return Registry();
}

void Selectable::SetSelected(bool on) {
  // Without this check a second selection would store the grown scale as the original and grow it
  // again. Deselecting restores the stored scale, replacing any scale set in the meantime.
  if (selected_ == on) return;
  selected_ = on;
  if (on) {
    unselectedScale_ = transform().localScale();
    transform().SetLocalScale(unselectedScale_ * kSelectedScale);
  } else {
    transform().SetLocalScale(unselectedScale_);
  }
  RefreshLook();
}

// The order is the priority: a focused element under the pointer shows Selected, and a press
// outranks both until the pointer is released.
Selectable::State Selectable::currentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (pointerDown_) return State::Pressed;
  if (selected_) return State::Selected;
  if (pointerInside_) return State::Highlighted;
  return State::Normal;
}

void Selectable::RefreshLook() {
  // Found late as well: outside a build scope the graphic may be added after the selectable.
  if (target_.IsUnset() && gameObject())
    if (auto* found = gameObject()->GetComponent<Graphic>()) target_ = found;
  Graphic* g = target_.Get();
  if (!g) return;
  State s = currentState();
  if (shownValid_ && s == shown_) return;
  shown_ = s;
  shownValid_ = true;
  switch (s) {
    case State::Normal: g->SetTint(colors_.normal); break;
    case State::Highlighted: g->SetTint(colors_.highlighted); break;
    case State::Selected: g->SetTint(colors_.selected); break;
    case State::Pressed: g->SetTint(colors_.pressed); break;
    case State::Disabled: g->SetTint(colors_.disabled); break;
  }
}

void Selectable::Awake() { RefreshLook(); }
void Selectable::OnEnable() {
  auto& all = Registry();
  // Removes an earlier entry of this object first, so it appears once and moves to the end, which
  // keeps the list in enabling order.
  std::erase_if(all, [this](const Handle<Selectable>& h) { return !h.Get() || h.Get() == this; });
  all.push_back(this);
  shownValid_ = false;
  RefreshLook();
}
void Selectable::OnDisable() {
  std::erase_if(Registry(), [this](const Handle<Selectable>& h) { return !h.Get() || h.Get() == this; });
  SetSelected(false);
  pointerInside_ = pointerDown_ = false;
  shownValid_ = false;
  // Painted directly because RefreshLook would choose the Disabled tint for a component that is
  // not enabled.
  if (Graphic* g = target_.Get()) g->SetTint(colors_.normal);
}
// A CanvasGroup above can change interactability without telling us; checking each frame is cheap.
void Selectable::Update() { RefreshLook(); }

void Selectable::OnPointerEnter(const PointerEventData&) {
  pointerInside_ = true;
  RefreshLook();
}
void Selectable::OnPointerExit(const PointerEventData&) {
  pointerInside_ = false;
  RefreshLook();
}
void Selectable::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  RefreshLook();
}
void Selectable::OnPointerUp(const PointerEventData&) {
  // Unlike the press, the release is accepted even when not interactable, so an element disabled
  // in mid-press does not stay pressed.
  pointerDown_ = false;
  RefreshLook();
}

}  // namespace eng
