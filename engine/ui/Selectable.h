#pragma once
// Base of the interactive widgets: an interactable flag (also withheld by a CanvasGroup above), and a
// colour tint on its target graphic for the normal, highlighted (pointer over it), pressed and disabled
// (dimmed) looks. The target graphic defaults to the Graphic on the same object. The one element with
// keyboard focus (EventSystem's selection) is drawn selected: grown a little and lit, with the
// EventSystem's focus ring behind it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {

class Graphic;

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
 public:
  enum class State { Normal, Highlighted, Selected, Pressed, Disabled };
  struct Colors {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    Color selected = Color::White();
  };
  // How much the selected element grows.
  static constexpr float kSelectedScale = 1.06f;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable, active and enabled, and allowed by every CanvasGroup above.
  bool IsInteractable() const;

  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g);
  const Colors& colors() const { return colors_; }
  void SetColors(const Colors& c);
  State currentState() const;
  bool selected() const { return selected_; }
  // Every enabled selectable, in the order they were enabled (for keyboard navigation).
  static const std::vector<Handle<Selectable>>& All();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnPointerEnter(const PointerEventData&) override;
  void OnPointerExit(const PointerEventData&) override;
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;

 protected:
  void RefreshLook();
  friend class EventSystem;
  void SetSelected(bool on);

 private:
  bool interactable_ = true;
  Colors colors_;
  Handle<Graphic> target_;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;
  Vector3 unselectedScale_{1, 1, 1};
  State shown_ = State::Normal;
  bool shownValid_ = false;
};

}  // namespace eng
