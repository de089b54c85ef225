#pragma once
// The win panel's buttons. Each adds the level's star and win and leaves the level; they differ in what the
// run's tools and oil drums bring (cashed in, doubled with the run's coins by a video, or dropped) and in
// where they lead (the next level or home).
#include "engine/core/Component.h"

class GameWin : public eng::Component {
 public:
  // Claim: the run's tools and oil drums are saved, and the next level starts.
  void OnLickCLAIM();
  // Double, by a rewarded video: the run's coins once more, twice its tools and oil drums, then the next level.
  void LookRvDoubleRecevie();
  // Home, cashing in the run's tools and oil drums.
  void OnWinGoHomeClick();
  // Home without cashing in.
  void OnHomeButtonClick();
};
