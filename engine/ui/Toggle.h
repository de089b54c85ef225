#pragma once
// An on/off switch: a click while interactable flips isOn; the checkmark graphic is enabled while on
// and disabled while off; onValueChanged runs when the value actually changes. In a ToggleGroup,
// turning one on turns the others off, and (unless the group allows switching off) the one that is on
// stays on when clicked.
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  Graphic* graphic() const;
  void SetGraphic(Graphic* g);
  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* g);

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData&) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();

  bool isOn_ = false;
  Handle<Graphic> graphic_;
  Handle<ToggleGroup> group_;
};

}  // namespace eng
