// The dance music and the coin sound, made with the engine's synthesiser at start-up.
#include "content/templates/Templates.h"
#include "engine/audio/Synth.h"
#include "engine/core/Resources.h"

namespace content {
namespace {

std::shared_ptr<eng::AudioClip> CoinClip() {
  eng::Synth s(0.45f);
  eng::Instrument bell;
  bell.wave = eng::Wave::Square;
  bell.duty = 0.25f;
  bell.envelope = {0.002f, 0.22f, 0.0f, 0.06f};
  bell.gain = 0.45f;
  bell.lowpass = 7000;
  s.Note(bell, 0.0f, 0.06f, eng::Synth::NoteFrequency("B5"));
  s.Note(bell, 0.06f, 0.3f, eng::Synth::NoteFrequency("E6"));
  s.Normalize(0.7f);
  return s.ToClip("Sfx/Coin");
}

// "Swing": the default dance's loop, a light shuffle in C.
std::shared_ptr<eng::AudioClip> SwingLoop() {
  eng::Song song;
  song.bpm = 112;
  song.stepsPerBeat = 4;
  song.swing = 0.18f;
  song.peak = 0.55f;
  eng::Track lead;
  lead.instrument.wave = eng::Wave::Square;
  lead.instrument.duty = 0.25f;
  lead.instrument.envelope = {0.005f, 0.12f, 0.45f, 0.08f};
  lead.instrument.gain = 0.28f;
  lead.instrument.lowpass = 4200;
  lead.echo = 0.25f;
  lead.pattern =
      "E5 . G5 . A5 - G5 . | E5 . D5 . C5 - - . | D5 . E5 . G5 - E5 . | D5 - - . . . . . |"
      "E5 . G5 . A5 - C6 . | B5 . A5 . G5 - - . | A5 . G5 . E5 . D5 . | C5 - - - . . . .";
  eng::Track bass;
  bass.instrument.wave = eng::Wave::Triangle;
  bass.instrument.envelope = {0.004f, 0.1f, 0.6f, 0.06f};
  bass.instrument.gain = 0.5f;
  bass.pattern =
      "C3 . . G2 C3 . G2 . | A2 . . E2 A2 . E2 . | F2 . . C3 F2 . C3 . | G2 . . D3 G2 . B2 . |"
      "C3 . . G2 C3 . G2 . | E2 . . B2 E2 . G2 . | F2 . . C3 G2 . D3 . | C3 . G2 . C3 . . .";
  eng::Track chords;
  chords.instrument.wave = eng::Wave::Saw;
  chords.instrument.envelope = {0.01f, 0.2f, 0.3f, 0.1f};
  chords.instrument.gain = 0.12f;
  chords.instrument.lowpass = 1800;
  chords.pattern =
      ". . C4+E4+G4 . . . C4+E4+G4 . | . . A3+C4+E4 . . . A3+C4+E4 . | . . F3+A3+C4 . . . F3+A3+C4 . |"
      ". . G3+B3+D4 . . . G3+B3+D4 . | . . C4+E4+G4 . . . C4+E4+G4 . | . . E3+G3+B3 . . . E3+G3+B3 . |"
      ". . F3+A3+C4 . . . G3+B3+D4 . | . . C4+E4+G4 . . . . . ";
  eng::Track drums;
  drums.drums = true;
  drums.gain = 0.7f;
  drums.pattern = "k . h . s . h . | k . h k s . h h";
  song.tracks = {lead, bass, chords, drums};
  return eng::Synth::RenderLoop(song, "Music/Swing");
}

}  // namespace

void RegisterAudio() {
  // Made on worker threads while the window opens, the music first: the run starts it as it is built.
  // The music may be dropped once another dance's music has taken over (it is made again if chosen again).
  eng::Resources::Register<eng::AudioClip>("Music/Swing", eng::AudioClip::Later("Music/Swing", SwingLoop, true));
  eng::Resources::Register<eng::AudioClip>("Sfx/Coin", eng::AudioClip::Later("Sfx/Coin", CoinClip));
}

}  // namespace content
