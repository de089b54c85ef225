#pragma once
// The start menu's own buttons: start a run in the chosen map, the skin button's event, more games, the
// store page, coming soon and exit.
#include <functional>

#include "engine/core/Component.h"

class StartEenu : public eng::Component {
 public:
  // What the exit button does; the application sets it (game code does not own the main loop). Empty:
  // the press is only logged.
  static inline std::function<void()> QuitApplication;

  void OnStartGame();
  void OnClickSkinButton();
  void OnClickMoreGame();
  void OnCLickNiceGameButton();
  void OnComingSoon();
  void OnClickEixtButton();
};
