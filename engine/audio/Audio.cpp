/*
 * Plays clips on a fixed set of SDL_mixer channels and keeps its own record of who holds each one.
 * Init opens the device; Start picks a channel and returns a voice with a fresh token, and Stop,
 * Pause, Resume and SetGain act only while Owns finds that token on the channel. Mutes, master
 * volume and the background pause live in one shared state, which outlasts Shutdown. With no
 * device open, these calls still record their switches but touch no channel.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

struct Channel {
  uint64_t token = 0;  // 0: owned by no sound
  float gain = 1;
  AudioGroup group = AudioGroup::Effects;
  bool heldByPause = false;  // paused by SetDevicePaused, resumed by it
};

struct State {
  bool open = false;
  bool muted = false;
  bool groupMuted[2] = {false, false};
  bool devicePaused = false;
  float master = 1;
  uint64_t nextToken = 1;
  bool warnedFull = false;
  bool silencedSounds = false;  // a device that would not open turned the synthesiser silent
  std::array<Channel, Audio::kMixChannels> channels{};
};
State& S() {
  static State s;
  return s;
}

// Either mute gives 0; otherwise gain and master multiply, so 0.5 and 0.5 give 0.25 of 128, which
// is 32.
int MixVolume(float gain, AudioGroup group) {
  const State& s = S();
  if (s.muted || s.groupMuted[int(group)]) return 0;
  float v = std::clamp(gain, 0.0f, 1.0f) * s.master;
  return int(std::lround(v * MIX_MAX_VOLUME));
}

void ApplyAllVolumes() {
  State& s = S();
  if (!s.open) return;
  // Each channel remembers its gain and group, so unmuting restores the right volume without
  // asking the sources.
  for (int ch = 0; ch < Audio::kMixChannels; ++ch) Mix_Volume(ch, MixVolume(s.channels[size_t(ch)].gain, s.channels[size_t(ch)].group));
}

// Nobody will hear a sound: clips keep their lengths only, and those still to be made are made silent.
void SilenceSounds() {
  // If the synthesiser was silent already, silencedSounds stays false and Shutdown will not undo a
  // choice made elsewhere.
  if (Synth::Silent()) return;
  Synth::SetSilent(true);
  S().silencedSounds = true;
}

// A sound that ran out keeps its token until its channel is taken here, so a finished channel is
// found through Mix_Playing.
int FreeChannel() {
  State& s = S();
  for (int ch = 0; ch < Audio::kMixChannels; ++ch)
    if (s.channels[size_t(ch)].token == 0 || !Mix_Playing(ch)) return ch;  // a paused channel counts as playing
  return -1;
}

}  // namespace

void Audio::Init(bool device) {
  Shutdown();
  State& s = S();
  if (!device) {
    Log::Info("audio: no sound device requested; running silent (sources still follow game time)");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("audio: cannot start SDL audio ({}); running silent", SDL_GetError());
    SilenceSounds();
    return;
  }
  // No format changes allowed: SDL converts for the hardware, so clips can be handed over as they are.
  if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, kOutputChannels, 1024, nullptr, 0) != 0) {
    Log::Warning("audio: cannot open the sound device ({}); running silent", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SilenceSounds();
    return;
  }
  Mix_AllocateChannels(kMixChannels);
  s.open = true;
  s.channels = {};
  // Applies mutes and master volume that were set before the mixer was open.
  ApplyAllVolumes();
  Log::Info("audio: mixer open with {} channels on the \"{}\" driver", kMixChannels,
            SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
}

void Audio::Shutdown() {
  State& s = S();
  // Comes before the `open` test, because the synthesiser is silenced exactly when the device did
  // not open.
  if (s.silencedSounds) Synth::SetSilent(false);
  s.silencedSounds = false;
  if (!s.open) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
  s.channels = {};
}

bool Audio::DeviceOpen() { return S().open; }

void Audio::SetMuted(bool muted) {
  S().muted = muted;
  ApplyAllVolumes();
}
bool Audio::IsMuted() { return S().muted; }

void Audio::SetGroupMuted(AudioGroup group, bool muted) {
  S().groupMuted[int(group)] = muted;
  ApplyAllVolumes();
}
bool Audio::IsGroupMuted(AudioGroup group) { return S().groupMuted[int(group)]; }

void Audio::SetDevicePaused(bool paused) {
  State& s = S();
  if (s.devicePaused == paused) return;
  s.devicePaused = paused;
  if (!s.open) return;
  for (int ch = 0; ch < kMixChannels; ++ch) {
    Channel& c = s.channels[size_t(ch)];
    // Channels that a source paused itself are skipped, so they are not marked and stay paused on
    // return.
    if (paused && c.token && Mix_Playing(ch) && !Mix_Paused(ch)) {
      Mix_Pause(ch);
      c.heldByPause = true;
    } else if (!paused && c.heldByPause) {
      // A sound stopped during the pause has token 0; its mark is cleared without resuming
      // anything.
      if (c.token) Mix_Resume(ch);
      c.heldByPause = false;
    }
  }
}
bool Audio::DevicePaused() { return S().devicePaused; }

void Audio::SetMasterVolume(float volume) {
  // Clamping would let NaN through, so a value that is not finite becomes full volume.
  S().master = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  ApplyAllVolumes();
}
float Audio::MasterVolume() { return S().master; }

bool Audio::Owns(Voice v) {
  const State& s = S();
  // A voice {3, 17} is refused once channel 3 carries token 18. Tokens are not reset by Shutdown,
  // so voices from an earlier Init do not match either.
  return s.open && v.channel >= 0 && v.channel < kMixChannels && v.token != 0 && s.channels[size_t(v.channel)].token == v.token;
}

Audio::Voice Audio::Start(const AudioClip& clip, bool loop, float gain, Voice reuse, AudioGroup group) {
  State& s = S();
  if (!s.open) return {};
  Mix_Chunk* chunk = clip.Chunk();
  if (!chunk) return {};
  // Restarting on its own channel cuts off the source's previous sound instead of layering a
  // second one over it.
  int ch = Owns(reuse) ? reuse.channel : FreeChannel();
  if (ch < 0) {
    if (!s.warnedFull) Log::Warning("audio: all {} mixer channels busy; \"{}\" is not heard", kMixChannels, clip.name());
    s.warnedFull = true;
    return {};
  }
  Channel& c = s.channels[size_t(ch)];
  c.gain = gain;
  c.group = group;
  c.heldByPause = false;
  // Set before playing, so the sound does not begin at the volume of the channel's last user.
  Mix_Volume(ch, MixVolume(gain, group));
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
    c.token = 0;
    return {};
  }
  // Nothing new sounds while the game is in the background.
  if (s.devicePaused) Mix_Pause(ch), c.heldByPause = true;
  // A reused channel gets a new token too, so the caller must keep the returned voice; the old one
  // no longer works.
  c.token = s.nextToken++;
  return {ch, c.token};
}

void Audio::Stop(Voice v) {
  if (!Owns(v)) return;
  Mix_HaltChannel(v.channel);
  S().channels[size_t(v.channel)].token = 0;
}

void Audio::Pause(Voice v) {
  if (!Owns(v)) return;
  Mix_Pause(v.channel);
  S().channels[size_t(v.channel)].heldByPause = false;  // its own pause: stays when the game comes back
}

void Audio::Resume(Voice v) {
  if (!Owns(v)) return;
  // While the game is in the background the channel is only marked, and SetDevicePaused(false)
  // resumes it.
  if (S().devicePaused)
    S().channels[size_t(v.channel)].heldByPause = true;  // resumes with the game
  else
    Mix_Resume(v.channel);
}

void Audio::SetGain(Voice v, float gain) {
  if (!Owns(v)) return;
  Channel& c = S().channels[size_t(v.channel)];
  // Stored unscaled, so later changes of mute or master volume start from the right gain.
  c.gain = gain;
  Mix_Volume(v.channel, MixVolume(gain, c.group));
}

int Audio::ChannelsSounding() {
  if (!S().open) return 0;
  // Mix_Playing counts paused channels as playing, so they are subtracted.
  return Mix_Playing(-1) - Mix_Paused(-1);
}

}  // namespace eng
