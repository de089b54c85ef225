/*
 * Turns the primary pointer's state into UI events once a frame. Update finds the topmost element
 * under the pointer, refreshes hover, then handles press, drag and release in that order; press_,
 * drag_ and two flags carry a gesture between frames, and data_ is the one event record the
 * handlers receive. Enabled systems sit in a list, latest last, and only the current one acts.
 * Disabling ends a running drag and drops the focus.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiRaycast.h"

namespace eng {
namespace {
std::vector<Handle<EventSystem>>& Systems() {
  static std::vector<Handle<EventSystem>> s;
  return s;
}
}  // namespace

EventSystem* EventSystem::current() {
  auto& s = Systems();
  for (size_t i = s.size(); i-- > 0;)
    if (EventSystem* e = s[i].Get(); e && e->IsActiveAndEnabled()) return e;
  return nullptr;
}

void EventSystem::OnEnable() {
  auto& s = Systems();
  std::erase_if(s, [this](const Handle<EventSystem>& h) { return !h || h.Get() == this; });
  s.push_back(this);
  hits_.reserve(16);
  chain_.reserve(16);
  hovered_.reserve(16);
  covered_.reserve(kCoveredDepth);
  // Forgets the old position, so the first Update after enabling reports a zero delta instead of a
  // jump.
  havePos_ = false;
}

void EventSystem::OnDisable() {
  auto& s = Systems();
  std::erase_if(s, [this](const Handle<EventSystem>& h) { return !h || h.Get() == this; });
  ResetPointer();
  SetSelected(nullptr);
  covered_.clear();
  // With the focus gone, the action keys act as the finger again.
  Input::SetActionKeysPressPointer(true);
}

void EventSystem::ResetPointer() {
  // A drag or press cut short by disabling the system ends without a click.
  if (dragging_) Execute<IEndDragHandler>(drag_.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
  press_.Reset();
  drag_.Reset();
  enter_.Reset();
  hovered_.clear();
  dragging_ = false;
  eligibleForClick_ = false;
}

void EventSystem::RaycastAll(Vector2 p, std::vector<RaycastResult>& out) { UiRaycast::RaycastAll(p, out); }

// Compares the target's chain of ancestors with the previous one: moving from button A to its
// sibling B under panel P exits A and enters B, while P, in both chains, hears nothing.
void EventSystem::UpdateHover(GameObject* target) {
  chain_.clear();
  for (Transform* t = target ? &target->transform() : nullptr; t; t = t->parent()) chain_.push_back(t->gameObject());
  auto inChain = [&](GameObject* go) { return std::find(chain_.begin(), chain_.end(), go) != chain_.end(); };
  data_.pointerEnter = target;
  // Exits first, innermost first: objects left behind by the move.
  for (auto& h : hovered_) {
    GameObject* go = h.Get();
    if (go && !inChain(go)) Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& x) { x.OnPointerExit(data_); });
  }
  for (GameObject* go : chain_) {
    bool was = std::any_of(hovered_.begin(), hovered_.end(), [&](const Handle<GameObject>& h) { return h.Get() == go; });
    if (!was) Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data_); });
  }
  hovered_.clear();
  for (GameObject* go : chain_) hovered_.push_back(go);
  enter_ = target;
}

void EventSystem::Update() {
  // With two systems enabled, each event would otherwise be sent twice.
  if (current() != this) return;
  UpdateKeyboard();
  Vector2 pos = Input::FirstTouchPosition();
  data_.delta = havePos_ ? pos - lastPos_ : Vector2(0, 0);
  data_.position = pos;
  lastPos_ = pos;
  havePos_ = true;

  RaycastAll(pos, hits_);
  GameObject* hit = hits_.empty() ? nullptr : hits_.front().gameObject;
  bool down = Input::GetMouseButtonDown(0);
  bool up = Input::GetMouseButtonUp(0);
  bool held = Input::GetMouseButton(0);

  UpdateHover(hit);

  if (down) {
    if (!Input::primaryIsActionKey()) {  // the mouse or a finger took over
      SetSelected(nullptr);
      covered_.clear();
    }
    data_.pressPosition = pos;
    GameObject* clickTarget = FindHandler<IPointerClickHandler>(hit);
    GameObject* pressTarget = FindHandler<IPointerDownHandler>(hit);
    // An object that handles clicks but not presses must still be recorded as pressed, since the
    // click test at release compares against it.
    if (!pressTarget) pressTarget = clickTarget;
    press_ = pressTarget;
    drag_ = FindHandler<IDragHandler>(hit);
    dragging_ = false;
    eligibleForClick_ = true;
    data_.dragging = false;
    data_.pointerPress = pressTarget;
    data_.pointerDrag = drag_.Get();
    Execute<IPointerDownHandler>(pressTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
  }

  // Skips the press frame but includes the release frame, so the last movement still reaches the
  // drag.
  if ((held || up) && !down) {
    GameObject* dragObj = drag_.Get();
    // Measured from the press, not from the last frame: (100, 100) to (106, 108) is 10 pixels,
    // just enough at the default threshold.
    if (dragObj && !dragging_ && glm::length(pos - data_.pressPosition) >= dragThreshold_) {
      dragging_ = true;
      data_.dragging = true;
      Execute<IBeginDragHandler>(dragObj, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
      GameObject* pressObj = press_.Get();
      if (pressObj && pressObj != dragObj) {
        Execute<IPointerUpHandler>(pressObj, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
        press_.Reset();
        data_.pointerPress = nullptr;
        eligibleForClick_ = false;
      }
    }
    if (dragging_ && data_.delta != Vector2(0, 0))
      Execute<IDragHandler>(drag_.Get(), [&](IDragHandler& h) { h.OnDrag(data_); });
  }

  // Not tied to an earlier frame: a press and release within the same one still make a click.
  if (up) {
    GameObject* pressObj = press_.Get();
    Execute<IPointerUpHandler>(pressObj, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    // The nearest click handler under the pointer must be the pressed object, so a button released
    // after sliding off it gets its up event but no click.
    if (pressObj && eligibleForClick_ && FindHandler<IPointerClickHandler>(hit) == pressObj)
      Execute<IPointerClickHandler>(pressObj, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    if (dragging_) Execute<IEndDragHandler>(drag_.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    press_.Reset();
    drag_.Reset();
    dragging_ = false;
    data_.dragging = false;
    // Cleared only after the up, click and end-drag handlers, which can still read both objects
    // from data_.
    data_.pointerPress = data_.pointerDrag = nullptr;
    eligibleForClick_ = false;
  }
}

}  // namespace eng
