#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

using namespace eng;

namespace {

// Rising zero crossings per second of the left channel between two times.
float Pitch(const AudioClip& c, float from, float to) {
  const auto& p = c.pcm();
  size_t a = size_t(from * c.frequency()), b = std::min(c.frames(), size_t(to * c.frequency()));
  int crossings = 0;
  for (size_t i = a + 1; i < b; ++i)
    if (p[2 * (i - 1)] < 0 && p[2 * i] >= 0) ++crossings;
  return float(crossings) / (to - from);
}

float RmsBetween(const AudioClip& c, float from, float to) {
  const auto& p = c.pcm();
  size_t a = size_t(from * c.frequency()), b = std::min(c.frames(), size_t(to * c.frequency()));
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(p[2 * i]) * p[2 * i];
  return b > a ? float(std::sqrt(sum / double(b - a)) / 32767.0) : 0.0f;
}

}  // namespace

TEST(Synth, NoteNames) {
  const std::vector<std::pair<const char*, float>> cases = {
      {"A4", 440.0f}, {"A5", 880.0f}, {"C4", 261.626f}, {"C#5", 554.365f}, {"Db5", 554.365f},
      {"Bb3", 233.082f}, {"a4", 440.0f}, {"C-1", 8.176f},
      {"H4", 0}, {"A", 0}, {"A44", 0}, {"", 0}, {"C#", 0}};
  for (auto& [name, hz] : cases) EXPECT_NEAR(Synth::NoteFrequency(name), hz, 0.01f) << name;
}

TEST(Synth, EnvelopeShape) {
  Envelope e{.attack = 0.01f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f};
  const std::vector<std::pair<float, float>> cases = {
      {0.0f, 0.0f}, {0.005f, 0.5f}, {0.01f, 1.0f}, {0.11f, 0.5f}, {0.4f, 0.5f},  // held 0.5 s
      {0.6f, 0.125f}, {0.7f, 0.0f}, {5.0f, 0.0f}};
  for (auto& [t, level] : cases) EXPECT_NEAR(e.Level(t, 0.5f), level, 1e-3f) << "t=" << t;
  // Released during the attack: falls from where it got to, never jumps up.
  EXPECT_NEAR(e.Level(0.005f, 0.005f), 0.5f, 1e-3f);
  EXPECT_LT(e.Level(0.05f, 0.005f), 0.5f);
}

TEST(Synth, TonesHaveTheirPitchAndSlidesMove) {
  Synth s(1.0f);
  Instrument sine{.wave = Wave::Sine, .envelope = {0.01f, 0, 1, 0.01f}};
  s.Note(sine, 0, 0.4f, Synth::NoteFrequency("A4"));
  s.Note(sine, 0.5f, 0.45f, 200.0f, 800.0f);
  auto clip = s.ToClip("t");
  EXPECT_NEAR(Pitch(*clip, 0.05f, 0.35f), 440.0f, 8.0f);
  // Exponential: 200 Hz times 4^(t / 0.45 s), about 240 Hz early on and 670 Hz near the end.
  EXPECT_NEAR(Pitch(*clip, 0.52f, 0.6f), 240.0f, 30.0f);
  EXPECT_NEAR(Pitch(*clip, 0.85f, 0.93f), 670.0f, 40.0f);
  // Every wave sounds and stays within range.
  for (Wave w : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw, Wave::Noise}) {
    Synth one(0.3f);
    one.Note({.wave = w, .lowpass = 3000, .detune = 7}, 0, 0.2f, 330.0f);
    auto c = one.ToClip("w");
    EXPECT_GT(c->Rms(), 0.03f) << int(w);
    EXPECT_LE(one.Peak(), 1.0f) << int(w);
  }
}

// The game's effects are made from these calls; each must sound, stay in range, and end in
// silence (an envelope that stops short clicks).
TEST(Synth, EffectsSoundAndEndCleanly) {
  struct Fx {
    const char* name;
    float seconds;
    std::function<void(Synth&)> make;
  };
  const std::vector<Fx> effects = {
      {"charge rising tone", 1.2f, [](Synth& s) {
         s.Note({.wave = Wave::Square, .duty = 0.25f, .envelope = {0.02f, 0, 1, 0.1f}, .gain = 0.3f,
                 .lowpass = 2500, .vibratoDepth = 0.2f, .vibratoRate = 12},
                0, 1.0f, 220.0f, 880.0f);
       }},
      {"jump whoosh", 0.4f, [](Synth& s) {
         s.Note({.wave = Wave::Noise, .envelope = {0.05f, 0.15f, 0.3f, 0.12f}, .gain = 0.6f, .lowpass = 500,
                 .lowpassEnd = 5000},
                0, 0.25f, 0);
       }},
      {"landing thud", 0.3f, [](Synth& s) {
         s.Kick(0, 1.0f);
         s.Note({.wave = Wave::Noise, .envelope = {0.001f, 0.06f, 0, 0.02f}, .gain = 0.3f, .lowpass = 800}, 0, 0.06f, 0);
       }},
      {"coin ding", 0.45f, [](Synth& s) {
         Instrument bell{.wave = Wave::Square, .duty = 0.25f, .envelope = {0.002f, 0.3f, 0, 0.05f}, .gain = 0.35f};
         s.Note(bell, 0, 0.06f, Synth::NoteFrequency("B5"));
         s.Note(bell, 0.06f, 0.3f, Synth::NoteFrequency("E6"));
       }},
      {"perfect chime", 0.9f, [](Synth& s) {
         Instrument chime{.wave = Wave::Sine, .envelope = {0.003f, 0.5f, 0.1f, 0.2f}, .gain = 0.4f, .detune = 4};
         const char* notes[] = {"C6", "E6", "G6"};
         for (int i = 0; i < 3; ++i) s.Note(chime, 0.05f * float(i), 0.5f, Synth::NoteFrequency(notes[i]));
         s.Echo(0.12f, 0.3f, 0.4f);
       }},
      {"fail", 1.0f, [](Synth& s) {
         Instrument sad{.wave = Wave::Saw, .envelope = {0.01f, 0.1f, 0.7f, 0.15f}, .gain = 0.3f, .lowpass = 1800,
                        .vibratoDepth = 0.3f};
         s.Note(sad, 0, 0.2f, Synth::NoteFrequency("E4"), Synth::NoteFrequency("D#4"));
         s.Note(sad, 0.22f, 0.5f, Synth::NoteFrequency("D4"), Synth::NoteFrequency("A3"));
       }},
      {"win fanfare", 1.6f, [](Synth& s) {
         Instrument brass{.wave = Wave::Square, .duty = 0.33f, .envelope = {0.01f, 0.1f, 0.7f, 0.2f}, .gain = 0.3f,
                          .lowpass = 3500, .vibratoDepth = 0.15f};
         const char* notes[] = {"C5", "E5", "G5", "C6"};
         for (int i = 0; i < 4; ++i) s.Note(brass, 0.12f * float(i), i == 3 ? 0.8f : 0.1f, Synth::NoteFrequency(notes[i]));
         s.Note({.wave = Wave::Triangle, .envelope = {0.01f, 0.2f, 0.6f, 0.2f}, .gain = 0.4f}, 0.36f, 0.8f,
                Synth::NoteFrequency("C3"));
       }},
  };
  for (const Fx& fx : effects) {
    SCOPED_TRACE(fx.name);
    Synth s(fx.seconds);
    fx.make(s);
    s.Normalize(0.8f);
    auto clip = s.ToClip(fx.name);
    EXPECT_NEAR(clip->length(), fx.seconds, 1e-4f);
    EXPECT_GT(clip->Rms(), 0.02f);
    EXPECT_NEAR(clip->Peak(), 0.8f, 0.01f);
    EXPECT_LT(RmsBetween(*clip, fx.seconds - 0.01f, fx.seconds), 0.002f);
  }
}

// An impulse on the left: its repeats come one delay apart, crossing sides each time and falling by the
// feedback; nothing else sounds. A song's echo adds the repeats alone to the dry mix.
TEST(Synth, EchoRepeatsCrossSidesOneDelayApart) {
  Synth s(1.0f, 1000);
  s.samples()[0] = 1.0f;
  s.Echo(0.1f, 0.5f, 0.8f);
  const std::vector<float>& b = s.samples();
  std::vector<std::pair<size_t, float>> expected = {{0, 1.0f}};  // (interleaved sample, value)
  for (size_t n = 1; n < 10; ++n) expected.push_back({2 * 100 * n + n % 2, 0.4f * std::pow(0.5f, float(n - 1))});
  size_t next = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    if (next < expected.size() && i == expected[next].first) {
      EXPECT_FLOAT_EQ(b[i], expected[next++].second) << "sample " << i;
    } else {
      EXPECT_EQ(b[i], 0.0f) << "sample " << i;
    }
  }

  // Adding the repeats alone to another buffer gives exactly what mixing in an echoed copy and taking the
  // dry one back out gives.
  Synth send(0.5f), into(0.5f), dry(0.5f);
  send.Note({.wave = Wave::Noise, .pan = -0.6f}, 0, 0.2f, 0);
  into.Note({.wave = Wave::Saw}, 0, 0.4f, 220);
  Synth reference = into, echoed = send;
  dry = send;
  echoed.Echo(0.07f, 0.4f, 1.0f);
  reference.Mix(echoed, 0, 0.5f);
  reference.Mix(dry, 0, -0.5f);
  send.EchoAndMix(0.07f, 0.4f, 1.0f, &into, 0.5f);
  EXPECT_EQ(into.samples(), reference.samples());
  EXPECT_EQ(send.samples(), echoed.samples());
}

TEST(Synth, SongLoopsAtItsTempoWithoutASeam) {
  Song song;
  song.bpm = 120;
  song.stepsPerBeat = 4;
  song.tracks = {
      {.instrument = {.wave = Wave::Square, .duty = 0.25f, .gain = 0.3f, .vibratoDepth = 0.1f},
       .pattern = "E5 - G5 . | A5 - G5 E5 | D5 - - . | C5 . D5 - | E5 - G5 . | A5 - C6 - | B5 - G5 . | A5 - - -",
       .echo = 0.4f},
      {.instrument = {.wave = Wave::Triangle, .envelope = {0.005f, 0.1f, 0.8f, 0.05f}, .gain = 0.5f},
       .pattern = "A2 . A3 . | F2 . F3 . | C3 . C4 . | G2 . G3 .", .transpose = 0},
      {.instrument = {.wave = Wave::Saw, .envelope = {0.02f, 0.2f, 0.5f, 0.2f}, .gain = 0.12f, .lowpass = 1500},
       .pattern = "A3+C4+E4 - - - | F3+A3+C4 - - - | C4+E4+G4 - - - | G3+B3+D4 - - -", .gate = 1.0f},
      {.pattern = "k . h . | s . h k | k . h . | s . o .", .drums = true, .gain = 0.8f},
  };
  EXPECT_FLOAT_EQ(Synth::SongLength(song), 4.0f);  // 32 steps of an eighth of a second
  auto loop = Synth::RenderLoop(song, "Music/Test");
  ASSERT_EQ(loop->frames(), size_t(4 * Audio::kSampleRate));
  EXPECT_GT(loop->Rms(), 0.05f);
  EXPECT_NEAR(loop->Peak(), song.peak, 0.01f);
  // The seam (last sample to first) is no bigger a step than the music takes anywhere else.
  const auto& p = loop->pcm();
  int largest = 0;
  for (size_t i = 2; i < p.size(); ++i) largest = std::max(largest, std::abs(p[i] - p[i - 2]));
  for (int side = 0; side < 2; ++side) EXPECT_LE(std::abs(p[size_t(side)] - p[p.size() - 2 + size_t(side)]), largest);
  // Deterministic: rendering again gives the same samples.
  EXPECT_EQ(Synth::RenderLoop(song, "again")->pcm(), p);
  // Played once, the tails ring on after the last step.
  EXPECT_GT(Synth::RenderSong(song, "once")->length(), 4.0f);
}

TEST(Synth, TiesHoldNotesAndBadTokensRest) {
  auto render = [](std::string pattern) {
    Song s;
    s.bpm = 60;
    s.stepsPerBeat = 1;
    s.peak = 0.5f;
    s.tracks = {{.instrument = {.wave = Wave::Sine, .envelope = {0.01f, 0, 1, 0.02f}}, .pattern = std::move(pattern)}};
    return Synth::RenderSong(s, "ties");
  };
  auto tied = render("C4 - - .");
  auto rested = render("C4 . . .");
  EXPECT_GT(RmsBetween(*tied, 2.1f, 2.7f), 0.2f);  // third step still held
  EXPECT_LT(RmsBetween(*rested, 1.2f, 2.7f), 0.001f);
  EXPECT_LT(RmsBetween(*tied, 3.2f, 3.9f), 0.001f);  // the rest after it is silent

  LogCapture log;
  auto bad = render("C4 X9 E4 .");
  EXPECT_TRUE(log.Contains("\"X9\" is not a note"));
  EXPECT_LT(RmsBetween(*bad, 1.1f, 1.8f), 0.001f);
  EXPECT_GT(RmsBetween(*bad, 2.1f, 2.7f), 0.2f);

  Song empty;
  EXPECT_EQ(Synth::RenderLoop(empty, "nothing")->frames(), 0u);
}

TEST(Synth, ASilentRenderKeepsEveryLengthAndMakesNoSound) {
  Song song;
  song.bpm = 150;
  song.tracks = {{.instrument = {.wave = Wave::Saw, .gain = 0.3f}, .pattern = "C5 E5 G5 - | C6 . G5 .", .echo = 0.5f},
                 {.pattern = "k h s h | k k s o", .drums = true}};
  const std::function<std::shared_ptr<AudioClip>()> makers[] = {
      [&] { return Synth::RenderLoop(song, "loop"); },
      [&] { return Synth::RenderSong(song, "once"); },
      [] {
        Synth s(0.7f);
        s.Note({.wave = Wave::Noise, .lowpass = 3000}, 0.1f, 0.2f, 0);
        s.Kick(0.3f);
        Synth other(0.2f);
        other.Note({.wave = Wave::Sine}, 0, 0.1f, 440);
        s.Mix(other, 0.4f);
        s.Echo(0.1f, 0.4f, 0.5f);
        s.FadeOut(0.1f);
        s.Normalize();
        return s.ToClip("shot");
      },
      [] {  // written and cut to length by hand, as a loop is
        Synth s(0.5f);
        s.Note({.wave = Wave::Triangle}, 0, 0.3f, 330);
        std::vector<float>& buf = s.samples();
        for (size_t i = 0; i < 1000; ++i) buf[2 * i] += 0.25f;
        buf.resize(2 * 1000);
        return s.ToClip("cut");
      },
  };
  for (const auto& make : makers) {
    const auto heard = make();
    Synth::SetSilent(true);
    const auto silent = make();
    Synth::SetSilent(false);
    EXPECT_GT(heard->Peak(), 0.1f) << heard->name();
    EXPECT_EQ(silent->frames(), heard->frames()) << heard->name();
    EXPECT_EQ(silent->sampleBytes(), 0u) << heard->name();  // the length only
    if (heard->name() != "cut") {
      EXPECT_EQ(silent->Peak(), 0.0f) << heard->name();
    }
    EXPECT_EQ(make()->pcm(), heard->pcm()) << heard->name();  // and sound again once it is off
  }
}
