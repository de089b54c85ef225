/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle rect.
 * Value changes from code, from range edits and from the pointer all end in Set, which limits the
 * value, updates the visuals and then raises the event if the value changed. Pointer input is
 * first converted to a 0 to 1 fraction of the track, counted from the end where the direction
 * starts.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace eng {

float Slider::ClampValue(float v) const {
  // The ends may be given in reverse order, but std::clamp needs the lower one first.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) {
    Log::Warning("Slider {}: value NaN ignored, keeping {}", name(), value_);
    return;
  }
  float c = ClampValue(v);
  if (c == value_) {
    // The value can stay the same while the range around it changed, which still moves the fill
    // and handle. No event is raised then.
    UpdateVisuals();
    return;
  }
  value_ = c;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  if (std::isnan(v)) return;
  min_ = v;
  // Passing the current value through Set applies the new limit: with a value of 8, lowering the
  // maximum to 5 gives 5 and raises the event.
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  if (std::isnan(v)) return;
  max_ = v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
}
void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (std::fabs(max_ - min_) < 1e-12f) return 0;
  // Also holds for a reversed range: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  return Clamp01((value_ - min_) / (max_ - min_));
}
void Slider::SetNormalizedValue(float n) {
  if (std::isnan(n)) return;
  Set(Lerp(min_, max_, Clamp01(n)), true);
}

RectTransform* Slider::fillRect() const { return fill_.Get(); }
RectTransform* Slider::handleRect() const { return handle_.Get(); }

void Slider::SetFillRect(RectTransform* r) {
  fill_ = r;
  UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
  handle_ = r;
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  // The fill spans from the starting end to n, and the handle's two anchors meet at n on the
  // sliding axis. At 0.25 in a reversed direction the fill covers 0.75 to 1 and the handle sits at
  // 0.75.
  float n = normalizedValue();
  int axis = (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1;
  bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  if (RectTransform* f = fill_.Get()) {
    Vector2 mn(0, 0), mx(1, 1);
    if (reversed)
      mn[axis] = 1 - n;
    else
      mx[axis] = n;
    if (f->anchorMin() != mn || f->anchorMax() != mx) f->SetAnchors(mn, mx);
  }
  if (RectTransform* h = handle_.Get()) {
    Vector2 mn(0, 0), mx(1, 1);
    mn[axis] = mx[axis] = reversed ? 1 - n : n;
    if (h->anchorMin() != mn || h->anchorMax() != mx) h->SetAnchors(mn, mx);
  }
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::SetFromPointer(Vector2 screen) {
  RectTransform* area = nullptr;
  // The anchors are fractions of the parent's rect, so the pointer has to be measured in that same
  // rect for the handle to land under it. The fill's parent is tried first, then the handle's,
  // then the slider's own rect.
  for (RectTransform* r : {fill_.Get(), handle_.Get()}) {
    if (!r) continue;
    if (Transform* p = r->transform().parent())
      if ((area = p->gameObject()->GetComponent<RectTransform>())) break;
  }
  if (!area) area = gameObject()->GetComponent<RectTransform>();
  if (!area) return;
  Vector2 local;
  if (!area->ScreenPointToLocal(screen, local)) return;
  Rect r = area->rect();
  int axis = (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1;
  float size = axis == 0 ? r.width : r.height;
  if (size <= 0) return;
  // Local coordinates start at the pivot, so the rect's own start is subtracted: 200 wide with a
  // centred pivot starts at -100, and a local x of 50 gives 0.75. Points beyond the ends are
  // clamped by SetNormalizedValue.
  float n = ((axis == 0 ? local.x - r.x : local.y - r.y)) / size;
  if (direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}
void Slider::OnDrag(const PointerEventData& e) {
  // Checked on each drag event, so a slider disabled in mid-drag stops following the pointer.
  if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace eng
