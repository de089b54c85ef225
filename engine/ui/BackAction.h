#pragma once
// What "back" does (Escape, a pad's East or Back button): the most recently enabled BackAction runs its
// onBack. A panel or popup carries one that closes it; a scene carries one at its root for what back
// means when nothing is open (ask before leaving the game). With none enabled, back does nothing.
#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class BackAction : public Component {
 public:
  UiEvent<> onBack;

  void OnEnable() override;
  void OnDisable() override;

  // Runs the current BackAction; false when there is none.
  static bool Run();
  static BackAction* current();
};

}  // namespace eng
