/*
 * Lays a rect out against its parent's. The Transform holds the real position and anchored_ its
 * offset from a reference point set by anchors and pivot. Sync takes a direct move of the
 * Transform into anchored_; Write turns anchored_ back into a local position. Setters that shift
 * the reference point therefore call Sync before changing a field and Write after, and ApplyLayout
 * writes again once the reference or the parent has changed.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace eng {

// The pivot blends the two anchors: with anchors 0 and 1 and pivot 0.5, a parent spanning -100 to
// 100 gives 0.
Vector2 RectTransform::ReferencePoint(const Rect& pr) const {
  Vector2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

ObjectId RectTransform::ParentId() const {
  Transform* p = gameObject()->transform().parent();
  return p ? p->gameObject()->Id() : ObjectId{};
}

// Anchors 0 to 1 in a parent 200 wide with a size delta of -20 give width 180; with pivot 0.5, x
// is -90, since the local origin is the pivot.
Rect RectTransform::RectIn(const Rect& pr) const {
  float w = pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  float h = pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  return {-pivot_.x * w, -pivot_.y * h, w, h};
}

Rect RectTransform::ParentRect() const {
  for (Transform* p = gameObject()->transform().parent(); p; p = p->parent()) {
    GameObject* go = p->gameObject();
    Canvas* c = go->GetComponent<Canvas>();
    // A root canvas goes before a RectTransform on the same object, a nested canvas after it.
    // Ancestors with neither are skipped.
    if (c && c->isRootCanvas()) return c->rect();
    if (auto* rt = go->GetComponent<RectTransform>()) return rt->rect();
    if (c) return c->rect();
  }
  return {0, 0, 0, 0};
}

Rect RectTransform::rect() const { return RectIn(ParentRect()); }

void RectTransform::Sync(const Rect& pr) {
  Vector2 lp(transform().localPosition());
  ObjectId pid = ParentId();
  if (!synced_) {
    synced_ = true;
    lastRef_ = ReferencePoint(pr);
    lastParent_ = pid;
    lastWritten_ = lp;
    anchored_ = lp - lastRef_;
    return;
  }
  // Under the same parent the move counts from the old reference: at reference 100, a move to 130
  // makes anchored_ 30 even if the parent has since grown, and ApplyLayout then carries it along.
  // An old parent's reference would mean nothing under a new one.
  if (lp != lastWritten_) {
    // Moved directly since the last write: the move stands and becomes the anchored position.
    Vector2 ref = pid == lastParent_ ? lastRef_ : ReferencePoint(pr);
    anchored_ = lp - ref;
    lastWritten_ = lp;
    lastRef_ = ref;
    lastParent_ = pid;
  }
}

void RectTransform::Write(const Rect& pr) {
  Vector2 ref = ReferencePoint(pr);
  Vector2 p = ref + anchored_;
  Vector3 lp = transform().localPosition();
  transform().SetLocalPosition({p.x, p.y, lp.z});
  lastWritten_ = p;
  lastRef_ = ref;
  lastParent_ = ParentId();
}

void RectTransform::ApplyLayout(const Rect& pr) {
  Sync(pr);
  if (ReferencePoint(pr) != lastRef_ || ParentId() != lastParent_) Write(pr);
}

Vector2 RectTransform::anchoredPosition() {
  Sync(ParentRect());
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  Rect pr = ParentRect();
  Sync(pr);
  anchored_ = v;
  Write(pr);
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Rect pr = ParentRect();
  Sync(pr);
  anchorMin_ = min;
  anchorMax_ = max;
  Write(pr);
  Canvas::MarkLayoutDirty();
}
void RectTransform::SetPivot(Vector2 v) {
  Rect pr = ParentRect();
  Sync(pr);
  pivot_ = v;
  Write(pr);
  Canvas::MarkLayoutDirty();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  sizeDelta_ = v;
  Canvas::MarkLayoutDirty();  // the children's rects follow at the next pass
}
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect pr = ParentRect();
  Vector2 sd = sizeDelta_;
  int a = axis == 0 ? 0 : 1;
  float parentSize = a == 0 ? pr.width : pr.height;
  // RectIn solved for the delta: size 50 between anchors 0 and 0.5 of a parent 200 wide needs 50 -
  // 100 = -50.
  sd[a] = size - parentSize * (anchorMax_[a] - anchorMin_[a]);
  SetSizeDelta(sd);
}
void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 pos, Vector2 pivot) {
  Rect pr = ParentRect();
  // Needed although anchored_ is overwritten below: it sets synced_, without which the next Sync
  // would derive anchored_ afresh from the local position.
  Sync(pr);
  anchorMin_ = anchorMax_ = anchor;
  pivot_ = pivot;
  sizeDelta_ = size;
  anchored_ = pos;
  Write(pr);
  Canvas::MarkLayoutDirty();
}
void RectTransform::Stretch() {
  Rect pr = ParentRect();
  Sync(pr);
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {0, 0};
  anchored_ = {0, 0};
  Write(pr);
  Canvas::MarkLayoutDirty();
}

Vector3 RectTransform::localScale() const { return transform().localScale(); }
void RectTransform::SetLocalScale(const Vector3& s) { transform().SetLocalScale(s); }

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  Rect r = rect();
  Matrix4 m = transform().localToWorldMatrix();
  const Vector2 c[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(c[i].x, c[i].y, 0, 1));
}

Rect RectTransform::GetWorldRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
  Matrix4 inv = transform().worldToLocalMatrix();
  Vector4 p0 = inv * Vector4(screen.x, screen.y, 0, 1);
  Vector4 d = inv * Vector4(0, 0, 1, 0);
  // The screen point is a ray along z, met with the local plane z = 0. Near zero the two are
  // parallel, and local is left unwritten.
  if (std::fabs(d.z) < 1e-9f) return false;
  if (!std::isfinite(p0.x) || !std::isfinite(p0.y)) return false;  // zero scale: no plane
  float t = -p0.z / d.z;
  local = {p0.x + t * d.x, p0.y + t * d.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 l;
  if (!ScreenPointToLocal(screen, l)) return false;
  Rect r = rect();
  if (r.width <= 0 || r.height <= 0) return false;
  return r.Contains(l);
}

}  // namespace eng
