/*
 * Holds handles to the registered toggles and, when one turns on, switches off and notifies the
 * rest.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace eng {

void ToggleGroup::Register(Toggle* t) {
  for (auto& h : toggles_)
    if (h.Get() == t) return;
  toggles_.push_back(t);
}
void ToggleGroup::Unregister(Toggle* t) {
  std::erase_if(toggles_, [t](const Handle<Toggle>& h) { return !h || h.Get() == t; });
}
bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }
Toggle* ToggleGroup::ActiveToggle() const {
  for (auto& h : toggles_)
    if (Toggle* t = h.Get(); t && t->isOn()) return t;
  return nullptr;
}
void ToggleGroup::TurnOthersOff(Toggle* keep) {
  // By index, because a listener called below may change toggles_ and invalidate iterators.
  for (size_t i = 0; i < toggles_.size(); ++i)
    if (Toggle* t = toggles_[i].Get(); t && t != keep && t->isOn()) {
      // Written directly, since Set would refuse while allowSwitchOff_ is false.
      t->isOn_ = false;
      t->ShowGraphic();
      t->onValueChanged.Invoke(false);
    }
}

}  // namespace eng
