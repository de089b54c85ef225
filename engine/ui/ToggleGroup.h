#pragma once
// Keeps at most one of its toggles on (exactly one, unless allowSwitchOff).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool on) { allowSwitchOff_ = on; }
  bool AnyTogglesOn() const;
  // The first toggle of the group that is on, or null.
  Toggle* ActiveToggle() const;

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void TurnOthersOff(Toggle* keep);

  bool allowSwitchOff_ = false;
  std::vector<Handle<Toggle>> toggles_;
};

}  // namespace eng
