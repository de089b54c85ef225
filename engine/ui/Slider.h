#pragma once
// A value between minValue and maxValue (always clamped into the range; whole numbers optional), shown
// by a fill rect whose anchors span the normalised value along the slider's direction and by an
// optional handle rect anchored at it. While interactable, pressing and dragging on the slider sets
// the value from the pointer's place in the fill area (the fill rect's parent). onValueChanged runs
// whenever the value actually changes, from code or from the pointer.
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class RectTransform;

class Slider : public Selectable, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  UiEvent<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool on);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d);

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // 0 at minValue, 1 at maxValue (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  RectTransform* fillRect() const;
  void SetFillRect(RectTransform* r);
  RectTransform* handleRect() const;
  void SetHandleRect(RectTransform* r);

  void OnEnable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateVisuals();
  void SetFromPointer(Vector2 screen);

  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  Direction direction_ = Direction::LeftToRight;
  Handle<RectTransform> fill_, handle_;
};

}  // namespace eng
