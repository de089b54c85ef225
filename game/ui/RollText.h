#pragma once
// A panel that shows one of its texts at a time and moves on to the next every MaxTime seconds, playing
// its "RollText" animation state at each switch.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace eng {
class Animator;
}

class RollText : public eng::Component {
 public:
  float MaxTime = 3;  // seconds each text stays; set by the scene author
  float timer = 0;
  std::vector<eng::Handle<eng::GameObject>> texts;  // set by the scene author, in order
  eng::Handle<eng::Animator> anim;  // the animator on this object, taken when first created
  int32_t index = 0;  // the text shown last

  void Awake() override;
  void Update() override;
  void ChangeViewText();
};
