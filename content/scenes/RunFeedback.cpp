// The run's sound and feedback, for any run scene: the audio sources and clips of the run, the play area
// that tells the charge sound where a press is, the floor's colour steps and the sun that turns with
// every landing.
#include "content/scenes/Scenes.h"
#include "content/templates/RunSounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/AudioManager.h"
#include "game/gameplay/PlaneColorChange.h"
#include "game/gameplay/RotationLight.h"

namespace content {
namespace {

eng::AudioSource* Source(const char* name, eng::Transform* parent, eng::AudioGroup group, float volume,
                         const char* clip = nullptr, bool loop = false) {
  auto* src = eng::GameObject::Create(name, parent)->AddComponent<eng::AudioSource>();
  src->playOnAwake = false;
  src->group = group;
  src->SetVolume(volume);
  src->SetLoop(loop);
  if (clip) src->SetClip(eng::Resources::Load<eng::AudioClip>(clip));
  return src;
}

std::shared_ptr<eng::AudioClip> Clip(const char* path) { return eng::Resources::Load<eng::AudioClip>(path); }

}  // namespace

AudioManager* BuildRunFeedback(eng::GameObject* floor, eng::GameObject* sun, const std::vector<eng::Color>& floorColours) {
  // The play area: a screen-filling element on a canvas of its own, drawn and hit before every other
  // canvas so it never covers a button. It stays off the "UI" layer so that a press on it is a press on
  // the game, not on the interface.
  eng::GameObject* areaCanvas = eng::GameObject::Create("PlayAreaCanvas");
  areaCanvas->AddComponent<eng::Canvas>()->SetSortingOrder(-100);
  eng::GameObject* area = eng::GameObject::Create("PlayArea", &areaCanvas->transform());
  area->AddComponent<eng::RectTransform>()->Stretch();
  auto* image = area->AddComponent<eng::Image>();
  image->SetColor(eng::Color(1, 1, 1, 0));

  // The sources come first: they must be enabled when the manager, enabled after them, starts the music.
  eng::Transform* speakers = &eng::GameObject::Create("RunAudio")->transform();
  // Music sits under the effects so the landings and the ladder read clearly over it.
  eng::AudioSource* startBgm = Source("StartBgm", speakers, eng::AudioGroup::Music, 0.35f, nullptr, true);
  eng::AudioSource* winBgm = Source("WinBgm", speakers, eng::AudioGroup::Music, 0.7f, sounds::kWin);
  eng::AudioSource* sound = Source("Sound", speakers, eng::AudioGroup::Effects, 0.5f);
  eng::AudioSource* jumpDown = Source("JumpDown", speakers, eng::AudioGroup::Effects, 0.65f, sounds::kLand);
  eng::AudioSource* dieAudio = Source("DieAudio", speakers, eng::AudioGroup::Effects, 0.8f, sounds::kFail);
  eng::AudioSource* jumpCenter = Source("JumpCenter", speakers, eng::AudioGroup::Effects, 0.5f);
  auto* am = area->AddComponent<AudioManager>();
  am->_startBgm = startBgm;
  am->_winBgm = winBgm;
  am->_sound = sound;
  am->_jumpDown = jumpDown;
  am->_dieAudio = dieAudio;
  am->_jumpCenter = jumpCenter;
  am->_reading = Clip(sounds::kCharge);
  am->_jump = Clip(sounds::kChargeLoop);
  std::shared_ptr<eng::AudioClip>* combos[] = {&am->Combo1, &am->Combo2, &am->Combo3, &am->Combo4, &am->Combo5,
                                               &am->Combo6, &am->Combo7, &am->Combo8, &am->Combo9};
  for (size_t i = 0; i < 9; ++i) *combos[i] = Clip(sounds::kCombo[i]);

  if (floor) {
    floor->AddComponent<PlaneColorChange>()->m_colorList = floorColours;
  } else {
    eng::Log::Warning("run scene: no floor given; the floor does not change colour");
  }
  if (sun) {
    sun->AddComponent<RotationLight>()->Sun = sun;
  } else {
    eng::Log::Warning("run scene: no sun given; the light does not turn");
  }
  return am;
}

}  // namespace content
