#pragma once
// Watch the intro again; its end counts one more viewing, as the first did.
#include "engine/core/Component.h"

class LookStory : public eng::Component {
 public:
  void OnLookStory();
};
