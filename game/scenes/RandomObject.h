#pragma once
// A group of alternative props of which one, drawn at random, is shown when the group is created.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class RandomObject : public eng::Component {
 public:
  std::vector<eng::Handle<eng::GameObject>> objects;  // the alternatives, set by the scene author

  void Awake() override;
};
