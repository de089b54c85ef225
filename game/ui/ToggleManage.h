#pragma once
// On a toggle's image: shows one picture for on and another for off.
#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

class ToggleManage : public eng::Component {
 public:
  eng::Sprite _green;  // on; set by the scene author
  eng::Sprite _dark;   // off; set by the scene author

  // Bound to the toggle's value change.
  void OnChangeImage(bool isOn);
};
