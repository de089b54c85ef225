#pragma once
// The launch gate and the end of the intro. In the launch scene it sends the player to the intro while
// the intro has never been watched to its end, and to the start menu otherwise; the intro scene carries
// one too, for PlayMovieEnd, and there its creation does nothing.
#include "engine/core/Component.h"

class StartGameBlack : public eng::Component {
 public:
  void Awake() override;
  // The intro has ended (played out or skipped): count the viewing and go to the start menu.
  void PlayMovieEnd();
};
