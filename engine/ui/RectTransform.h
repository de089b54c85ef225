#pragma once
// The rectangle of a UI element, laid out in its parent's rectangle (the canvas's rectangle is the
// screen). anchorMin/anchorMax are fractions of the parent rect; the pivot is a fraction of this rect;
// sizeDelta is this rect's size minus the anchors' span; anchoredPosition is the pivot's offset from the
// anchor reference point (the anchors lerped by the pivot). All in the parent's units (canvas units
// under a canvas); the transform's local scale (and rotation) then applies on top. A plain object
// without a RectTransform between two UI elements passes its parent's rect through unchanged.
//
// Which wins, layout or a direct move? The transform's local position is the truth, as it is for any
// object. anchoredPosition is a view of it: setting anchoredPosition writes the local position at once;
// moving the transform directly (SetPosition from a tween, a flying coin, re-parenting with the world
// position kept) is kept as it stands and read back as a new anchoredPosition. A layout pass only
// re-applies the anchoredPosition when the anchor reference point moved (the parent was resized, the
// screen changed, anchors or pivot changed, or the object was re-parented keeping its local values), so
// the element keeps its place relative to its anchors; an element nobody resized stays where it was put.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

class RectTransform : public Component {
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition();
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  // Sets the size along an axis (0 x, 1 y) keeping the anchors, by adjusting sizeDelta.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Shorthand: anchors and pivot at one point, a fixed size, placed at pos from that point.
  void Place(Vector2 anchor, Vector2 size, Vector2 pos, Vector2 pivot = {0.5f, 0.5f});
  // Anchors (0,0)-(1,1), sizeDelta and anchoredPosition zero: fills the parent.
  void Stretch();

  Vector3 localScale() const;
  void SetLocalScale(const Vector3& s);

  // This rect in its own units, relative to its pivot.
  Rect rect() const;
  // The parent's rect in the parent's units (the canvas rect, a parent RectTransform's rect, or an
  // empty rect at the origin).
  Rect ParentRect() const;
  // The four corners in world space (= screen pixels under a canvas): lower-left, upper-left,
  // upper-right, lower-right.
  void GetWorldCorners(Vector3 out[4]) const;
  // Bounding box of the world corners, in screen pixels.
  Rect GetWorldRect() const;
  // The screen point in this rect's local units (on the element's plane); false if the plane is edge-on.
  bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  // Layout pass step: re-applies the anchoredPosition if the anchor reference moved. parentRect is
  // ParentRect(), passed down by the pass to save the walk up.
  void ApplyLayout(const Rect& parentRect);
  // Rect for a given parent rect.
  Rect RectIn(const Rect& parentRect) const;

 private:
  Vector2 ReferencePoint(const Rect& parentRect) const;
  ObjectId ParentId() const;
  void Sync(const Rect& parentRect);
  void Write(const Rect& parentRect);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  Vector2 anchored_{0, 0};
  // What the last write left, to notice direct moves and reference changes.
  Vector2 lastWritten_{0, 0};
  Vector2 lastRef_{0, 0};
  ObjectId lastParent_{};
  bool synced_ = false;
};

}  // namespace eng
