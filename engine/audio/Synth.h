#pragma once
// A small synthesiser for making every sound of the game in code: band-limited oscillators, ADSR
// envelopes, exponential pitch slides, one-pole filters (with a cutoff sweep), echo, mixing, and
// step sequences (melody, bass, chords and drums at a tempo) rendered to clips, looped seamlessly.
// Deterministic: the noise generator is seeded, so the same calls give the same samples.
//
//   eng::Synth s(0.4f);
//   eng::Instrument bell{.wave = eng::Wave::Square, .duty = 0.25f, .envelope = {0.002f, 0.25f, 0.0f, 0.05f}};
//   s.Note(bell, 0.0f, 0.06f, eng::Synth::NoteFrequency("B5"));
//   s.Note(bell, 0.06f, 0.3f, eng::Synth::NoteFrequency("E6"));
//   auto coin = s.ToClip("Sfx/Coin");
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

namespace eng {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Times in seconds, sustain a level of 0..1. Decay and release fall fast first, then ease out.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.08f;
  // Level `t` seconds after the note starts, for a note held `held` seconds (release follows).
  float Level(float t, float held) const;
};

struct Instrument {
  Wave wave = Wave::Square;
  float duty = 0.5f;          // pulse width of Square (0.125 thin, 0.5 hollow)
  Envelope envelope{};
  float gain = 0.5f;
  float lowpass = 0;          // Hz; 0 leaves the sound open
  float lowpassEnd = 0;       // Hz reached when the note is released (a sweep); 0: no sweep
  float highpass = 0;         // Hz; 0: off
  float vibratoDepth = 0;     // semitones
  float vibratoRate = 5.5f;   // Hz
  float vibratoDelay = 0.12f; // seconds before vibrato fades in
  float detune = 0;           // cents; a second oscillator this far above thickens the sound
  float pan = 0;              // -1 left .. 1 right
};

// One track of a song: a step pattern played by an instrument. Tokens are separated by spaces or
// '|' (bar lines are only for reading). A note token is a note name ("C5", "F#4", "Bb3") or a chord
// ("C4+E4+G4"); "-" holds the previous note one more step; "." is a rest. On a drum track a token is
// any of the letters k (kick), s (snare), h (closed hat), o (open hat), c (clap), or ".".
// A shorter track repeats to fill the song.
struct Track {
  Instrument instrument{};
  std::string pattern;
  bool drums = false;
  float gain = 1;
  float gate = 0.85f;   // fraction of its steps a note is held (ties hold through)
  float echo = 0;       // 0..1 sent to the song's echo
  int transpose = 0;    // semitones
};

struct Song {
  float bpm = 120;
  int stepsPerBeat = 4;
  float swing = 0;        // 0..0.5: odd steps are late by this fraction of a step
  float echoSteps = 3;    // echo delay in steps
  float echoFeedback = 0.35f;
  float peak = 0.8f;      // the render is scaled so that its loudest sample is this
  std::vector<Track> tracks;
};

class Synth {
 public:
  // A silent stereo buffer of `seconds`.
  explicit Synth(float seconds, int rate = Audio::kSampleRate, uint32_t seed = 0x2545F491u);

  float length() const { return float(frames()) / float(rate_); }
  int rate() const { return rate_; }
  size_t frames() const { return made_ ? buffer_.size() / 2 : silentFrames_; }
  // Interleaved stereo floats. A silent synthesiser makes its buffer (of zeros) only when asked for it.
  const std::vector<float>& samples() const {
    Make();
    return buffer_;
  }
  std::vector<float>& samples() {
    Make();
    return buffer_;
  }

  // Mixes in one note starting at `start`, held `held` seconds (its release sounds after that),
  // sliding exponentially from `frequency` to `endFrequency` over the held time (0: no slide).
  // For Noise the frequency is the rate at which new random values are drawn (0: every sample).
  void Note(const Instrument& instrument, float start, float held, float frequency, float endFrequency = 0,
            float velocity = 1);
  // Drum voices.
  void Kick(float start, float gain = 1);
  void Snare(float start, float gain = 1);
  void Hat(float start, float gain = 1, bool open = false);
  void Clap(float start, float gain = 1);

  // Feedback echo over the whole buffer: `wet` of the delayed signal added back.
  void Echo(float delay, float feedback, float wet);
  // Echo, and with `into` also adds `gain` × (the echoed buffer − the buffer before it) to `into` (same
  // rate): the repeats alone, exactly as mixing in an echoed copy and taking the dry one out, without the copy.
  void EchoAndMix(float delay, float feedback, float wet, Synth* into, float gain);
  // Adds another buffer (same rate) at `start`, scaled.
  void Mix(const Synth& other, float start = 0, float gain = 1);
  // Fades the last `seconds` to silence.
  void FadeOut(float seconds);
  // Scales so that the loudest sample is `peak` (a silent buffer stays silent).
  void Normalize(float peak = 0.8f);
  float Peak() const;

  std::shared_ptr<AudioClip> ToClip(std::string name) const;

  // While on, every synthesiser renders silence of the length it would have rendered: for a run that opens
  // no sound device, where a clip's length is all that counts (sources follow game time) and making the
  // samples would be most of its start-up. Clips keep their lengths only meanwhile (AudioClip::SetLengthsOnly).
  // Set it before the clips are made.
  static void SetSilent(bool silent);
  static bool Silent();

  // "A4" = 440 Hz; sharps '#', flats 'b', octaves -1..9. 0 when the text is not a note.
  static float NoteFrequency(std::string_view note);
  static float MidiFrequency(float midiNote);
  // Seconds one pass of the song takes (its longest track's steps).
  static float SongLength(const Song& song);
  // The song rendered once, with the last notes' tails after it.
  static std::shared_ptr<AudioClip> RenderSong(const Song& song, std::string name);
  // The song as a loop of exactly SongLength seconds: what rings past the end is folded onto the
  // start, so playing it looped has no seam. Bad tokens log one line each and play as rests.
  static std::shared_ptr<AudioClip> RenderLoop(const Song& song, std::string name);

 private:
  float NextNoise();
  void Make() const {
    if (!made_) buffer_.assign(silentFrames_ * 2, 0.0f), made_ = true;
  }
  static Synth RenderSteps(const Song& song, float tail, const std::string& name);

  int rate_;
  uint32_t noise_;
  mutable std::vector<float> buffer_;
  mutable bool made_ = true;  // false: silent, and the buffer not made yet
  size_t silentFrames_ = 0;   // the length while the buffer is not made
};

}  // namespace eng
