#pragma once
// One per scene: each frame its Update reads the primary pointer (engine Input) and sends pointer
// events to the topmost raycast target under it, through the handler interfaces of PointerHandlers.h:
//   enter/exit   as the topmost element changes (to the element and its ancestors, up to the first
//                ancestor shared with the previous one);
//   down         to the nearest object handling IPointerDownHandler (or IPointerClickHandler);
//   drag         to the nearest IDragHandler object: begin once the pointer moved pixelDragThreshold
//                pixels from the press, then every frame it moves, end at release. A drag that starts
//                on another object than the pressed one cancels the press (up, no click), so dragging
//                a scroll view from a button on it does not click the button;
//   up, click    at release: click when the object under the pointer handles clicks and is the pressed
//                object.
// current() is the most recently enabled EventSystem, or null when none is.
//
// Keyboard and gamepad: Tab (Shift+Tab back) and the arrow keys or the pad's d-pad move the keyboard focus
// between the selectables that can be pressed now (interactable, and on top at their centre, so the
// buttons of the panel in front); Enter, space or the pad's South button press the focused one; Escape or
// the pad's East or Back button runs the current BackAction. A press of the mouse or a finger clears the
// focus. While something has the focus, the action keys press it instead of acting as the finger.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/Selectable.h"

namespace eng {

class EventSystem : public Component {
 public:
  static EventSystem* current();

  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out);

  float pixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(float px) { dragThreshold_ = px < 0 ? 0 : px; }
  // The topmost element under the pointer at the last Update (null when none).
  GameObject* hoveredObject() const { return enter_.Get(); }
  GameObject* pressedObject() const { return press_.Get(); }
  // The selectable with keyboard focus, or null.
  Selectable* selected() const { return selected_.Get(); }
  void SetSelected(Selectable* s);
  bool dragging() const { return dragging_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Sends one event to every active, enabled component on target implementing I.
  template <class I, class F> static void Execute(GameObject* target, F&& call);
  // Nearest object from `from` upwards with an active, enabled component implementing I.
  template <class I> static GameObject* FindHandler(GameObject* from);

 private:
  void UpdateHover(GameObject* target);
  void ResetPointer();
  void UpdateKeyboard();
  bool Reachable(Selectable* s);
  Selectable* Neighbour(Selectable* from, Vector2 direction);
  Selectable* Next(Selectable* from, int step);
  void PlaceFocusRing();
  void FocusLost(Selectable* sel);
  Selectable* Uncovered();
  Handle<Selectable> selected_;
  // Focused elements that a panel opened over, latest last: the focus returns to them as panels close.
  static constexpr size_t kCoveredDepth = 8;
  std::vector<Handle<Selectable>> covered_;
  Handle<GameObject> ring_;
  std::vector<Selectable*> candidates_;

  float dragThreshold_ = 10;
  PointerEventData data_;
  Handle<GameObject> enter_, press_, drag_;
  std::vector<Handle<GameObject>> hovered_;
  std::vector<GameObject*> chain_;
  std::vector<RaycastResult> hits_;
  Vector2 lastPos_{0, 0};
  bool havePos_ = false;
  bool dragging_ = false;
  bool eligibleForClick_ = false;
};

template <class I, class F> void EventSystem::Execute(GameObject* target, F&& call) {
  if (!target || !target->IsAlive()) return;
  const auto& comps = target->components();
  for (size_t i = 0, n = comps.size(); i < n && i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<I*>(c)) World::Guard(c, "pointer event", [&] { call(*h); });
  }
}

template <class I> GameObject* EventSystem::FindHandler(GameObject* from) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    GameObject* go = t->gameObject();
    if (!go->IsAlive()) return nullptr;
    for (auto& c : go->components())
      if (c->IsAlive() && c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return go;
  }
  return nullptr;
}

}  // namespace eng
