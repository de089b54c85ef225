#pragma once
// Flips a bool parameter of the Animator on its object every `interval` seconds of game time, so the
// character keeps switching between its two states.
#include <string>

#include "engine/core/Component.h"

namespace gallery {

class WaveSwitch : public eng::Component {
 public:
  std::string parameter = "Wave";
  float interval = 2;  // seconds

  void Update() override;

 private:
  float elapsed_ = 0;
};

}  // namespace gallery
