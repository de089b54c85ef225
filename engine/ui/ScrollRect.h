#pragma once
// A scroll view: a content rect moved inside a viewport rect (the own rect unless set; give it a
// RectMask to clip) by dragging, with inertia after release and an elastic pull back inside the bounds.
// Horizontal by default. horizontalNormalizedPosition is 0 when the content's left edge is at the
// viewport's left edge and 1 when its right edge is at the viewport's right edge, so with equal-width
// pages laid side by side, page i of n sits at i / (n - 1). Setting it (e.g. a snap animation) moves the
// content there and stops any inertia. onEndDrag runs when a drag ends, as does OnEndDrag of any other
// component on the scroll view's object (IEndDragHandler).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class RectTransform;

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  UiEvent<const PointerEventData&> onEndDrag;
  UiEvent<Vector2> onValueChanged;  // normalised position after a move

  RectTransform* content() const;
  void SetContent(RectTransform* c);
  RectTransform* viewport() const;
  void SetViewport(RectTransform* v);
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  MovementType movementType() const { return movement_; }
  void SetMovementType(MovementType m) { movement_ = m; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // Fraction of the velocity kept after one second.
  float decelerationRate() const { return deceleration_; }
  void SetDecelerationRate(float r) { deceleration_ = Clamp01(r); }
  // Seconds the elastic pull back roughly takes.
  float elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e < 0 ? 0 : e; }

  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  // Canvas units per second along x and y.
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool isDragging() const { return dragging_; }

  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Bounds {
    Vector2 viewMin, viewMax, contentMin, contentMax;
  };
  bool GetBounds(Bounds& b) const;  // in the content's parent space
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float v, int axis);
  Vector2 OutOfBounds(const Bounds& b, Vector2 delta) const;
  void SetContentPosition(Vector2 p);
  Vector2 ContentPosition() const;
  bool PointerInContentParent(Vector2 screen, Vector2& local) const;

  Handle<RectTransform> content_, viewport_;
  bool horizontal_ = true, vertical_ = false;
  MovementType movement_ = MovementType::Elastic;
  bool inertia_ = true;
  float deceleration_ = 0.135f;
  float elasticity_ = 0.1f;

  bool dragging_ = false;
  Vector2 pointerStart_{0, 0}, contentStart_{0, 0};
  Vector2 velocity_{0, 0};
  Vector2 prevPosition_{0, 0};
  bool havePrev_ = false;
};

}  // namespace eng
