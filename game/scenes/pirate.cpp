#include "game/scenes/pirate.h"

#include "engine/audio/AudioSource.h"
#include "game/scenes/DecorationRandom.h"
#include "engine/core/Time.h"

void pirate::Start() { maxTime = float(DecorationRandom::Range(5, 10)); }  // whole seconds, 5 to 9

void pirate::Update() {
  timer += eng::Time::deltaTime();
  if (timer < maxTime) return;
  timer = 0;
  if (eng::AudioSource* a = _haioAudio.Get()) a->Play();  // a missing source only silences the shout
  maxTime = float(DecorationRandom::Range(10, 20));  // whole seconds, 10 to 19
}
