/*
 * Moves a content rect inside a viewport by changing its anchored position, with all measuring
 * done in the space of the content's parent. Drag events place the content from the point where
 * the press began, and LateUpdate applies inertia, the elastic pull back and clamping once the
 * drag is over. While a drag lasts, LateUpdate instead measures the velocity that inertia will
 * start from. Both paths use the same bounds correction, and prevPosition_ with havePrev_ lets
 * LateUpdate notice moves and report them.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {
// How far content dragged `over` units past its bound actually moves: less and less the farther.
float RubberBand(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result grows with the overshoot but stays below viewSize: with a view of 100, an overshoot
  // of 100 gives (1 - 1 / 1.55) * 100, about 35.5. The sign of the overshoot is kept.
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// Critically damped approach of target; vel carries over between calls.
float SmoothDamp(float current, float target, float& vel, float smoothTime, float dt) {
  // Elasticity may be set to 0, and this floor keeps the division below finite.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (vel + omega * change) * dt;
  vel = (vel - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((target - current > 0) == (out > target)) {  // overshot: stop at the target
    out = target;
    vel = 0;
  }
  return out;
}
}  // namespace

RectTransform* ScrollRect::content() const { return content_.Get(); }
void ScrollRect::SetContent(RectTransform* c) {
  content_ = c;
  // Forgets the old content's position, so the jump to the new one is not taken for a move or
  // turned into drag velocity.
  havePrev_ = false;
}
void ScrollRect::SetViewport(RectTransform* v) { viewport_ = v; }

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return gameObject()->GetComponent<RectTransform>();
}

Vector2 ScrollRect::ContentPosition() const {
  RectTransform* c = content_.Get();
  return c ? c->anchoredPosition() : Vector2(0, 0);
}
void ScrollRect::SetContentPosition(Vector2 p) {
  if (RectTransform* c = content_.Get()) c->SetAnchoredPosition(p);
}

bool ScrollRect::GetBounds(Bounds& b) const {
  RectTransform* c = content_.Get();
  RectTransform* v = viewport();
  if (!c || !v) return false;
  Transform* parent = c->transform().parent();
  // The content's box comes from its local position and scale alone; its rotation is not taken
  // into account.
  Rect cr = c->rect();
  Vector3 lp = c->transform().localPosition(), ls = c->transform().localScale();
  b.contentMin = {lp.x + cr.x * ls.x, lp.y + cr.y * ls.y};
  b.contentMax = {lp.x + (cr.x + cr.width) * ls.x, lp.y + (cr.y + cr.height) * ls.y};
  // A negative scale flips the box, while the later comparisons rely on min being below max.
  if (b.contentMin.x > b.contentMax.x) std::swap(b.contentMin.x, b.contentMax.x);
  if (b.contentMin.y > b.contentMax.y) std::swap(b.contentMin.y, b.contentMax.y);
  // When the viewport is the content's direct parent, its rect is already in the right space.
  // Otherwise its world corners are brought into that space and boxed.
  if (parent == &v->transform()) {
    Rect vr = v->rect();
    b.viewMin = {vr.x, vr.y};
    b.viewMax = {vr.x + vr.width, vr.y + vr.height};
  } else {
    Vector3 corners[4];
    v->GetWorldCorners(corners);
    b.viewMin = Vector2(1e30f);
    b.viewMax = Vector2(-1e30f);
    for (auto& w : corners) {
      Vector2 p = parent ? Vector2(parent->InverseTransformPoint(w)) : Vector2(w);
      b.viewMin = glm::min(b.viewMin, p);
      b.viewMax = glm::max(b.viewMax, p);
    }
  }
  return true;
}

float ScrollRect::NormalizedPosition(int axis) const {
  Bounds b;
  if (!GetBounds(b)) return 0;
  // The hidden length is how much longer the content is than the view. With a view of 0 to 100 and
  // content from -50 to 250 it is 200, and the position is (0 + 50) / 200 = 0.25. Content that
  // fits has no range to divide by, so it reports 0 or 1.
  float hidden = (b.contentMax[axis] - b.contentMin[axis]) - (b.viewMax[axis] - b.viewMin[axis]);
  if (hidden <= 1e-4f) return b.viewMin[axis] > b.contentMin[axis] ? 1.0f : 0.0f;
  return (b.viewMin[axis] - b.contentMin[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  if (std::isnan(value)) return;
  Bounds b;
  if (!GetBounds(b)) return;
  float hidden = (b.contentMax[axis] - b.contentMin[axis]) - (b.viewMax[axis] - b.viewMin[axis]);
  velocity_[axis] = 0;  // a position set from code wins over any inertia
  if (hidden <= 1e-4f) return;
  // The inverse of NormalizedPosition: for 0.25 with 200 hidden and the view starting at 0, the
  // content's edge has to go to -50. The value is not clamped, so one outside 0 to 1 places the
  // content past its bounds.
  float delta = (b.viewMin[axis] - value * hidden) - b.contentMin[axis];
  if (std::fabs(delta) < 1e-6f) return;
  Vector2 p = ContentPosition();
  p[axis] += delta;
  SetContentPosition(p);
  // Recorded here because the event is raised just below; LateUpdate would otherwise see the same
  // move and report it again.
  prevPosition_ = p;
  onValueChanged.Invoke({NormalizedPosition(0), NormalizedPosition(1)});
}

// Returns the correction to add, not the excess, for the content shifted by delta. If the view
// starts at 0 and the content's left edge would land at 20, the x result is -20. Axes that may not
// scroll yield 0.
Vector2 ScrollRect::OutOfBounds(const Bounds& b, Vector2 delta) const {
  Vector2 off(0, 0);
  if (movement_ == MovementType::Unrestricted) return off;
  for (int a = 0; a < 2; ++a) {
    if ((a == 0 && !horizontal_) || (a == 1 && !vertical_)) continue;
    float cmin = b.contentMin[a] + delta[a], cmax = b.contentMax[a] + delta[a];
    float size = cmax - cmin, view = b.viewMax[a] - b.viewMin[a];
    if (size <= view) {
      // Content smaller than the view rests at its start: left, or top.
      off[a] = a == 0 ? b.viewMin[a] - cmin : b.viewMax[a] - cmax;
    } else if (cmin > b.viewMin[a]) {
      off[a] = b.viewMin[a] - cmin;
    } else if (cmax < b.viewMax[a]) {
      off[a] = b.viewMax[a] - cmax;
    }
  }
  return off;
}

bool ScrollRect::PointerInContentParent(Vector2 screen, Vector2& local) const {
  RectTransform* c = content_.Get();
  if (!c) return false;
  Transform* parent = c->transform().parent();
  if (!parent) {
    local = screen;
    return true;
  }
  Matrix4 inv = parent->worldToLocalMatrix();
  // Casts a ray along the screen's z axis through the pointer and meets the parent's z = 0 plane,
  // so a rotated or scaled canvas works too. A plane seen edge-on has no usable meeting point and
  // gives false.
  Vector4 p0 = inv * Vector4(screen.x, screen.y, 0, 1);
  Vector4 d = inv * Vector4(0, 0, 1, 0);
  if (std::fabs(d.z) < 1e-9f || !std::isfinite(p0.x)) return false;
  float t = -p0.z / d.z;
  local = {p0.x + t * d.x, p0.y + t * d.y};
  return true;
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  if (!IsActiveAndEnabled() || !content_) return;
  // From the press point, so the content follows the finger exactly, threshold included.
  if (!PointerInContentParent(e.pressPosition, pointerStart_)) return;
  contentStart_ = ContentPosition();
  velocity_ = {0, 0};
  dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!dragging_ || !IsActiveAndEnabled()) return;
  Vector2 local;
  if (!PointerInContentParent(e.position, local)) return;
  Vector2 current = ContentPosition();
  // Computed from the drag's start and not from the last event, so rounding and bounds corrections
  // do not add up over a long drag.
  Vector2 pos = contentStart_ + (local - pointerStart_);
  if (!horizontal_) pos.x = current.x;
  if (!vertical_) pos.y = current.y;
  Bounds b;
  if (GetBounds(b)) {
    Vector2 off = OutOfBounds(b, pos - current);
    // Brings the content back exactly to its bound; Elastic then lets part of the overshoot
    // through again. Dragged 100 past the bound of a 100 wide view, off is -100 and RubberBand
    // gives about -35.5, so the content ends 35.5 past it.
    pos += off;
    if (movement_ == MovementType::Elastic)
      for (int a = 0; a < 2; ++a)
        if (off[a] != 0) pos[a] -= RubberBand(off[a], b.viewMax[a] - b.viewMin[a]);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(const PointerEventData& e) {
  if (!dragging_) return;
  // Cleared before the event so that listeners see isDragging() as false. The velocity stays,
  // which is what lets the content glide on after release.
  dragging_ = false;
  onEndDrag.Invoke(e);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {0, 0};
  havePrev_ = false;
}

void ScrollRect::LateUpdate() {
  // Unscaled time keeps scrolling alive while the game's time scale is 0. The check below also
  // protects the division by dt.
  float dt = Time::unscaledDeltaTime();
  RectTransform* c = content_.Get();
  if (!c || dt <= 0) return;
  Bounds b;
  if (!GetBounds(b)) return;
  Vector2 pos = ContentPosition();
  Vector2 start = pos;
  Vector2 off = OutOfBounds(b, {0, 0});
  if (!dragging_ && (off != Vector2(0, 0) || velocity_ != Vector2(0, 0))) {
    for (int a = 0; a < 2; ++a) {
      if ((a == 0 && !horizontal_) || (a == 1 && !vertical_)) {
        velocity_[a] = 0;
        continue;
      }
      // Beyond a bound the spring replaces inertia on that axis but starts from the current
      // velocity, so a fling runs on a little before it turns back.
      if (movement_ == MovementType::Elastic && off[a] != 0) {
        float v = velocity_[a];
        pos[a] = SmoothDamp(pos[a], pos[a] + off[a], v, elasticity_, dt);
        velocity_[a] = std::fabs(v) < 1 ? 0 : v;
      } else if (inertia_) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 1000 is 135 after one second. Speeds below 1 are cut to 0, since decay alone would
        // never end.
        velocity_[a] *= std::pow(deceleration_, dt);
        if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    // The bounds were measured before this frame's move, so the distance moved since is passed as
    // the delta.
    if (movement_ == MovementType::Clamped) pos += OutOfBounds(b, pos - start);
    if (pos != start) SetContentPosition(pos);
  }
  if (dragging_ && inertia_ && havePrev_) {
    Vector2 v = (pos - prevPosition_) / dt;
    // Blends about a sixth of the new speed in per frame at 60 frames per second. This evens out
    // jitter, and a finger that rests before release lets the velocity die away.
    velocity_ = glm::mix(velocity_, v, std::min(1.0f, dt * 10));
  }
  // Compares with the last frame's position, so moves made directly on the content are reported as
  // well. The first frame after a reset only records.
  if (havePrev_ && pos != prevPosition_) onValueChanged.Invoke({NormalizedPosition(0), NormalizedPosition(1)});
  prevPosition_ = pos;
  havePrev_ = true;
}

}  // namespace eng
