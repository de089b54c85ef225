#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

int16_t ToPcm(float v) {
  if (!std::isfinite(v)) return 0;
  v = std::clamp(v, -1.0f, 1.0f);
  return int16_t(std::lround(v * 32767.0f));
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
  size_t outFrames = size_t(std::llround(double(inFrames) * target / rate));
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
  return Build(clip, clip->pcm_, frames, channels, rate, [samples, read](size_t i) { return read(samples[i]); });
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, const float* samples, size_t count, int channels,
                                                int rate) {
  return FromSamples(std::move(name), samples, count, channels, rate, [](float v) { return v; });
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, const int16_t* samples, size_t count, int channels,
                                                int rate) {
  return FromSamples(std::move(name), samples, count, channels, rate, [](int16_t v) { return float(v) / 32767.0f; });
}

float AudioClip::Peak() const {
  int peak = 0;
  for (int16_t s : pcm_) peak = std::max(peak, std::abs(int(s)));
  return float(peak) / 32767.0f;
}

float AudioClip::Rms() const {
  if (pcm_.empty()) return 0;
  double sum = 0;
  for (int16_t s : pcm_) sum += double(s) * double(s);
  return float(std::sqrt(sum / double(pcm_.size())) / 32767.0);
}

Mix_Chunk* AudioClip::Chunk() const {
  if (!chunk_ && !pcm_.empty()) {
    // The chunk points at the clip's own samples (not copied): they never change after creation.
    chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm_.data())),
                               Uint32(pcm_.size() * sizeof(int16_t)));
    if (!chunk_) Log::Warning("audio clip \"{}\" cannot be handed to the mixer: {}", name_, Mix_GetError());
  }
  return chunk_;
}

bool AudioClip::SaveWav(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    Log::Error("cannot write the WAV file {}", path);
    return false;
  }
  auto u32 = [&](uint32_t v) { unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; std::fwrite(b, 1, 4, f); };
  auto u16 = [&](uint16_t v) { unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)}; std::fwrite(b, 1, 2, f); };
  uint32_t bytes = uint32_t(pcm_.size() * 2);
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
  for (int16_t s : pcm_) u16(uint16_t(s));
  bool ok = std::ferror(f) == 0;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) Log::Error("writing the WAV file {} failed", path);
  return ok;
}

}  // namespace eng
