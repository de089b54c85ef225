/*
 * Builds a clip path from a fixed prefix and the chosen dance, then restarts the audio source with
 * that clip. Enabling and the dance-change event share this one routine, which reads the current
 * choice itself, so the event needs to carry no data. The source found in Awake is required;
 * without it the routine returns before loading anything.
 */
#include "game/gameplay/ChangeBGM.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/core/AllEventName.h"
#include "game/core/Catalogue.h"
#include "game/core/EventCenter.h"

void ChangeBGM::Awake() {
  _bgmAudio = GetComponent<eng::AudioSource>();
  if (!_bgmAudio) eng::Log::Warning("ChangeBGM on \"{}\": no audio source on its object; the menu stays silent", name());
}

void ChangeBGM::OnEnable() {
  EventCenter::Instance()->AddEventListener(AllEventName::ChangeDance, EventHandler::Of<&ChangeBGM::OnChangeDance>(this));
  // A dance chosen while this was disabled raised no call here, so the choice is read again.
  PlayAudioClicp();
}

void ChangeBGM::OnDisable() {
  EventCenter::Instance()->RemoveEventListener(AllEventName::ChangeDance,
                                               EventHandler::Of<&ChangeBGM::OnChangeDance>(this));
}

void ChangeBGM::PlayAudioClicp() {
  eng::AudioSource* source = _bgmAudio.Get();
  if (!source) return;
  source->Stop();
  std::string path(Music);
  path += Catalogue::ChosenDance();
  auto clip = eng::Resources::Load<eng::AudioClip>(path);
  if (!clip) eng::Log::Warning("ChangeBGM: no music clip at \"{}\"; the menu plays without music", path);
  source->SetClip(std::move(clip));
  source->Play();
}

void ChangeBGM::OnChangeDance() { PlayAudioClicp(); }
