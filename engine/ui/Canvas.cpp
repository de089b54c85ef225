/*
 * Turns the screen size into a scale and a rectangle for each root canvas and lays out its tree
 * from there. Canvases join a registry in Awake and leave it in OnDestroy; ForceUpdateCanvases
 * walks it, places each root, then hands rect() down through LayoutTree. A shared dirty flag and
 * the screen size of the last pass tell LayoutDirty whether another is due.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {
std::vector<Handle<Canvas>>& Registry() {
  static std::vector<Handle<Canvas>> r;
  return r;
}
long nextCreationIndex = 0;

// Lays out one subtree top-down; objects without a RectTransform pass their parent's rect through.
void LayoutTree(Transform* t, const Rect& parentRect) {
  GameObject* go = t->gameObject();
  if (!go->IsAlive()) return;
  Rect mine = parentRect;
  if (auto* rt = go->GetComponent<RectTransform>()) {
    rt->ApplyLayout(parentRect);
    // Children are laid out against this element's own rect, so it has to be settled before the
    // recursion.
    mine = rt->RectIn(parentRect);
  }
  for (Transform* c : t->children()) LayoutTree(c, mine);
}
}  // namespace

void Canvas::SetScaleMode(ScaleMode m) {
  scaleMode_ = m;
  MarkLayoutDirty();
}
void Canvas::SetReferenceResolution(Vector2 r) {
  referenceResolution_ = r;
  MarkLayoutDirty();
}
void Canvas::SetMatchWidthOrHeight(float m) {
  match_ = Clamp01(m);
  MarkLayoutDirty();
}
void Canvas::SetConstantScaleFactor(float s) {
  // rect() divides by the scale, so zero and negative values become 1.
  constantScale_ = s > 0 ? s : 1;
  MarkLayoutDirty();
}

float Canvas::scaleFactor() const {
  if (scaleMode_ == ScaleMode::ConstantPixelSize) return constantScale_;
  float w = float(Screen::width()), h = float(Screen::height());
  // A window or reference without area would mean a division by zero or the log of zero; 1 keeps
  // rect() finite.
  if (w <= 0 || h <= 0 || referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1;
  if (scaleMode_ == ScaleMode::FitInside) return std::min(w / referenceResolution_.x, h / referenceResolution_.y);
  // Blending in log space treats doubling and halving alike.
  float lw = std::log2(w / referenceResolution_.x);
  float lh = std::log2(h / referenceResolution_.y);
  // On a 1080 x 960 screen with reference 540 x 960, lw is 1 and lh is 0; a match of 0.5 gives
  // 2^0.5, about 1.41.
  return std::exp2(Lerp(lw, lh, match_));
}

Rect Canvas::rect() const {
  float s = scaleFactor();
  float w = std::max(0, Screen::width()) / s, h = std::max(0, Screen::height()) / s;
  // A 1080 x 1920 screen at scale 2 gives (-270, -480, 540, 960).
  return {-w * 0.5f, -h * 0.5f, w, h};
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = gameObject()->transform().parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::ApplyScreenPlacement() {
  // A nested canvas gets its place from the outer layout, which screen placement would overwrite.
  if (!isRootCanvas()) return;
  float s = scaleFactor();
  Transform& t = transform();
  t.SetRotation(IdentityRotation());
  t.SetLocalScale({s, s, 1});
  t.SetPosition({Screen::width() * 0.5f, Screen::height() * 0.5f, 0});
}

void Canvas::Awake() {
  // A second Awake must neither register the canvas twice nor change its place among ties.
  if (!registered_) {
    registered_ = true;
    creationIndex_ = nextCreationIndex++;
    Registry().push_back(this);
  }
  ApplyScreenPlacement();
  MarkLayoutDirty();
}
void Canvas::OnEnable() { MarkLayoutDirty(); }
void Canvas::OnDisable() { MarkLayoutDirty(); }
void Canvas::OnDestroy() {
  auto& r = Registry();
  std::erase_if(r, [this](const Handle<Canvas>& h) { return !h || h.Get() == this; });
}

// A resize counts as dirty without a call to MarkLayoutDirty.
bool Canvas::LayoutDirty() { return dirty_ || Screen::width() != lastScreenW_ || Screen::height() != lastScreenH_; }

void Canvas::GetRootCanvases(std::vector<Canvas*>& out) {
  out.clear();
  for (auto& h : Registry()) {
    Canvas* c = h.Get();
    if (c && c->gameObject()->activeInHierarchy() && c->isRootCanvas()) out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
    return a->creationIndex_ < b->creationIndex_;
  });
}

void Canvas::ForceUpdateCanvases() {
  auto& r = Registry();
  std::erase_if(r, [](const Handle<Canvas>& h) { return !h; });
  // Inactive canvases are laid out too, so that positions read while hidden are current.
  for (size_t i = 0; i < r.size(); ++i) {
    Canvas* c = r[i].Get();
    // Nested canvases are reached through their root's LayoutTree.
    if (!c || !c->isRootCanvas()) continue;
    c->ApplyScreenPlacement();
    Rect cr = c->rect();
    for (Transform* ch : c->transform().children()) LayoutTree(ch, cr);
  }
  dirty_ = false;
  lastScreenW_ = Screen::width();
  lastScreenH_ = Screen::height();
}

}  // namespace eng
