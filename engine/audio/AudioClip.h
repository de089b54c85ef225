#pragma once
// A sound made in code: PCM samples converted once to the mixer's format (16-bit interleaved stereo
// at Audio::kSampleRate). Clips are shared by path:
//   eng::Resources::Register<eng::AudioClip>("Music/Swing", clip);
//   auto clip = eng::Resources::Load<eng::AudioClip>("Music/Swing");
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace eng {

class AudioClip {
 public:
  // Interleaved samples of `channels` (1 or 2) channels at `rate` Hz; float samples are -1..1
  // (values outside are clipped, non-finite ones read as 0). Other rates are resampled to the
  // mixer's. Bad arguments log a line and give an empty clip (length 0).
  static std::shared_ptr<AudioClip> FromFloat(std::string name, const float* samples, size_t count,
                                              int channels, int rate);
  static std::shared_ptr<AudioClip> FromInt16(std::string name, const int16_t* samples, size_t count,
                                              int channels, int rate);
  static std::shared_ptr<AudioClip> FromFloat(std::string name, const std::vector<float>& s, int channels, int rate) {
    return FromFloat(std::move(name), s.data(), s.size(), channels, rate);
  }
  // `frames` frames of silence at the mixer's rate. It holds its length only: no samples are kept, the
  // mixer is never handed it (nothing would be heard), and pcm() makes its zeros for whoever reads them.
  static std::shared_ptr<AudioClip> Silence(std::string name, size_t frames);

  // While on, clips keep their lengths only, as silence (a run that opens no sound device: sources follow
  // game time, so a clip's length is all that counts). Clips made from samples come out silent, clips made
  // later wait parked until someone needs them (then made at once by the asker, with no worker threads),
  // and turning it on lets go of the samples of the clips made later that have them (a device that would
  // not open). Set by Synth::SetSilent, before the clips are made.
  static void SetLengthsOnly(bool on);
  static bool LengthsOnly();

  // A clip whose samples `make` produces on a worker thread, started now, so that making sounds costs
  // start-up nothing: it can be registered and handed around at once, and whatever needs its samples
  // (playing it, its length) waits for them, or makes them on the spot if no worker has begun yet.
  // `droppable`: DropUnused may let go of its samples, which are made again (the same) when next needed.
  static std::shared_ptr<AudioClip> Later(std::string name, std::function<std::shared_ptr<AudioClip>()> make,
                                          bool droppable = false);
  // A droppable clip whose samples are made only when first needed, by whoever needs them: music that
  // may never play (a dance not chosen) costs neither start-up nor memory.
  static std::shared_ptr<AudioClip> WhenNeeded(std::string name, std::function<std::shared_ptr<AudioClip>()> make);
  // Waits until every clip made later has its samples (tests and tools that want them all); clips
  // made when needed that nobody has needed yet stay unmade.
  static void WaitForAll();
  // Lets go of the samples of every droppable clip that has them, has been used, is not sounding, and is
  // held by at most one owner besides (its registration in Resources): the music of a scene left behind. Returns
  // the bytes given back. Called where a pause does not show (scene loads).
  static size_t DropUnused();
  // False while the samples of a clip made later are still being made.
  bool ready() const { return ready_.load(std::memory_order_acquire); }

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  ~AudioClip();

  const std::string& name() const { return name_; }
  // Seconds.
  float length() const { return float(frames()) / float(frequency_); }
  int frequency() const { return frequency_; }
  size_t frames() const {
    Wait();
    return frames_;
  }
  // Holds its length only (see Silence).
  bool silent() const {
    Wait();
    return silent_;
  }
  // Bytes its samples take in memory (0 for silence whose zeros nobody has read).
  size_t sampleBytes() const {
    Wait();
    return pcm_.capacity() * sizeof(int16_t);
  }
  // Channels of the samples it was made from (it is kept as stereo either way).
  int sourceChannels() const {
    Wait();
    return sourceChannels_;
  }
  // Interleaved stereo, left first: frames() * 2 samples.
  const std::vector<int16_t>& pcm() const {
    Wait();
    if (silent_) MakeZeros();
    return pcm_;
  }

  // Largest absolute sample (0..1) and root-mean-square level of both channels.
  float Peak() const;
  float Rms() const;
  // Writes a 16-bit stereo WAV file (for listening to generated sounds); false with a log line on failure.
  bool SaveWav(const std::string& path) const;

 private:
  template <class Sample, class Read>
  static std::shared_ptr<AudioClip> FromSamples(std::string name, const Sample* samples, size_t count, int channels,
                                                int rate, Read read);
  friend class Audio;
  friend struct ClipWorkers;
  AudioClip(std::string name, int sourceChannels);
  void Wait() const {
    asked_.store(true, std::memory_order_relaxed);
    if (!ready()) WaitSlow();
  }
  void WaitSlow() const;
  void MakeZeros() const;
  // Keeps the length only, giving the samples back.
  void LetGoOfSamples();
  // The mixer's view of the samples, made on first play while the mixer is open.
  Mix_Chunk* Chunk() const;
  // A mixer channel is playing its samples now.
  bool Sounding() const;

  std::string name_;
  int frequency_;
  int sourceChannels_;
  std::vector<int16_t> pcm_;
  size_t frames_ = 0;
  bool silent_ = false;
  // The zeros of a silent clip have been made for a reader.
  mutable std::atomic<bool> zeros_{false};
  mutable Mix_Chunk* chunk_ = nullptr;
  std::atomic<bool> ready_{true};
  // Droppable clips keep their maker, and so does a parked one until it is made; `parked_` (guarded by
  // the workers' lock) says that nobody has begun making the samples it lacks.
  std::function<std::shared_ptr<AudioClip>()> make_;
  bool droppable_ = false;
  bool parked_ = false;
  // Its samples were asked for since they were made: a clip made ahead of need is not dropped unused.
  mutable std::atomic<bool> asked_{false};
};

}  // namespace eng
