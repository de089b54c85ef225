#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

int16_t ToPcm(float v) {
  if (!std::isfinite(v)) return 0;
  v = std::clamp(v, -1.0f, 1.0f);
  return int16_t(std::lround(v * 32767.0f));
}

std::atomic<bool> g_lengthsOnly{false};

// Frames a clip of `inFrames` at `rate` has at the mixer's rate.
size_t FramesAtMixerRate(size_t inFrames, int rate) {
  if (rate == Audio::kSampleRate) return inFrames;
  return size_t(std::llround(double(inFrames) * Audio::kSampleRate / rate));
}

// Reads frame i of channel c (0 or 1) from interleaved input as float; mono feeds both sides.
template <class Read>
std::shared_ptr<AudioClip> Build(std::shared_ptr<AudioClip> clip, std::vector<int16_t>& out, size_t inFrames,
                                 int channels, int rate, Read read) {
  const int target = Audio::kSampleRate;
  auto sample = [&](size_t frame, int side) { return read(frame * size_t(channels) + size_t(channels == 2 ? side : 0)); };
  if (rate == target) {
    out.resize(inFrames * 2);
    for (size_t i = 0; i < inFrames; ++i) {
      out[2 * i] = ToPcm(sample(i, 0));
      out[2 * i + 1] = ToPcm(sample(i, 1));
    }
    return clip;
  }
  // Linear resampling: good enough for sounds made in code, which are made at the mixer's rate anyway.
  size_t outFrames = FramesAtMixerRate(inFrames, rate);
  out.resize(outFrames * 2);
  double step = double(rate) / target;
  for (size_t i = 0; i < outFrames; ++i) {
    double pos = double(i) * step;
    size_t a = std::min(size_t(pos), inFrames - 1);
    size_t b = std::min(a + 1, inFrames - 1);
    float f = float(pos - double(a));
    for (int side = 0; side < 2; ++side) {
      float va = sample(a, side), vb = sample(b, side);
      if (!std::isfinite(va)) va = 0;
      if (!std::isfinite(vb)) vb = 0;
      out[2 * i + size_t(side)] = ToPcm(va + (vb - va) * f);
    }
  }
  return clip;
}

bool Valid(const std::string& name, size_t count, int channels, int rate, const void* samples) {
  if (channels != 1 && channels != 2) {
    Log::Error("audio clip \"{}\": {} channels given, only mono or stereo are supported; the clip is empty", name, channels);
    return false;
  }
  if (rate <= 0 || rate > 384000) {
    Log::Error("audio clip \"{}\": sample rate {} is not usable; the clip is empty", name, rate);
    return false;
  }
  if (count > 0 && !samples) {
    Log::Error("audio clip \"{}\": no sample data given; the clip is empty", name);
    return false;
  }
  if (count % size_t(channels) != 0)
    Log::Warning("audio clip \"{}\": {} samples do not fill whole {}-channel frames; the last one is dropped", name, count, channels);
  return true;
}

}  // namespace

// The threads that make clips later: a few, started when there is something to make, ending once nothing
// is left (an idle thread would only hold its stack and heap arena), and joined at exit. A job
// nobody has begun is taken off the queue by whoever needs its clip first, so waiting never queues behind
// other sounds. Clips made when needed, dropped ones, and every clip made later while clips keep their
// lengths only, wait parked until someone needs them: a run without sound starts no thread here.
struct ClipWorkers {
  struct Job {
    std::shared_ptr<AudioClip> clip;
    std::function<std::shared_ptr<AudioClip>()> make;
  };
  std::mutex mutex;
  std::condition_variable done;
  std::deque<Job> queue;
  // Every clip made later or when needed, for dropping and for letting go of samples nobody will hear.
  std::vector<std::weak_ptr<AudioClip>> tracked;
  int running = 0;
  int alive = 0;  // worker threads not yet ended
  bool stopping = false;
  std::vector<std::thread> threads;

  static ClipWorkers& Get() {
    static ClipWorkers w;
    return w;
  }
  ~ClipWorkers() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      // At exit nobody plays them any more: what is not begun stays empty, so the process ends at once.
      for (Job& job : queue) job.clip->ready_.store(true, std::memory_order_release);
      queue.clear();
      for (auto& weak : tracked)
        if (auto clip = weak.lock(); clip && clip->parked_) clip->ready_.store(true, std::memory_order_release);
    }
    for (std::thread& t : threads) t.join();
  }

  void Track(const std::shared_ptr<AudioClip>& clip) {
    std::erase_if(tracked, [](const std::weak_ptr<AudioClip>& w) { return w.expired(); });
    tracked.push_back(clip);
  }

  void Add(Job job) {
    std::vector<std::thread> ended;
    {
      std::lock_guard lock(mutex);
      if (g_lengthsOnly.load(std::memory_order_relaxed)) {
        // Made silent, which is quick, by whoever needs it.
        job.clip->make_ = std::move(job.make);
        job.clip->parked_ = true;
        Track(job.clip);
        return;
      }
      Track(job.clip);
      queue.push_back(std::move(job));
      if (alive == 0) {
        // Live workers take every job queued before they end; with none left, start them again.
        ended.swap(threads);
        const unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
        alive = int(n);
        for (unsigned i = 0; i < n; ++i) threads.emplace_back([this] { Loop(); });
      }
    }
    for (std::thread& t : ended) t.join();  // already out of their loop
  }

  void Park(const std::shared_ptr<AudioClip>& clip) {
    std::lock_guard lock(mutex);
    clip->parked_ = true;
    Track(clip);
  }

  // Clips keep their lengths only from now: what nobody has begun making is parked, made clips let go
  // of their samples (none of them sounds: no device is open), and clips being made come out silent.
  void KeepLengthsOnly() {
    std::lock_guard lock(mutex);
    for (Job& job : queue) {
      job.clip->make_ = std::move(job.make);
      job.clip->parked_ = true;
    }
    queue.clear();
    for (auto& weak : tracked)
      if (auto clip = weak.lock(); clip && clip->ready() && !clip->parked_ && !clip->Sounding()) clip->LetGoOfSamples();
  }

  // Runs a maker outside the lock, then publishes its samples.
  void Run(AudioClip& clip, const std::function<std::shared_ptr<AudioClip>()>& make, std::unique_lock<std::mutex>& lock) {
    ++running;
    lock.unlock();
    std::shared_ptr<AudioClip> made;
    try {
      made = make();
    } catch (const std::exception& e) {
      Log::Error("audio clip \"{}\" could not be made: {}; the clip is empty", clip.name_, e.what());
    } catch (...) {
      Log::Error("audio clip \"{}\" could not be made; the clip is empty", clip.name_);
    }
    if (made) {
      made->Wait();
      clip.pcm_ = std::move(made->pcm_);
      clip.frames_ = made->frames_;
      clip.silent_ = made->silent_;
      clip.zeros_.store(made->zeros_.load(std::memory_order_relaxed), std::memory_order_relaxed);
      clip.sourceChannels_ = made->sourceChannels_;
    }
    lock.lock();
    if (g_lengthsOnly.load(std::memory_order_relaxed)) clip.LetGoOfSamples();
    --running;
    clip.ready_.store(true, std::memory_order_release);
    done.notify_all();
  }

  void Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      while (!queue.empty()) {
        Job job = std::move(queue.front());
        queue.pop_front();
        Run(*job.clip, job.make, lock);
      }
      if (stopping || running > 0) break;
      // The last sound is made: the makers' scratch buffers, freed all over the heap, go back.
      lock.unlock();
      malloc_trim(0);
      lock.lock();
      if (queue.empty()) break;
    }
    --alive;
  }

  void WaitFor(const AudioClip* clip) {
    std::unique_lock lock(mutex);
    auto it = std::find_if(queue.begin(), queue.end(), [clip](const Job& j) { return j.clip.get() == clip; });
    if (it != queue.end()) {
      Job job = std::move(*it);
      queue.erase(it);
      Run(*job.clip, job.make, lock);
      return;
    }
    if (clip->parked_) {
      // The asker holds the clip, and nobody changes its maker, so both outlive the unlocked making.
      AudioClip& c = const_cast<AudioClip&>(*clip);
      c.parked_ = false;
      Run(c, c.make_, lock);
      if (!c.droppable_) c.make_ = nullptr;  // made for good
      return;
    }
    done.wait(lock, [clip] { return clip->ready(); });
  }

  void WaitForAll() {
    std::unique_lock lock(mutex);
    while (!queue.empty()) {
      Job job = std::move(queue.front());
      queue.pop_front();
      Run(*job.clip, job.make, lock);
    }
    done.wait(lock, [this] { return running == 0 && queue.empty(); });
  }

  size_t DropUnused() {
    std::lock_guard lock(mutex);
    size_t freed = 0;
    std::erase_if(tracked, [](const std::weak_ptr<AudioClip>& w) { return w.expired(); });
    for (auto& weak : tracked) {
      std::shared_ptr<AudioClip> clip = weak.lock();
      // Held here and by its registration; a clip still being made, or already dropped, is left alone, and
      // silence has nothing to give back.
      if (!clip || !clip->droppable_ || clip.use_count() > 2 || !clip->ready() || clip->parked_ || !clip->asked_ ||
          clip->silent_ || clip->Sounding())
        continue;
      freed += clip->pcm_.capacity() * sizeof(int16_t);
      if (clip->chunk_) Mix_FreeChunk(clip->chunk_);
      clip->chunk_ = nullptr;
      std::vector<int16_t>().swap(clip->pcm_);
      clip->frames_ = 0;
      clip->ready_.store(false, std::memory_order_release);
      clip->parked_ = true;
      clip->asked_ = false;
    }
    return freed;
  }
};

std::shared_ptr<AudioClip> AudioClip::Later(std::string name, std::function<std::shared_ptr<AudioClip>()> make,
                                            bool droppable) {
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), 2));
  if (!make) return clip;
  clip->ready_.store(false, std::memory_order_relaxed);
  clip->droppable_ = droppable;
  if (droppable) clip->make_ = make;
  ClipWorkers::Get().Add({clip, std::move(make)});
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::WhenNeeded(std::string name, std::function<std::shared_ptr<AudioClip>()> make) {
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), 2));
  if (!make) return clip;
  clip->ready_.store(false, std::memory_order_relaxed);
  clip->droppable_ = true;
  clip->make_ = std::move(make);
  ClipWorkers::Get().Park(clip);
  return clip;
}

void AudioClip::WaitForAll() { ClipWorkers::Get().WaitForAll(); }

size_t AudioClip::DropUnused() { return ClipWorkers::Get().DropUnused(); }

void AudioClip::WaitSlow() const { ClipWorkers::Get().WaitFor(this); }

void AudioClip::SetLengthsOnly(bool on) {
  if (g_lengthsOnly.exchange(on) == on || !on) return;
  ClipWorkers::Get().KeepLengthsOnly();
}

bool AudioClip::LengthsOnly() { return g_lengthsOnly.load(std::memory_order_relaxed); }

void AudioClip::MakeZeros() const {
  if (zeros_.load(std::memory_order_acquire)) return;
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  if (zeros_.load(std::memory_order_relaxed)) return;
  const_cast<AudioClip*>(this)->pcm_.assign(frames_ * 2, 0);
  zeros_.store(true, std::memory_order_release);
}

void AudioClip::LetGoOfSamples() {
  if (chunk_) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
  std::vector<int16_t>().swap(pcm_);
  silent_ = true;
  zeros_.store(false, std::memory_order_relaxed);
}

bool AudioClip::Sounding() const {
  if (!chunk_ || !Audio::DeviceOpen()) return false;
  for (int c = 0; c < Audio::kMixChannels; ++c)
    if (Mix_Playing(c) && Mix_GetChunk(c) == chunk_) return true;
  return false;
}

AudioClip::AudioClip(std::string name, int sourceChannels)
    : name_(std::move(name)), frequency_(Audio::kSampleRate), sourceChannels_(sourceChannels) {}

AudioClip::~AudioClip() {
  // Halts any channel still playing it; the samples themselves belong to the clip.
  if (chunk_) Mix_FreeChunk(chunk_);
}

// Both sample formats take the same checks and build; only reading one sample differs.
template <class Sample, class Read>
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, const Sample* samples, size_t count, int channels,
                                                  int rate, Read read) {
  bool ok = Valid(name, count, channels, rate, samples);
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), ok ? channels : 1));
  if (!ok) return clip;
  size_t frames = count / size_t(channels);
  if (frames == 0) return clip;
  if (g_lengthsOnly.load(std::memory_order_relaxed)) {
    clip->frames_ = FramesAtMixerRate(frames, rate);
    clip->silent_ = true;
    return clip;
  }
  Build(clip, clip->pcm_, frames, channels, rate, [samples, read](size_t i) { return read(samples[i]); });
  clip->frames_ = clip->pcm_.size() / 2;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, const float* samples, size_t count, int channels,
                                                int rate) {
  return FromSamples(std::move(name), samples, count, channels, rate, [](float v) { return v; });
}

std::shared_ptr<AudioClip> AudioClip::Silence(std::string name, size_t frames) {
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), 2));
  clip->frames_ = frames;
  clip->silent_ = true;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, const int16_t* samples, size_t count, int channels,
                                                int rate) {
  return FromSamples(std::move(name), samples, count, channels, rate, [](int16_t v) { return float(v) / 32767.0f; });
}

float AudioClip::Peak() const {
  Wait();
  if (silent_) return 0;
  int peak = 0;
  for (int16_t s : pcm_) peak = std::max(peak, std::abs(int(s)));
  return float(peak) / 32767.0f;
}

float AudioClip::Rms() const {
  Wait();
  if (silent_ || pcm_.empty()) return 0;
  double sum = 0;
  for (int16_t s : pcm_) sum += double(s) * double(s);
  return float(std::sqrt(sum / double(pcm_.size())) / 32767.0);
}

Mix_Chunk* AudioClip::Chunk() const {
  Wait();
  if (!chunk_ && !silent_ && !pcm_.empty()) {
    // The chunk points at the clip's own samples (not copied): they never change after creation.
    chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm_.data())),
                               Uint32(pcm_.size() * sizeof(int16_t)));
    if (!chunk_) Log::Warning("audio clip \"{}\" cannot be handed to the mixer: {}", name_, Mix_GetError());
  }
  return chunk_;
}

bool AudioClip::SaveWav(const std::string& path) const {
  const std::vector<int16_t>& pcm = this->pcm();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    Log::Error("cannot write the WAV file {}", path);
    return false;
  }
  auto u32 = [&](uint32_t v) { unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; std::fwrite(b, 1, 4, f); };
  auto u16 = [&](uint16_t v) { unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)}; std::fwrite(b, 1, 2, f); };
  uint32_t bytes = uint32_t(pcm.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(2);
  u32(uint32_t(frequency_));
  u32(uint32_t(frequency_) * 4);
  u16(4);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (int16_t s : pcm) u16(uint16_t(s));
  bool ok = std::ferror(f) == 0;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) Log::Error("writing the WAV file {} failed", path);
  return ok;
}

}  // namespace eng
