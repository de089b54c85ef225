#pragma once
// Plays a clip, once or looping, from its object. "Playing" follows game time (Time::time()): a
// clip played once stops playing when its length has passed in game time, a looping one plays until
// stopped; the sound device is never asked, so headless runs and runs with a device agree.
//
// Disabling the source (or deactivating its object) stops it; with playOnAwake set, every enable
// plays the clip from its start (a pooled object that comes back plays again).
#include <array>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace eng {

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  // Plays the clip when the source is enabled.
  bool playOnAwake = true;
  // The player's switch it obeys (sound effects or music); takes effect at the next Play.
  AudioGroup group = AudioGroup::Effects;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Giving a different clip stops what is playing; giving the same clip again changes nothing.
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return loop_; }
  // Takes effect at the next Play.
  void SetLoop(bool on) { loop_ = on; }
  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1
  bool mute() const { return mute_; }
  // A muted source keeps playing silently (its clock runs on).
  void SetMute(bool on);

  // Plays the clip from its start (restarting it if it is playing). Without a clip, or on a source
  // that is not active and enabled, nothing plays.
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  // Holds the clip where it is; UnPause goes on from there, Play starts again.
  void Pause();
  void UnPause();
  // Plays a clip over whatever the source plays, at volume() × volumeScale. One-shots neither
  // change clip() nor count for isPlaying().
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

  // True from Play until Stop, or until the clip's length has passed in game time when not looping.
  // False while paused.
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds into the clip (within the loop when looping); 0 when not playing or paused.
  float time() const;
  // One-shots of this source still sounding in game time.
  int oneShotsPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class State { Stopped, Playing, Paused };
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    Audio::Voice voice;
    double endTime = 0;
    float scale = 1;
  };
  double Elapsed() const;  // game seconds since the clip started, pauses excluded
  float Gain() const { return mute_ ? 0.0f : volume_; }

  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  bool playLoop_ = false;   // loop_ as it was at Play
  float volume_ = 1;
  bool mute_ = false;
  State state_ = State::Stopped;
  double startTime_ = 0;     // game time at which the clip would have started, pauses excluded
  double pausedElapsed_ = 0; // elapsed seconds when paused
  Audio::Voice voice_;
  std::array<OneShot, 4> oneShots_{};
};

}  // namespace eng
