#pragma once
// The oil-drum and tool hint: shown for one second from its button.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class TipOllToolUse : public eng::Component {
 public:
  eng::Handle<eng::GameObject> tips;  // set by the scene author

  void OnTipsClick();
  void HideTips();
};
