#include "engine/ui/UiRaycast.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {
struct Walk {
  Vector2 point;
  int sortingOrder;
  int depth;
  std::vector<RaycastResult>* out;
};

// Whether a component's type is a graphic, remembered per type: a failed cast through the interfaces of a
// button costs hundreds of instructions, and the walk asks it of every component of a graphic's object every
// frame. A slot that another type took is simply worked out again.
Graphic* AsGraphic(Component* c) {
  struct Known {
    const std::type_info* type = nullptr;
    bool graphic = false;
  };
  static Known known[64];
  const std::type_info* t = &typeid(*c);
  Known& k = known[(reinterpret_cast<uintptr_t>(t) >> 4) & 63];
  if (k.type == t && !k.graphic) return nullptr;
  auto* g = dynamic_cast<Graphic*>(c);
  k = {t, g != nullptr};
  return g;
}

// Visits in draw order; every graphic gets a depth so later (on top) ones sort first.
void Visit(Transform* t, Walk& w) {
  GameObject* go = t->gameObject();
  if (!go->IsAlive() || !go->activeSelf()) return;
  if (auto* nested = go->GetComponent<Canvas>(); nested && !nested->enabled()) return;
  if (auto* g = go->GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts()) return;
  if (auto* mask = go->GetComponent<RectMask>(); mask && mask->enabled()) {
    auto* rt = go->GetComponent<RectTransform>();
    if (rt && !rt->ContainsScreenPoint(w.point)) return;  // nothing below is hit outside the mask
  }
  // The object's memo answers "no graphic at all" without a cast per component (most objects of a tree).
  if (!FrameCaches::On() || go->GetComponent<Graphic>()) {
    for (auto& c : go->components()) {
      Graphic* g = AsGraphic(c.get());
      if (!g || !g->IsAlive() || !g->enabled()) continue;
      int depth = w.depth++;
      if (g->raycastTarget() && g->HitTest(w.point)) w.out->push_back({go, g, w.sortingOrder, depth, w.point});
    }
  }
  for (Transform* ch : t->children()) Visit(ch, w);
}
}  // namespace

namespace {
// The touch test's hits, with room made at start-up: the first press that hits an element in play
// allocates nothing.
std::vector<RaycastResult> MakeTouchHits() {
  std::vector<RaycastResult> v;
  v.reserve(32);
  return v;
}
std::vector<RaycastResult> touchHits = MakeTouchHits();

bool AnyOnUiLayer(const std::vector<RaycastResult>& hits) {
  for (const auto& h : hits)
    if (h.gameObject->layer() == layers::UI) return true;
  return false;
}

// One raycast a frame, however many ask (the event system, and every platform when the finger lifts):
// within a frame the touch answer of the last raycast is kept for the same point, until an object is
// deleted.
struct TouchMemo {
  long frame = -1;
  Vector2 point{0, 0};
  const EventSystem* es = nullptr;
  uint64_t deletions = 0;
  bool over = false;
} memo;

bool Sharing() { return World::Get().InFrame() && FrameCaches::On(); }

bool SharedTouch(Vector2 point) {
  return Sharing() && memo.frame == Time::frameCount() && memo.point == point && memo.es == EventSystem::current() &&
         memo.deletions == Object::Deletions();
}
}  // namespace

void UiRaycast::RaycastAll(Vector2 point, std::vector<RaycastResult>& out) {
  out.clear();
  if (Canvas::LayoutDirty()) Canvas::ForceUpdateCanvases();
  static std::vector<Canvas*> canvases;
  Canvas::GetRootCanvases(canvases);
  // Topmost canvas first; within one, the results come in draw order and are reversed.
  for (size_t i = canvases.size(); i-- > 0;) {
    Canvas* c = canvases[i];
    if (!c->enabled()) continue;
    size_t start = out.size();
    Walk w{point, c->sortingOrder(), 0, &out};
    Visit(&c->transform(), w);
    std::reverse(out.begin() + long(start), out.end());
  }
  if (Sharing())
    memo = {Time::frameCount(), point, EventSystem::current(), Object::Deletions(), AnyOnUiLayer(out)};
  else
    memo.frame = -1;
}

bool UiRaycast::IsPointerOverUI(Vector2 point) {
  EventSystem* es = EventSystem::current();
  if (!es) return false;
  if (SharedTouch(point)) return memo.over;
  std::vector<RaycastResult>& hits = touchHits;
  es->RaycastAll(point, hits);  // keeps the answer for the rest of the frame
  return AnyOnUiLayer(hits);
}

}  // namespace eng
