// The run's sounds. Everything is tuned around C major, the key of the dance music, so that effects
// sound like part of it: the combo ladder climbs the pentatonic scale, the win music cadences on C.
#include "content/templates/RunSounds.h"

#include <cmath>
#include <functional>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/core/Resources.h"

namespace content {
namespace {

using eng::Instrument;
using eng::Synth;
using eng::Wave;

float Hz(const char* note) { return Synth::NoteFrequency(note); }

// Charge: a warm tone that climbs two octaves while the finger is held, its filter opening as it rises,
// with soft chimes stepping up the scale. It reaches its top 1.8 s in (just short of the 2 s full
// charge), where the held loop takes over.
std::shared_ptr<eng::AudioClip> ChargeClip() {
  constexpr float kLength = 2.1f;
  Synth s(kLength + 0.1f);
  Instrument pad{.wave = Wave::Triangle,
                 .envelope = {0.06f, 0.3f, 0.85f, 0.08f},
                 .gain = 0.5f,
                 .lowpass = 700,
                 .lowpassEnd = 5000,
                 .vibratoDepth = 0.12f,
                 .vibratoRate = 6.0f,
                 .vibratoDelay = 0.2f,
                 .detune = 7};
  // The slide runs over the whole note; it is at G5 where the loop takes over.
  s.Note(pad, 0.0f, kLength - 0.08f, Hz("C4"), Hz("A5"));
  Instrument sub{.wave = Wave::Sine, .envelope = {0.08f, 0.3f, 0.6f, 0.08f}, .gain = 0.25f};
  s.Note(sub, 0.0f, kLength - 0.08f, Hz("C3"), Hz("A4"));
  Instrument chime{.wave = Wave::Sine, .envelope = {0.003f, 0.18f, 0.0f, 0.06f}, .gain = 0.16f, .pan = 0.3f};
  const char* steps[] = {"C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6"};
  for (int i = 0; i < 9; ++i) {
    chime.pan = (i % 2 ? 0.35f : -0.35f);
    s.Note(chime, 0.05f + 0.2f * float(i), 0.12f, Hz(steps[i]), 0, 0.7f + 0.04f * float(i));
  }
  s.Echo(0.15f, 0.25f, 0.2f);
  s.FadeOut(0.05f);
  s.Normalize(0.7f);
  return s.ToClip(sounds::kCharge);
}

// Held charge: a gentle pulsing shimmer on G major's top notes over a soft hum, a loop without a seam.
std::shared_ptr<eng::AudioClip> ChargeLoopClip() {
  constexpr float kLoop = 0.8f;  // eight steps of 0.1 s
  constexpr int kRate = eng::Audio::kSampleRate;
  const size_t frames = size_t(kLoop * kRate);
  if (Synth::Silent()) return eng::AudioClip::Silence(sounds::kChargeLoop, frames);  // nobody hears it
  Synth s(kLoop + 1.0f);
  Instrument shimmer{.wave = Wave::Triangle, .envelope = {0.004f, 0.09f, 0.25f, 0.05f}, .gain = 0.4f,
                     .lowpass = 5000, .detune = 6};
  const char* notes[] = {"G5", "D6", "B5", "D6", "G5", "D6", "B5", "D6"};
  for (int i = 0; i < 8; ++i) {
    shimmer.pan = i % 2 ? 0.25f : -0.25f;
    s.Note(shimmer, 0.1f * float(i), 0.07f, Hz(notes[i]));
  }
  s.Echo(0.3f, 0.3f, 0.3f);
  // What rings past the end is heard at the start of the next pass.
  std::vector<float>& buf = s.samples();
  for (size_t i = frames; i < s.frames(); ++i) {
    buf[2 * (i % frames)] += buf[2 * i];
    buf[2 * (i % frames) + 1] += buf[2 * i + 1];
  }
  buf.resize(2 * frames);
  // The hum is written as whole cycles of the loop (G4 and D5 moved by a few cents, a tremolo of six beats),
  // so it runs on through the seam unbroken.
  const double g = std::round(Hz("G4") * kLoop) / kLoop, d = std::round(Hz("D5") * kLoop) / kLoop;
  const double tremolo = 6.0 / kLoop;
  constexpr double kTau = 6.283185307179586;
  for (size_t i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    const double v = 0.16 * (std::sin(kTau * g * t) + 0.6 * std::sin(kTau * d * t)) *
                     (0.85 + 0.15 * std::sin(kTau * tremolo * t));
    buf[2 * i] += float(v);
    buf[2 * i + 1] += float(v);
  }
  s.Normalize(0.55f);
  return s.ToClip(sounds::kChargeLoop);
}

// Landing: a soft, round thump with a short wooden knock on top.
std::shared_ptr<eng::AudioClip> LandClip() {
  Synth s(0.32f);
  Instrument body{.wave = Wave::Sine, .envelope = {0.001f, 0.2f, 0.0f, 0.05f}, .gain = 0.9f};
  s.Note(body, 0.0f, 0.22f, 170.0f, 52.0f);
  Instrument knock{.wave = Wave::Triangle, .envelope = {0.0005f, 0.04f, 0.0f, 0.02f}, .gain = 0.35f, .lowpass = 2500};
  s.Note(knock, 0.0f, 0.04f, 520.0f, 330.0f);
  Instrument puff{.wave = Wave::Noise, .envelope = {0.001f, 0.07f, 0.0f, 0.03f}, .gain = 0.22f, .lowpass = 1400,
                  .highpass = 150};
  s.Note(puff, 0.0f, 0.08f, 0);
  s.FadeOut(0.03f);
  s.Normalize(0.75f);
  return s.ToClip(sounds::kLand);
}

// Perfect landing number `step` (0..8): a bell on the ladder's note, brighter and fuller as the streak
// grows; the top step adds a sparkle that runs up from it.
std::shared_ptr<eng::AudioClip> ComboClip(int step) {
  const float f = Hz(sounds::kComboNotes[size_t(step)]);
  Synth s(0.9f);
  Instrument bell{.wave = Wave::Sine, .envelope = {0.002f, 0.55f, 0.0f, 0.12f}, .gain = 0.55f};
  s.Note(bell, 0.0f, 0.55f, f);
  Instrument overtone{.wave = Wave::Sine, .envelope = {0.001f, 0.22f, 0.0f, 0.06f}, .gain = 0.16f};
  s.Note(overtone, 0.0f, 0.22f, f * 2.0f);
  Instrument glint{.wave = Wave::Sine, .envelope = {0.0005f, 0.06f, 0.0f, 0.02f}, .gain = 0.08f};
  s.Note(glint, 0.0f, 0.06f, f * 4.2f);  // an inharmonic strike makes it ring like metal, not a beep
  Instrument harmony{.wave = Wave::Triangle, .envelope = {0.003f, 0.35f, 0.0f, 0.08f}, .gain = 0.18f,
                     .lowpass = 4000, .pan = 0.35f};
  if (step >= 3) s.Note(harmony, 0.07f, 0.3f, f * 1.5f);  // a fifth joins from the fourth on
  if (step >= 6) s.Note(harmony, 0.14f, 0.3f, f * 2.0f, 0, 0.8f);
  if (step == 8) {
    Instrument sparkle{.wave = Wave::Sine, .envelope = {0.002f, 0.12f, 0.0f, 0.05f}, .gain = 0.12f, .pan = -0.3f};
    const float up[] = {1.25f, 1.5f, 2.0f, 2.5f};
    for (int i = 0; i < 4; ++i) s.Note(sparkle, 0.1f + 0.05f * float(i), 0.08f, f * up[i]);
  }
  s.Echo(0.12f, 0.3f, 0.22f);
  s.FadeOut(0.08f);
  s.Normalize(0.72f);
  return s.ToClip(sounds::kCombo[size_t(step)]);
}

// Fail: a low fall into the ground, then a sad little phrase that sinks and wobbles.
std::shared_ptr<eng::AudioClip> FailClip() {
  Synth s(1.5f);
  Instrument boom{.wave = Wave::Sine, .envelope = {0.002f, 0.4f, 0.0f, 0.08f}, .gain = 0.8f};
  s.Note(boom, 0.0f, 0.4f, 110.0f, 38.0f);
  Instrument dust{.wave = Wave::Noise, .envelope = {0.002f, 0.25f, 0.0f, 0.1f}, .gain = 0.2f, .lowpass = 700};
  s.Note(dust, 0.0f, 0.3f, 0);
  Instrument horn{.wave = Wave::Square, .duty = 0.35f, .envelope = {0.02f, 0.15f, 0.6f, 0.12f}, .gain = 0.22f,
                  .lowpass = 1800, .lowpassEnd = 900, .vibratoDepth = 0.25f, .vibratoRate = 5.0f,
                  .vibratoDelay = 0.1f, .detune = 9};
  s.Note(horn, 0.18f, 0.18f, Hz("G4"));
  s.Note(horn, 0.40f, 0.18f, Hz("F#4"));
  s.Note(horn, 0.62f, 0.55f, Hz("F4"), Hz("E4"));
  Instrument under{.wave = Wave::Triangle, .envelope = {0.02f, 0.2f, 0.5f, 0.15f}, .gain = 0.3f};
  s.Note(under, 0.62f, 0.55f, Hz("C3"), Hz("B2"));
  s.FadeOut(0.1f);
  s.Normalize(0.75f);
  return s.ToClip(sounds::kFail);
}

// Win: a bright fanfare that runs up the C chord and lands on a held chord over a drum fill.
std::shared_ptr<eng::AudioClip> WinClip() {
  eng::Song song;
  song.bpm = 132;
  song.stepsPerBeat = 4;
  song.peak = 0.72f;
  eng::Track lead;
  lead.instrument = {.wave = Wave::Square, .duty = 0.25f, .envelope = {0.004f, 0.1f, 0.55f, 0.12f}, .gain = 0.3f,
                     .lowpass = 5000, .vibratoDepth = 0.12f, .vibratoDelay = 0.15f};
  lead.pattern = "G4 C5 E5 G5 | C6 - . G5 | C6 - E6 - | G6 - - - | - - - - | . . . .";
  lead.echo = 0.25f;
  eng::Track harmony;
  harmony.instrument = {.wave = Wave::Triangle, .envelope = {0.004f, 0.1f, 0.5f, 0.12f}, .gain = 0.25f};
  harmony.pattern = "E4 G4 C5 E5 | G5 - . E5 | G5 - C6 - | E6 - - - | - - - - | . . . .";
  eng::Track chords;
  chords.instrument = {.wave = Wave::Saw, .envelope = {0.01f, 0.3f, 0.45f, 0.3f}, .gain = 0.12f, .lowpass = 2200,
                       .detune = 10};
  chords.pattern = ". . . . | C4+E4+G4 - . . | F4+A4+C5 - G4+B4+D5 - | C4+E4+G4+C5 - - - | - - - - | . . . .";
  eng::Track bass;
  bass.instrument = {.wave = Wave::Triangle, .envelope = {0.004f, 0.15f, 0.6f, 0.1f}, .gain = 0.5f};
  bass.pattern = "C3 . . . | C3 . . G2 | F2 - G2 - | C3 - - - | - - - - | . . . .";
  eng::Track drums;
  drums.drums = true;
  drums.gain = 0.75f;
  drums.pattern = "k . . . | k . s . | k s k s | ko . . . | . . . . | . . . .";
  song.tracks = {lead, harmony, chords, bass, drums};
  return Synth::RenderSong(song, sounds::kWin);
}

}  // namespace

void RegisterRunSounds() {
  // Made on worker threads while the window opens; a sound played before it is ready waits for it.
  auto later = [](const char* path, std::function<std::shared_ptr<eng::AudioClip>()> make) {
    eng::Resources::Register<eng::AudioClip>(path, eng::AudioClip::Later(path, std::move(make)));
  };
  later(sounds::kCharge, ChargeClip);
  later(sounds::kChargeLoop, ChargeLoopClip);
  later(sounds::kLand, LandClip);
  for (int i = 0; i < 9; ++i) later(sounds::kCombo[size_t(i)], [i] { return ComboClip(i); });
  later(sounds::kFail, FailClip);
  later(sounds::kWin, WinClip);
}

}  // namespace content
