/*
 * Draws notes and drum hits into a float stereo buffer and turns the result into an AudioClip.
 * Note makes the sound and adds it to what is there; the drum methods are presets over it, and
 * RenderSteps drives both from parsed tracks, once into the dry mix and once into an echo send.
 * Echo, fades and normalizing work on what the buffer holds at that moment, so they come after the
 * notes. While g_silent is set, drawing returns early and a synth carries little more than its
 * frame count.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr double kTau = 6.283185307179586;

std::atomic<bool> g_silent{false};

// Polynomial band-limited step: removes most of the aliasing of the hard edges of square and saw.
float Blep(float t, float dt) {
  if (dt <= 0) return 0;
  // t is a phase in 0..1 and dt the phase step of one sample, so only samples within one step of
  // the edge are corrected. After the edge the correction goes from -1 back to 0, before it from 0
  // up to 1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

float Osc(Wave w, float phase, float dt, float duty) {
  switch (w) {
    case Wave::Sine:
      return float(std::sin(kTau * phase));
    case Wave::Square: {
      float v = phase < duty ? 1.0f : -1.0f;
      v += Blep(phase, dt);
      // Phase counted from the falling edge and wrapped into 0..1, so the same correction can be
      // taken off there: with duty 0.25, phase 0.1 becomes 0.85.
      float p2 = phase - duty;
      if (p2 < 0) p2 += 1;
      v -= Blep(p2, dt);
      return v - (2 * duty - 1);  // a narrow pulse is mostly low: centre it so it adds no offset
    }
    case Wave::Triangle:
      // Runs from -1 at phase 0 to 1 at phase 0.5 and back; without a jump there is no step to
      // correct.
      return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
    case Wave::Saw:
      // The saw drops at the wrap, so the correction is subtracted: at phase 0 it gives -1 + 1 =
      // 0, the middle of the jump.
      return 2 * phase - 1 - Blep(phase, dt);
    case Wave::Noise:
      return 0;  // drawn by the caller
  }
  return 0;
}

float Coefficient(float cutoff, int rate) {
  // Turns a cutoff in Hz into the share of the gap a one-pole filter closes per sample. The cap
  // keeps that share at about 0.94 or less.
  float c = std::min(cutoff, 0.45f * float(rate));
  return 1.0f - float(std::exp(-kTau * c / rate));
}

struct Step {
  std::vector<float> freqs;  // notes of this step (a chord); empty: rest or hold
  std::string drums;
  int hold = 0;              // extra steps the note is held
};

// Parses a track into steps; logs each bad token once and treats it as a rest.
std::vector<Step> ParseTrack(const Track& t, const std::string& song) {
  std::vector<Step> steps;
  std::string tok;
  auto flush = [&] {
    if (tok.empty()) return;
    Step s;
    if (tok == ".") {
    } else if (tok == "-") {
      // Ties onto the last note before it, across earlier ties but not across a rest.
      for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (!it->freqs.empty() || !it->drums.empty()) {
          ++it->hold;
          break;
        }
        // A rest has hold 0 and ends the search, an earlier tie has -1 and is passed over. So "C4
        // - -" leaves hold 2 on C4, while the tie in "C4 . -" lengthens nothing.
        if (it->hold != -1) break;
      }
      s.hold = -1;  // a held step, which a later tie passes over
    } else if (t.drums) {
      for (char c : tok) {
        if (std::string_view("ksohc").find(c) == std::string_view::npos) {
          Log::Warning("song \"{}\": drum token \"{}\" is not k, s, h, o, c or '.'; played as a rest", song, tok);
          s.drums.clear();
          break;
        }
        s.drums += c;
      }
    } else {
      size_t pos = 0;
      // The end position is let in on purpose: a trailing '+' as in "C4+" then yields an empty
      // name, which is not a note, and the whole chord becomes a rest.
      while (pos <= tok.size()) {
        size_t plus = tok.find('+', pos);
        std::string_view name(tok.data() + pos, (plus == std::string::npos ? tok.size() : plus) - pos);
        float f = Synth::NoteFrequency(name);
        if (f <= 0) {
          Log::Warning("song \"{}\": \"{}\" is not a note; played as a rest", song, tok);
          s.freqs.clear();
          break;
        }
        s.freqs.push_back(f * std::pow(2.0f, float(t.transpose) / 12.0f));
        if (plus == std::string::npos) break;
        pos = plus + 1;
      }
    }
    // Rests, ties and bad tokens are stored too, so later steps keep their time and the count
    // agrees with SongLength.
    steps.push_back(std::move(s));
    tok.clear();
  };
  for (char c : t.pattern) {
    if (c == ' ' || c == '|' || c == '\n' || c == '\t')
      flush();
    else
      tok += c;
  }
  // The last token may have no separator after it.
  flush();
  return steps;
}

}  // namespace

float Envelope::Level(float t, float held) const {
  if (t < 0) return 0;
  // The level as if the note were never let go: a straight attack, then a squared fall to sustain.
  // The attack floor keeps the start from jumping and the division from hitting zero.
  auto holding = [this](float x) {
    float a = std::max(attack, 0.0005f);
    if (x < a) return x / a;
    x -= a;
    if (decay > 0 && x < decay) {
      float u = 1 - x / decay;
      return sustain + (1 - sustain) * u * u;
    }
    return sustain;
  };
  if (t < held) return holding(t);
  // The release starts from the level reached, not from sustain, so a note let go early does not
  // jump. With attack 0.1 and held 0.05 that level is 0.5, and halfway through the release it is
  // 0.5 * 0.25 = 0.125.
  float level = holding(held);
  float r = t - held;
  float rel = std::max(release, 0.002f);
  if (r >= rel) return 0;
  float u = 1 - r / rel;
  return level * u * u;
}

// A zero seed is replaced because xorshift turns 0 into 0, which would make the noise a constant
// -1.
Synth::Synth(float seconds, int rate, uint32_t seed) : rate_(rate > 0 ? rate : Audio::kSampleRate), noise_(seed ? seed : 1) {
  // Written as a negation so that NaN is turned away as well.
  if (!(seconds >= 0) || seconds > 600) {
    Log::Error("synth: a buffer of {} s is not usable; using 0 s", seconds);
    seconds = 0;
  }
  const size_t n = size_t(std::lround(double(seconds) * rate_));
  if (Silent())
    silentFrames_ = n, made_ = false;  // nothing but the length, until someone asks for the samples
  else
    buffer_.assign(n * 2, 0.0f);
}

float Synth::NextNoise() {
  // xorshift32: fast, repeatable, good enough to hear as noise.
  noise_ ^= noise_ << 13;
  noise_ ^= noise_ >> 17;
  noise_ ^= noise_ << 5;
  return float(noise_) / 2147483648.0f - 1.0f;
}

void Synth::SetSilent(bool silent) {
  g_silent.store(silent, std::memory_order_relaxed);
  AudioClip::SetLengthsOnly(silent);
}
bool Synth::Silent() { return g_silent.load(std::memory_order_relaxed); }

// Adds one voice to the buffer: oscillator or noise, then low-pass, high-pass, envelope and pan.
// An endFrequency of 0 or less means no slide. Noise may have frequency 0, which draws a fresh
// value for every sample.
void Synth::Note(const Instrument& in, float start, float held, float frequency, float endFrequency, float velocity) {
  if (Silent()) return;
  Make();
  if (!std::isfinite(start) || !std::isfinite(held) || !std::isfinite(frequency)) return;
  bool noise = in.wave == Wave::Noise;
  if (!noise && frequency <= 0) return;
  held = std::max(held, 0.0f);
  if (start < 0) start = 0;
  const size_t first = size_t(double(start) * rate_);
  // The 2 ms release floor matches the one in Envelope::Level; if they differed, the tail would be
  // cut off or computed as zeros.
  const size_t count = size_t(double(held + std::max(in.envelope.release, 0.002f)) * rate_) + 1;
  const size_t total = frames();
  if (first >= total) return;
  const size_t n = std::min(count, total - first);

  // Exponential slide: the frequency is multiplied by a constant each sample while held.
  double f = frequency;
  double f1 = endFrequency > 0 ? endFrequency : frequency;
  double heldSamples = std::max(1.0, double(held) * rate_);
  // Equal ratios per sample make the slide even in pitch: from 140 to 42 Hz it passes about 77 Hz
  // at half the held time.
  double slide = (frequency > 0 && f1 != f) ? std::pow(f1 / f, 1.0 / heldSamples) : 1.0;
  double lpStart = in.lowpass, lpEnd = in.lowpassEnd > 0 ? in.lowpassEnd : in.lowpass;
  double lpSweep = (lpStart > 0 && lpEnd != lpStart) ? std::pow(lpEnd / lpStart, 1.0 / heldSamples) : 1.0;
  double cutoff = lpStart;
  float hpA = in.highpass > 0 ? Coefficient(in.highpass, rate_) : 0;
  double detuneRatio = in.detune != 0 ? std::pow(2.0, in.detune / 1200.0) : 1.0;
  float angle = (std::clamp(in.pan, -1.0f, 1.0f) + 1) * 0.25f * float(kTau) / 2;  // 0..pi/2
  // The squared gains add up to 2 at every pan: the centre gives 1 on both sides, and a hard side
  // gives 1.41 and 0.
  float left = std::cos(angle) * 1.41421356f, right = std::sin(angle) * 1.41421356f;
  float amp = in.gain * velocity;

  // Tonal notes draw a noise value here too, so adding or reordering notes changes the noise that
  // follows.
  float phase = 0, phase2 = 0.37f, noiseValue = NextNoise();
  float lp = 0, hpLow = 0, lpA = 0;
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / float(rate_);
    double fi = f;
    if (in.vibratoDepth > 0 && t > in.vibratoDelay) {
      float fade = std::min(1.0f, (t - in.vibratoDelay) / 0.15f);
      // Depth counts in semitones either way, and the fade brings it in over 0.15 s once the delay
      // has passed.
      fi *= std::pow(2.0, in.vibratoDepth * fade * std::sin(kTau * in.vibratoRate * t) / 12.0);
    }
    float dt = float(fi / rate_);
    float v;
    if (noise) {
      if (fi <= 0 || dt >= 1) {
        v = NextNoise();
      } else {
        // Holds each random value for one period: 6000 Hz at a rate of 48000 gives dt 0.125, a new
        // value every 8 samples.
        phase += dt;
        if (phase >= 1) {
          phase -= std::floor(phase);
          noiseValue = NextNoise();
        }
        v = noiseValue;
      }
    } else {
      v = Osc(in.wave, phase, dt, in.duty);
      phase += dt;
      phase -= std::floor(phase);
      if (in.detune != 0) {
        float dt2 = float(dt * detuneRatio);
        v = 0.5f * (v + Osc(in.wave, phase2, dt2, in.duty));
        phase2 += dt2;
        phase2 -= std::floor(phase2);
      }
    }
    if (cutoff > 0) {
      if ((i & 31) == 0) lpA = Coefficient(float(cutoff), rate_);  // a sweep changes slowly
      lp += lpA * (v - lp);
      v = lp;
    }
    if (hpA > 0) {
      // hpLow follows the slow part of the signal, and taking it away leaves the highs.
      hpLow += hpA * (v - hpLow);
      v -= hpLow;
    }
    float s = v * in.envelope.Level(t, held) * amp;
    buffer_[2 * (first + i)] += s * left;
    buffer_[2 * (first + i) + 1] += s * right;
    // Both sweeps are spread over the held samples, so they stop at the release; going on would
    // carry them past their end values.
    if (t < held) {
      f *= slide;
      cutoff *= lpSweep;
    }
  }
}

void Synth::Kick(float start, float gain) {
  Instrument body{.wave = Wave::Sine, .envelope = {0.001f, 0.28f, 0.0f, 0.03f}, .gain = 0.95f * gain};
  // The falling pitch gives the thump, and the short noise burst below adds the attack.
  Note(body, start, 0.3f, 140.0f, 42.0f);
  Instrument click{.wave = Wave::Noise, .envelope = {0.0005f, 0.012f, 0.0f, 0.005f}, .gain = 0.3f * gain, .lowpass = 4000};
  Note(click, start, 0.015f, 0);
}

void Synth::Snare(float start, float gain) {
  Instrument rattle{.wave = Wave::Noise, .envelope = {0.001f, 0.16f, 0.0f, 0.04f}, .gain = 0.5f * gain,
                    .lowpass = 9000, .highpass = 1500};
  Note(rattle, start, 0.18f, 0);
  Instrument body{.wave = Wave::Triangle, .envelope = {0.001f, 0.07f, 0.0f, 0.02f}, .gain = 0.45f * gain};
  Note(body, start, 0.08f, 200.0f, 150.0f);
}

void Synth::Hat(float start, float gain, bool open) {
  Instrument hat{.wave = Wave::Noise,
                 .envelope = {0.0005f, open ? 0.28f : 0.04f, 0.0f, open ? 0.06f : 0.01f},
                 .gain = 0.22f * gain,
                 .highpass = 7000};
  Note(hat, start, open ? 0.3f : 0.05f, 0);
}

void Synth::Clap(float start, float gain) {
  Instrument clap{.wave = Wave::Noise, .envelope = {0.001f, 0.1f, 0.0f, 0.03f}, .gain = 0.35f * gain,
                  .lowpass = 5000, .highpass = 900};
  // Three bursts 11 ms apart, the last held longest, so it rings on as the body of the clap.
  for (int i = 0; i < 3; ++i) Note(clap, start + 0.011f * float(i), i == 2 ? 0.12f : 0.01f, 0);
}

void Synth::Echo(float delay, float feedback, float wet) { EchoAndMix(delay, feedback, wet, nullptr, 0); }

void Synth::EchoAndMix(float delay, float feedback, float wet, Synth* into, float gain) {
  size_t d = size_t(std::max(0.0f, delay) * float(rate_));
  if (Silent()) return;
  // A delay of no frames would leave the ring empty, and one as long as the buffer would never be
  // heard.
  const bool echo = d != 0 && d < frames() && wet > 0;
  if (!echo && !into) return;
  Make();
  if (into) into->Make();
  // Below 1, so that the repeats die away.
  feedback = std::clamp(feedback, 0.0f, 0.95f);
  // The delayed signal crosses sides each repeat, which widens the mix. The line holds one delay's worth
  // (a ring): what is read at a frame was written one delay before, and the frame's own value replaces it.
  std::vector<float> line(echo ? 2 * d : 0, 0.0f);
  const size_t shared = into ? std::min(frames(), into->frames()) : 0;
  for (size_t i = 0; i < frames(); ++i) {
    float inL = buffer_[2 * i], inR = buffer_[2 * i + 1];
    if (echo) {
      const size_t at = 2 * (i % d);
      // Both sides are read before either is overwritten. The mono input goes into the left slot
      // and is read back on the right, so with feedback 0.5 the repeats come right at 1, left at
      // 0.5, right at 0.25, each times wet.
      float dl = line[at + 1];
      float dr = line[at];
      line[at] = (inL + inR) * 0.5f + dl * feedback;
      line[at + 1] = dr * feedback;
      buffer_[2 * i] = inL + dl * wet;
      buffer_[2 * i + 1] = inR + dr * wet;
    }
    if (i < shared) {
      // As mixing in the echoed buffer and then taking the dry one back out, without keeping a copy of it.
      float& l = into->buffer_[2 * i];
      float& r = into->buffer_[2 * i + 1];
      l += buffer_[2 * i] * gain;
      r += buffer_[2 * i + 1] * gain;
      l += inL * -gain;
      r += inR * -gain;
    }
  }
}

void Synth::Mix(const Synth& other, float start, float gain) {
  size_t first = size_t(std::max(0.0f, start) * float(rate_));
  if (Silent()) return;  // nobody hears it
  Make();
  const std::vector<float>& from = other.samples();
  // Frames are added one for one without converting rates, and what runs past this buffer's end is
  // cut.
  for (size_t i = 0; i < other.frames() && first + i < frames(); ++i) {
    buffer_[2 * (first + i)] += from[2 * i] * gain;
    buffer_[2 * (first + i) + 1] += from[2 * i + 1] * gain;
  }
}

void Synth::FadeOut(float seconds) {
  if (Silent()) return;
  Make();
  size_t n = std::min(frames(), size_t(std::max(0.0f, seconds) * float(rate_)));
  size_t from = frames() - n;
  for (size_t i = 0; i < n; ++i) {
    // Counting from i + 1 makes the last frame exactly 0: four frames get 0.75, 0.5, 0.25 and 0.
    float g = 1.0f - float(i + 1) / float(n);
    buffer_[2 * (from + i)] *= g;
    buffer_[2 * (from + i) + 1] *= g;
  }
}

float Synth::Peak() const {
  float p = 0;
  if (!made_) return p;
  for (float v : buffer_) p = std::max(p, std::fabs(v));
  return p;
}

void Synth::Normalize(float peak) {
  if (Silent()) return;
  float p = Peak();
  // Near silence is left alone, since dividing by such a peak would blow it up. Above that, quiet
  // buffers are raised as well as loud ones lowered.
  if (p <= 1e-9f) return;
  float g = std::clamp(peak, 0.0f, 1.0f) / p;
  for (float& v : buffer_) v *= g;
}

std::shared_ptr<AudioClip> Synth::ToClip(std::string name) const {
  // An unmade buffer at the mixer's rate can pass on its length directly; at other rates FromFloat
  // has to convert the length.
  if (!made_ && rate_ == Audio::kSampleRate) return AudioClip::Silence(std::move(name), silentFrames_);
  return AudioClip::FromFloat(std::move(name), samples(), 2, rate_);
}

float Synth::MidiFrequency(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

float Synth::NoteFrequency(std::string_view note) {
  if (note.size() < 2) return 0;
  static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char letter = char(note[0] & ~0x20);
  if (letter < 'A' || letter > 'G') return 0;
  int semi = kSemis[letter - 'A'];
  size_t i = 1;
  // Accidentals may leave the octave: Cb4 becomes 59, the same as B3.
  if (note[i] == '#') {
    ++semi;
    ++i;
  } else if (note[i] == 'b') {
    --semi;
    ++i;
  }
  if (i >= note.size()) return 0;
  bool neg = note[i] == '-';
  if (neg) ++i;
  // Exactly one octave digit has to be left, so "C10" gives 0 like other bad names.
  if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return 0;
  int octave = (note[i] - '0') * (neg ? -1 : 1);
  // Octave -1 starts at MIDI 0: A4 is (4 + 1) * 12 + 9 = 69, which is 440 Hz.
  return MidiFrequency(float((octave + 1) * 12 + semi));
}

float Synth::SongLength(const Song& song) {
  if (song.bpm <= 0 || song.stepsPerBeat <= 0) return 0;
  size_t steps = 0;
  for (const Track& t : song.tracks) {
    size_t n = 0;
    bool inTok = false;
    for (char c : t.pattern) {
      // These separators have to match those in ParseTrack, or the length and the parsed steps
      // drift apart.
      bool sep = c == ' ' || c == '|' || c == '\n' || c == '\t';
      if (!sep && !inTok) ++n;
      inTok = !sep;
    }
    steps = std::max(steps, n);
  }
  // The longest track sets the length: 16 steps at 120 bpm with 4 steps per beat last 2 s.
  return float(steps) * 60.0f / song.bpm / float(song.stepsPerBeat);
}

Synth Synth::RenderSteps(const Song& song, float tail, const std::string& name) {
  float length = SongLength(song);
  if (length <= 0) {
    Log::Warning("song \"{}\" has no steps or no tempo; it renders silent", name);
    return Synth(0);
  }
  const float step = 60.0f / song.bpm / float(song.stepsPerBeat);
  const size_t totalSteps = size_t(std::lround(length / step));
  Synth out(length + tail);
  Synth send(length + tail, Audio::kSampleRate, 0x9E3779B9u);
  bool anyEcho = false;
  for (const Track& t : song.tracks) {
    std::vector<Step> steps = ParseTrack(t, name);
    if (steps.empty()) continue;
    Synth& dst = out;
    for (size_t k = 0; k < totalSteps; ++k) {
      // Shorter patterns repeat until the longest ends: 4 steps against 16 play four times.
      const Step& s = steps[k % steps.size()];
      // Ties are skipped like rests, as their time is already in the hold of the note before them.
      if (s.freqs.empty() && s.drums.empty()) continue;
      // Swing delays odd steps of the song by up to half a step.
      float at = float(k) * step + ((k % 2 == 1) ? std::clamp(song.swing, 0.0f, 0.5f) * step : 0.0f);
      // A hold that runs past the end of the pattern stops there.
      int hold = std::min<int>(s.hold, int(steps.size() - 1 - (k % steps.size())));
      // One tie with gate 0.5 and a step of 0.125 s holds for 1.5 * 0.125 = 0.1875 s.
      float held = (float(hold) + std::clamp(t.gate, 0.05f, 1.0f)) * step;
      for (Synth* target : {&dst, &send}) {
        float g = target == &dst ? t.gain : t.gain * t.echo;
        if (g <= 0) continue;
        if (target == &send) anyEcho = true;
        for (float f : s.freqs) target->Note(t.instrument, at, held, f, 0, g);
        for (char c : s.drums) {
          switch (c) {
            case 'k': target->Kick(at, g); break;
            case 's': target->Snare(at, g); break;
            case 'h': target->Hat(at, g, false); break;
            case 'o': target->Hat(at, g, true); break;
            case 'c': target->Clap(at, g); break;
          }
        }
      }
    }
  }
  if (anyEcho) {
    // Only the repeats go into the mix: the dry part of the send is already there.
    send.EchoAndMix(song.echoSteps * step, song.echoFeedback, 1.0f, &out, 0.5f);
  }
  return out;
}

std::shared_ptr<AudioClip> Synth::RenderSong(const Song& song, std::string name) {
  // The extra 2 s leave room for releases and echoes after the last step.
  Synth s = RenderSteps(song, 2.0f, name);
  s.Normalize(song.peak);
  return s.ToClip(std::move(name));
}

std::shared_ptr<AudioClip> Synth::RenderLoop(const Song& song, std::string name) {
  Synth s = RenderSteps(song, 3.0f, name);
  size_t loopFrames = size_t(std::lround(double(SongLength(song)) * s.rate()));
  if (loopFrames == 0) return s.ToClip(std::move(name));
  if (!s.made_) {
    // The tail is cut here too, so a silent loop is as long as a sounding one.
    s.silentFrames_ = loopFrames;
    return s.ToClip(std::move(name));
  }
  for (size_t i = loopFrames; i < s.frames(); ++i) {
    // Folds the tail back onto the start, so what rings past the end is heard as the loop comes
    // round. The modulo covers loops shorter than the tail: with a 2 s loop, sound at 4.5 s lands
    // at 0.5 s.
    size_t j = i % loopFrames;
    s.buffer_[2 * j] += s.buffer_[2 * i];
    s.buffer_[2 * j + 1] += s.buffer_[2 * i + 1];
  }
  s.buffer_.resize(loopFrames * 2);
  // Done after the folding, which can raise the peak.
  s.Normalize(song.peak);
  return s.ToClip(std::move(name));
}

}  // namespace eng
