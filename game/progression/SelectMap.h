#pragma once
// The map list panel: the star count, "X" and the number, each time it opens.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class SelectMap : public eng::Component {
 public:
  eng::Handle<eng::Text> _starCount;  // set by the scene author

  void OnEnable() override;
};
