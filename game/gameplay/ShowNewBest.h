#pragma once
// On a result panel: shows the new-best marker once after the best score was beaten. The flag is static,
// so a best beaten in a run left without a panel is announced by the next panel that has a marker.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class ShowNewBest : public eng::Component {
 public:
  eng::Handle<eng::GameObject> NewBest;  // set by the scene author
  static inline bool isNewBest = false;

  void OnEnable() override;
};
