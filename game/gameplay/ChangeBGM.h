#pragma once
// The menu's music: plays the chosen dance's music from its object's audio source, and switches to the
// new dance's music, from its beginning, as soon as another dance is chosen.
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class ChangeBGM : public eng::Component {
 public:
  eng::Handle<eng::AudioSource> _bgmAudio;  // the audio source of its own object, taken when first created
  static constexpr std::string_view Music = "Music/";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void PlayAudioClicp();
  void OnChangeDance();
};
