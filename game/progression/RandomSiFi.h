#pragma once
// Shows one decoration of SiFiS, drawn at random before the first frame; the others are left as they are.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class RandomSiFi : public eng::Component {
 public:
  std::vector<eng::Handle<eng::GameObject>> SiFiS;

  void Start() override;
};
