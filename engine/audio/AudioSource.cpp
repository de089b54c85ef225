/*
 * Runs a play, pause and stop state on game time and passes each change on to mixer voices through
 * Audio. The position in the clip is worked out on demand: Elapsed takes it from startTime_ while
 * playing and from pausedElapsed_ while paused, so state_ can still say Playing after a clip
 * played once has run out. One-shots sit outside that state in four slots, each with its own
 * voice, end time and scale.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

AudioSource::~AudioSource() {
  Audio::Stop(voice_);
  for (auto& s : oneShots_) Audio::Stop(s.voice);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) {
  volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
  Audio::SetGain(voice_, Gain());
  for (auto& s : oneShots_) Audio::SetGain(s.voice, Gain() * s.scale);
}

void AudioSource::SetMute(bool on) {
  mute_ = on;
  // Setting the same volume again pushes the new Gain() to the clip's voice and the one-shots,
  // while volume_ itself outlives the mute.
  SetVolume(volume_);
}

double AudioSource::Elapsed() const {
  if (state_ == State::Paused) return pausedElapsed_;
  if (state_ == State::Stopped) return 0;
  return Time::time() - startTime_;
}

void AudioSource::Play() {
  if (!clip_ || !IsActiveAndEnabled()) {
    if (clip_) Log::Debug("AudioSource on \"{}\": Play on a disabled source ignored", name());
    return;
  }
  state_ = State::Playing;
  playLoop_ = loop_;
  startTime_ = Time::time();
  pausedElapsed_ = 0;
  voice_ = Audio::Start(*clip_, loop_, Gain(), voice_, group);
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  pausedElapsed_ = 0;
  Audio::Stop(voice_);
  voice_ = {};
  for (auto& s : oneShots_) {
    Audio::Stop(s.voice);
    s = OneShot{};
  }
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  // Read before state_ changes, because a paused source answers with the old pausedElapsed_.
  pausedElapsed_ = Elapsed();
  state_ = State::Paused;
  Audio::Pause(voice_);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  // Shifts the start by the time spent paused: started at 10, paused at 12 and resumed at 20 gives
  // 18, so Elapsed goes on from 2.
  startTime_ = Time::time() - pausedElapsed_;
  Audio::Resume(voice_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip || !IsActiveAndEnabled()) return;
  float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
  // A slot that has finished, else the one that ends first.
  double now = Time::time();
  OneShot* slot = &oneShots_[0];
  for (auto& s : oneShots_) {
    if (!s.clip || s.endTime <= now) {
      slot = &s;
      break;
    }
    if (s.endTime < slot->endTime) slot = &s;
  }
  Audio::Voice reuse = slot->voice;
  slot->voice = Audio::Start(*clip, false, Gain() * scale, reuse, group);
  if (!Audio::Owns(slot->voice)) Audio::Stop(reuse);
  slot->endTime = now + clip->length();
  slot->scale = scale;
  slot->clip = std::move(clip);
}

bool AudioSource::isPlaying() const {
  if (state_ != State::Playing || !clip_) return false;
  if (playLoop_) return clip_->length() > 0;
  // Finished once its length has passed; the margin absorbs float rounding of summed frame times.
  return Elapsed() + 1e-5 < double(clip_->length());
}

float AudioSource::time() const {
  if (!clip_ || state_ == State::Stopped || (state_ == State::Playing && !isPlaying())) return 0;
  double e = Elapsed();
  double len = clip_->length();
  // A 2 s loop 5 s after its start is 1 s in; the length check keeps fmod from dividing by zero.
  if (playLoop_ && len > 0) e = std::fmod(e, len);
  return float(std::min(e, len));
}

int AudioSource::oneShotsPlaying() const {
  int n = 0;
  double now = Time::time();
  for (auto& s : oneShots_)
    if (s.clip && s.endTime > now) ++n;
  return n;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace eng
