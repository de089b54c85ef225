/*
 * Keeps a switch's value, its checkmark and its group in step. Clicks and setters go through Set,
 * which lets the group refuse, stores and shows the value, and notifies last.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace eng {

Graphic* Toggle::graphic() const { return graphic_.Get(); }
ToggleGroup* Toggle::group() const { return group_.Get(); }

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.Get()) old->Unregister(this);
  group_ = g;
  // An inactive toggle only remembers the group; OnEnable registers it later.
  if (g && IsActiveAndEnabled()) {
    g->Register(this);
    if (isOn_) g->TurnOthersOff(this);
  }
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.Get(); g && g->enabled() != isOn_) g->SetEnabled(isOn_);
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group_.Get();
  bool grouped = g && g->IsActiveAndEnabled() && IsActiveAndEnabled();
  if (grouped && !on && !g->allowSwitchOff()) return;  // the group needs one on
  isOn_ = on;
  ShowGraphic();
  // Runs after isOn_ is stored and before this toggle's own event, so listeners to that event find
  // the others already off.
  if (grouped && on) g->TurnOthersOff(this);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.Get()) {
    g->Register(this);
    if (isOn_) g->TurnOthersOff(this);
  }
  ShowGraphic();
}
void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace eng
