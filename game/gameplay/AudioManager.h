#pragma once
// The run's sound: the chosen dance's music, the charge sound while a finger is held on the play area
// (a held-charge loop takes over 0.3 s before the charge sound ends), a landing thump, a perfect-landing
// sound that climbs with the combo, the fail sound and the win music.
//
// It sits on a screen-covering element behind the HUD that answers pointer enter and exit. That element
// must not be on the "UI" layer, or the UI-touch test would count every press as a press on a button.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

class AudioManager : public eng::Component, public eng::IPointerEnterHandler, public eng::IPointerExitHandler {
 public:
  bool _isClickScreen = false;              // a press on the play area is going on
  eng::Handle<eng::AudioSource> _winBgm;    // win music
  eng::Handle<eng::AudioSource> _startBgm;  // the run's music; its clip becomes the chosen dance's at enable
  eng::Handle<eng::AudioSource> _sound;     // charge sounds
  eng::Handle<eng::AudioSource> _jumpDown;  // landing sound
  eng::Handle<eng::AudioSource> _dieAudio;  // fail sound
  std::shared_ptr<eng::AudioClip> _reading; // charge sound, once at the start of a press
  std::shared_ptr<eng::AudioClip> _jump;    // held-charge loop
  float _timer = 0;                         // seconds the current press has been held on the play area
  eng::Handle<eng::AudioSource> _jumpCenter;  // perfect-landing sounds
  // Perfect-landing sounds for combo counts 1 to 8, and Combo9 for every other count.
  std::shared_ptr<eng::AudioClip> Combo1, Combo2, Combo3, Combo4, Combo5, Combo6, Combo7, Combo8, Combo9;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  bool IsPointerOverUI() const;
  // Only a held pointer counts as a press: a mouse merely moving over the play area is no charge.
  void OnPointerEnter(const eng::PointerEventData& eventData) override;
  void OnPointerExit(const eng::PointerEventData& eventData) override;

  void OnJumpCenter();
  void OnHidGround();
  void OnGameWin();
  void OnPlayerDid();

  // The perfect-landing clip for a combo count.
  const std::shared_ptr<eng::AudioClip>& ComboClip(int count) const;
};
