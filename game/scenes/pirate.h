#pragma once
// A character that shouts now and then: first 5 to 9 s after the scene starts, then every 10 to 19 s.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace eng {
class AudioSource;
}

class pirate : public eng::Component {
 public:
  eng::Handle<eng::AudioSource> _haioAudio;  // the shout, set by the scene author
  float timer = 0;    // seconds since the last shout
  float maxTime = 0;  // seconds until the next shout

  void Start() override;
  void Update() override;
};
