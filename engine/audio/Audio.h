#pragma once
// The sound service: opens the mixer (or runs silent) and hands out mixer channels to audio sources.
//
// What a source reports ("is playing", its time) follows game time and never asks the device, so a
// run behaves the same with a sound card, with SDL's dummy driver (which plays in real time) and
// with no device at all. The device only makes the sound heard.
//
// Every sound is a clip on a mixer channel: music and effects mix together, and two music sources
// (a dance loop and a win jingle) can play at once.
#include <cstdint>

namespace eng {

class AudioClip;

// Which of the player's two switches a sound obeys: sound effects or music.
enum class AudioGroup { Effects, Music };

// A sound started on a mixer channel. The token tells whether the channel still belongs to that
// sound: once another sound takes the channel, operations through an old voice do nothing.
struct AudioVoice {
  int channel = -1;
  uint64_t token = 0;
};

class Audio {
 public:
  // Clips are kept as interleaved 16-bit stereo at this rate, the rate the mixer is opened with.
  static constexpr int kSampleRate = 44100;
  static constexpr int kOutputChannels = 2;
  // Mixer channels: enough for two music sources and a burst of overlapping effects.
  static constexpr int kMixChannels = 32;

  // Opens the mixer when `device` is true (SDL picks the driver; tests use SDL_AUDIODRIVER=dummy).
  // Without a device, or when opening fails, logs one line and runs silent. Calling it again first
  // shuts the previous state down.
  static void Init(bool device);
  static void Shutdown();
  static bool DeviceOpen();

  // Mute everything (sources keep their own state and their game-time clock).
  static void SetMuted(bool muted);
  static bool IsMuted();
  // The player's switches: a muted group keeps playing silently, like a muted source.
  static void SetGroupMuted(AudioGroup group, bool muted);
  static bool IsGroupMuted(AudioGroup group);
  // Holds every sounding channel (the window went to the background) and lets exactly those go on again;
  // sounds a source paused itself stay paused.
  static void SetDevicePaused(bool paused);
  static bool DevicePaused();
  // 0..1, multiplies every source's volume.
  static void SetMasterVolume(float volume);
  static float MasterVolume();

  using Voice = AudioVoice;
  // Starts a clip (looping or once) at a gain of 0..1 (before master volume and mute). Restarts on
  // `reuse`'s channel while it still owns it. Answers an empty voice when silent or out of channels.
  static Voice Start(const AudioClip& clip, bool loop, float gain, Voice reuse = {},
                     AudioGroup group = AudioGroup::Effects);
  static void Stop(Voice v);
  static void Pause(Voice v);
  static void Resume(Voice v);
  static void SetGain(Voice v, float gain);
  static bool Owns(Voice v);
  // Channels that are sounding on the device now (0 when silent); for tests and diagnostics.
  static int ChannelsSounding();
};

}  // namespace eng
