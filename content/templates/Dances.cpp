// The dances: each an animation of the character (one state and one switch in every character's animator)
// and a piece of music of its own at "Music/<name>", all made in code. The name is the dance's identifier
// in the save and the catalogue, so no name may contain another ("Swing", "Disco", "Robot", "Twist").
#include <cmath>
#include <functional>
#include <map>

#include "content/Painting.h"
#include "content/templates/Characters.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"

namespace content {
namespace {

using eng::Vector3;
// Three hand-made assets per dance come together under one name. Functions of the loop's phase are
// sampled into keyframes for the animation, note patterns are rendered into a looping song, and
// lists of strokes are painted into a picture. DanceMoves gives out the clips, RegisterDanceMusic
// registers the songs, and DancePicture looks up the pose and caches the sprite. A clip's length
// and its song's tempo are written separately but must agree, or the body drifts off the beat.
// Swing's song is the exception: it is made with the run's audio, at the same 112 beats a minute.
constexpr float kTau = 6.2831853f;

// cycles full waves over the loop, at phase ph (0..1 over the loop).
float Wave(float ph, float cycles, float shift = 0) { return std::sin(kTau * (cycles * ph + shift)); }

// A looping track sampled from a function of the loop's phase: keys every 1/keys of the loop, the last
// equal to the first so the loop closes.
void Rotate(eng::AnimationClip& clip, const char* path, float length, const std::function<Vector3(float)>& f,
            int keys = 16, eng::Interpolation interp = eng::Interpolation::Smooth) {
  std::vector<eng::Keyframe<Vector3>> k;
  // The time runs on to the full length while i % keys takes the phase back to 0, so the last key
  // is exactly the first pose. With length 2 and 16 keys, key 4 is at 0.5 s with phase 0.25, and
  // key 16 is at 2 s with phase 0. Motions should make whole cycles per loop, or the last interval
  // has to rush back to the start. Sixteen keys give a four-cycle wave just four samples a cycle,
  // enough to hit its peaks; faster waves need more keys.
  for (int i = 0; i <= keys; ++i) k.push_back({length * float(i) / float(keys), f(float(i % keys) / float(keys))});
  clip.EulerRotation(path, std::move(k), interp);
}
void Move(eng::AnimationClip& clip, const char* path, float length, const std::function<Vector3(float)>& f,
          int keys = 16, eng::Interpolation interp = eng::Interpolation::Smooth) {
  std::vector<eng::Keyframe<Vector3>> k;
  // Same closing rule as Rotate. The functions passed in return the whole position, so the pelvis
  // height of about 0.7 is part of each key and not only the bob around it.
  for (int i = 0; i <= keys; ++i) k.push_back({length * float(i) / float(keys), f(float(i % keys) / float(keys))});
  clip.Position(path, std::move(k), interp);
}

// Each path spells out the bone's parents, so a turn of the pelvis carries the chest, head and
// limbs with it. The angles below are therefore relative to the parent, and many exist to cancel
// part of the parent's turn.
constexpr const char* kPelvis = "Pelvis";
constexpr const char* kChest = "Pelvis/Chest";
constexpr const char* kHead = "Pelvis/Chest/Head";
constexpr const char* kArmL = "Pelvis/Chest/UpperArm.L";
constexpr const char* kArmR = "Pelvis/Chest/UpperArm.R";
constexpr const char* kForearmL = "Pelvis/Chest/UpperArm.L/LowerArm.L";
constexpr const char* kForearmR = "Pelvis/Chest/UpperArm.R/LowerArm.R";
constexpr const char* kThighL = "Pelvis/UpperLeg.L";
constexpr const char* kThighR = "Pelvis/UpperLeg.R";
constexpr const char* kShinL = "Pelvis/UpperLeg.L/LowerLeg.L";
constexpr const char* kShinR = "Pelvis/UpperLeg.R/LowerLeg.R";

// Four beats at 112 a minute: a side-to-side sway with arms swinging like pendulums.
std::shared_ptr<eng::AnimationClip> SwingClip() {
  // Four beats of 60 / 112 s make about 2.14 s. A change here needs the same change to the tempo
  // of the Swing song.
  const float len = 4 * 60.0f / 112;
  auto c = std::make_shared<eng::AnimationClip>("Swing", true);
  // One sideways sway per loop, but four bobs, one for each beat.
  Move(*c, kPelvis, len, [](float p) { return Vector3(0.06f * Wave(p, 1), 0.7f + 0.02f * std::cos(kTau * 4 * p), 0); });
  Rotate(*c, kPelvis, len, [](float p) { return Vector3(0, 0, 7 * Wave(p, 1)); });
  // The chest leans against the pelvis: at the peak 7 - 11 leaves it about 4 degrees the other
  // way, so the hips seem to lead.
  Rotate(*c, kChest, len, [](float p) { return Vector3(6, 0, -11 * Wave(p, 1)); });
  // The shift of 0.1 makes the head peak at phase 0.15, a tenth of the loop before the hips at
  // 0.25.
  Rotate(*c, kHead, len, [](float p) { return Vector3(0, 0, 10 * Wave(p, 1, 0.1f)); });
  Rotate(*c, kArmL, len, [](float p) { return Vector3(45 * Wave(p, 2), 0, -22); });
  Rotate(*c, kArmR, len, [](float p) { return Vector3(-45 * Wave(p, 2), 0, 22); });
  Rotate(*c, kForearmL, len, [](float) { return Vector3(-55, 0, 0); });
  Rotate(*c, kForearmR, len, [](float) { return Vector3(-55, 0, 0); });
  // Clamping at zero gives each leg half the loop: the left lifts in the first half, while the
  // pelvis is at positive x, and the right in the second. The shins below use the same halves with
  // the opposite sign, so the knee folds as the thigh comes up.
  Rotate(*c, kThighL, len, [](float p) { return Vector3(-14 * std::max(0.0f, Wave(p, 1)), 0, -4); });
  Rotate(*c, kThighR, len, [](float p) { return Vector3(-14 * std::max(0.0f, -Wave(p, 1)), 0, 4); });
  Rotate(*c, kShinL, len, [](float p) { return Vector3(24 * std::max(0.0f, Wave(p, 1)), 0, 0); });
  Rotate(*c, kShinR, len, [](float p) { return Vector3(24 * std::max(0.0f, -Wave(p, 1)), 0, 0); });
  return c;
}

// Four beats at 120: the right arm points up and out, then down and across; the left hand on the hip.
std::shared_ptr<eng::AnimationClip> DiscoClip() {
  const float len = 2.0f;
  auto c = std::make_shared<eng::AnimationClip>("Disco", true);
  Move(*c, kPelvis, len,
       [](float p) { return Vector3(0.07f * std::cos(kTau * 2 * p), 0.69f + 0.02f * std::cos(kTau * 4 * p), 0); });
  Rotate(*c, kPelvis, len, [](float p) { return Vector3(0, 10 * Wave(p, 2), -8 * std::cos(kTau * 2 * p)); });
  Rotate(*c, kChest, len, [](float p) { return Vector3(0, -6 * Wave(p, 2), 10 * std::cos(kTau * 2 * p)); });
  Rotate(*c, kHead, len, [](float p) { return Vector3(10 * std::cos(kTau * 4 * p), 0, 0); });
  // A beat is a quarter of the loop, so two cosine cycles put the arm at 160 degrees on the first
  // beat, 40 on the second, then 160 and 40 again.
  Rotate(*c, kArmR, len, [](float p) { return Vector3(-25, 0, 100 + 60 * std::cos(kTau * 2 * p)); });
  Rotate(*c, kForearmR, len, [](float) { return Vector3(-5, 0, 0); });
  Rotate(*c, kArmL, len, [](float) { return Vector3(10, 0, -40); });
  Rotate(*c, kForearmL, len, [](float) { return Vector3(-100, 0, 0); });
  Rotate(*c, kThighL, len, [](float p) { return Vector3(-20 * std::max(0.0f, Wave(p, 2)), 0, -8); });
  Rotate(*c, kShinL, len, [](float p) { return Vector3(35 * std::max(0.0f, Wave(p, 2)), 0, 0); });
  Rotate(*c, kThighR, len, [](float) { return Vector3(0, 0, 6); });
  return c;
}

// Four beats at 100, held poses that snap on each half beat: the head ticks round, the arms work like
// levers at right angles.
std::shared_ptr<eng::AnimationClip> RobotClip() {
  const float len = 2.4f;
  // Linear keys move evenly from one half beat's pose to the next, without easing. A pose stands
  // still only where two neighbouring keys are equal.
  const auto step = eng::Interpolation::Linear;
  auto c = std::make_shared<eng::AnimationClip>("Robot", true);
  // Turns the phase into a half beat from 0 to 7; phase 0.375 gives 3. The small addition keeps a
  // phase rounded just under a boundary from falling into the half beat before. The tracks pass 8
  // keys so that each half beat is sampled exactly once.
  auto beat = [](float p) { return int(std::floor(p * 8 + 0.001f)) % 8; };  // half beats
  Move(*c, kPelvis, len, [beat](float p) { return Vector3(0, beat(p) % 2 ? 0.69f : 0.72f, 0); }, 8, step);
  Rotate(
      *c, kHead, len,
      [beat](float p) {
        // One entry per half beat. The paired values make the holds: the head reaches 35 at 0.3 s,
        // stays until 0.6 s, and is back at 0 by 0.9 s.
        const float yaw[] = {0, 35, 35, 0, 0, -35, -35, 0};
        return Vector3(0, yaw[beat(p)], 0);
      },
      8, step);
  Rotate(*c, kChest, len, [beat](float p) { return Vector3(0, beat(p) < 4 ? 15.0f : -15.0f, 0); }, 8, step);
  // The arms swap roles every two half beats, which is one beat: while the left upper arm is out
  // at 90 degrees the right hangs at 20, then the reverse. The forearm tracks switch on the same
  // test, so all four must change together.
  Rotate(*c, kArmL, len, [beat](float p) { return Vector3(0, 0, beat(p) % 4 < 2 ? -90.0f : -20.0f); }, 8, step);
  Rotate(
      *c, kForearmL, len,
      [beat](float p) { return Vector3(beat(p) % 4 < 2 ? 0.0f : -90.0f, 0, beat(p) % 4 < 2 ? 90.0f : 0.0f); }, 8, step);
  Rotate(*c, kArmR, len, [beat](float p) { return Vector3(0, 0, beat(p) % 4 < 2 ? 20.0f : 90.0f); }, 8, step);
  Rotate(
      *c, kForearmR, len,
      [beat](float p) { return Vector3(beat(p) % 4 < 2 ? -90.0f : 0.0f, 0, beat(p) % 4 < 2 ? 0.0f : -90.0f); }, 8,
      step);
  // The left knee bends on the odd half beats, the same ones on which the pelvis drops from 0.72
  // to 0.69.
  Rotate(*c, kThighL, len, [beat](float p) { return Vector3(beat(p) % 2 ? -25.0f : 0.0f, 0, 0); }, 8, step);
  Rotate(*c, kShinL, len, [beat](float p) { return Vector3(beat(p) % 2 ? 40.0f : 0.0f, 0, 0); }, 8, step);
  return c;
}

// Four beats at 150: knees bent, hips and shoulders twisting against each other.
std::shared_ptr<eng::AnimationClip> TwistClip() {
  const float len = 1.6f;
  auto c = std::make_shared<eng::AnimationClip>("Twist", true);
  Move(*c, kPelvis, len, [](float p) { return Vector3(0, 0.64f + 0.025f * std::cos(kTau * 4 * p), 0); });
  Rotate(*c, kPelvis, len, [](float p) { return Vector3(0, 35 * Wave(p, 2), 0); });
  // The chest inherits the pelvis's 35 degrees, so -65 leaves it about 30 the other way. The
  // head's 20 then takes back part of that, leaving it about 10 off the front.
  Rotate(*c, kChest, len, [](float p) { return Vector3(8, -65 * Wave(p, 2), 0); });
  Rotate(*c, kHead, len, [](float p) { return Vector3(0, 20 * Wave(p, 2), 0); });
  Rotate(*c, kArmL, len, [](float p) { return Vector3(-50 + 15 * Wave(p, 4), 0, -35); });
  Rotate(*c, kArmR, len, [](float p) { return Vector3(-50 - 15 * Wave(p, 4), 0, 35); });
  Rotate(*c, kForearmL, len, [](float) { return Vector3(-70, 0, 0); });
  Rotate(*c, kForearmR, len, [](float) { return Vector3(-70, 0, 0); });
  // The thighs yaw by the pelvis's angle with the sign turned, so the legs do not swing round with
  // the hips. Change the 35 in both places.
  for (const char* thigh : {kThighL, kThighR})
    Rotate(*c, thigh, len, [](float p) { return Vector3(-30, -35 * Wave(p, 2), 0); });
  for (const char* shin : {kShinL, kShinR}) Rotate(*c, shin, len, [](float) { return Vector3(45, 0, 0); });
  return c;
}

// The filter and duty come last because some voices leave them out; the triangle basses use both
// defaults.
eng::Instrument Voice(eng::Wave wave, eng::Envelope env, float gain, float lowpass = 0, float duty = 0.5f) {
  eng::Instrument i;
  i.wave = wave;
  i.envelope = env;
  i.gain = gain;
  i.lowpass = lowpass;
  i.duty = duty;
  return i;
}

// Loudness comes from the instrument here and the track's own gain keeps its default, whereas
// Drums sets the track's gain and no instrument.
eng::Track Part(eng::Instrument instrument, std::string pattern, float echo = 0) {
  eng::Track t;
  t.instrument = instrument;
  t.pattern = std::move(pattern);
  t.echo = echo;
  return t;
}

eng::Track Drums(std::string pattern, float gain) {
  eng::Track t;
  t.drums = true;
  t.gain = gain;
  t.pattern = std::move(pattern);
  return t;
}

// Four bars each, in C like the rest of the game's music, so start-up stays short.
std::shared_ptr<eng::AudioClip> DiscoMusic() {
  eng::Song song;
  // Four beats at this tempo last 4 * 60 / 120 = 2 s, the length of DiscoClip.
  song.bpm = 120;
  song.peak = 0.55f;
  song.tracks = {
      Part(Voice(eng::Wave::Square, {0.004f, 0.1f, 0.4f, 0.06f}, 0.24f, 5000, 0.3f),
           "C5 . E5 G5 . E5 C6 . | A4 . C5 E5 . C5 A5 . | F4 . A4 C5 . A4 F5 . | G4 . B4 D5 . G5 B5 .", 0.2f),
      Part(Voice(eng::Wave::Saw, {0.003f, 0.08f, 0.5f, 0.04f}, 0.4f, 900),
           "C2 C3 C2 C3 C2 C3 C2 C3 | A1 A2 A1 A2 A1 A2 A1 A2 | F1 F2 F1 F2 F1 F2 F1 F2 | G1 G2 G1 G2 G1 G2 G1 G2"),
      Drums("k . o . k c o . | k . o . k c o h", 0.7f),
  };
  return eng::Synth::RenderLoop(song, "Music/Disco");
}

std::shared_ptr<eng::AudioClip> RobotMusic() {
  eng::Song song;
  // Four beats last 2.4 s, the length of RobotClip.
  song.bpm = 100;
  song.peak = 0.55f;
  song.tracks = {
      Part(Voice(eng::Wave::Square, {0.002f, 0.05f, 0.0f, 0.03f}, 0.22f, 3500, 0.125f),
           "C5 C5 G4 . C5 . D#5 D5 | C5 C5 G4 . A#4 . G4 . | C5 C5 G4 . C5 . D#5 F5 | G5 . D#5 . D5 . C5 .", 0.3f),
      Part(Voice(eng::Wave::Triangle, {0.003f, 0.1f, 0.6f, 0.05f}, 0.5f),
           "C3 . . C3 . . C3 . | G#2 . . G#2 . . G#2 . | A#2 . . A#2 . . A#2 . | G2 . . G2 . G2 B2 ."),
      Drums("k . . k s . . . | k . k . s . . h", 0.75f),
  };
  return eng::Synth::RenderLoop(song, "Music/Robot");
}

std::shared_ptr<eng::AudioClip> TwistMusic() {
  eng::Song song;
  song.bpm = 150;
  // The patterns of 32 steps are 16 beats at two steps a beat, or 6.4 s at this tempo: exactly
  // four turns of the 1.6 s TwistClip.
  song.stepsPerBeat = 2;
  song.swing = 0.2f;
  song.peak = 0.55f;
  song.tracks = {
      Part(Voice(eng::Wave::Saw, {0.005f, 0.12f, 0.5f, 0.08f}, 0.18f, 3000),
           "G4 . A4 C5 - . A4 . | G4 . E4 . C4 - . . | A4 . C5 D5 - . C5 . | B4 . G4 . D5 - . . ", 0.2f),
      Part(Voice(eng::Wave::Triangle, {0.003f, 0.1f, 0.6f, 0.05f}, 0.5f),
           "C3 E3 G3 A3 A#3 A3 G3 E3 | C3 E3 G3 A3 A#3 A3 G3 E3 | F2 A2 C3 D3 D#3 D3 C3 A2 | G2 B2 D3 E3 F3 E3 D3 B2"),
      Drums("k h s h k h s h", 0.7f),
  };
  return eng::Synth::RenderLoop(song, "Music/Twist");
}

// Dance pictures: the character's silhouette in the dance's key pose (stick figure of round strokes) on a
// coloured disc.
struct Stroke {
  // A line from one point to the other, thickened by radius r. The second coordinate grows
  // upwards: heads lie near 0.4 and feet near -0.85.
  float x0, y0, x1, y1, r;
};
float Segment(float u, float v, const Stroke& s) {
  float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  // Finds the nearest point along the stroke, clamped to its ends, which rounds them. The tiny
  // addition avoids dividing zero by zero for a head, whose two ends coincide: t becomes 0 and the
  // stroke is a plain circle. The result is negative inside the stroke, zero on its edge and
  // positive outside.
  float t = eng::Clamp01(((u - s.x0) * dx + (v - s.y0) * dy) / (dx * dx + dy * dy + 1e-9f));
  return std::hypot(u - s.x0 - t * dx, v - s.y0 - t * dy) - s.r;
}

// The name must equal the dance's name in DanceMoves, or DancePicture finds nothing. Heads are
// drawn like the other strokes, and the order of strokes does not affect the picture.
struct PoseArt {
  const char* name;
  uint32_t disc;
  std::vector<Stroke> strokes;  // the head is a circle at the first stroke's start
};

const std::vector<PoseArt>& Poses() {
  // Must stay static and unchanged: the painters made by DancePicture keep pointers into this list
  // and run later.
  static const std::vector<PoseArt> poses = {
      {"Swing",
       0x5BC8FF,
       {{0.05f, 0.45f, 0.05f, 0.45f, 0.17f},
        {0.0f, 0.25f, -0.05f, -0.2f, 0.1f},
        {0.0f, 0.18f, -0.42f, 0.0f, 0.06f},
        {-0.42f, 0.0f, -0.55f, 0.25f, 0.05f},
        {0.0f, 0.18f, 0.38f, -0.02f, 0.06f},
        {0.38f, -0.02f, 0.45f, 0.22f, 0.05f},
        {-0.05f, -0.2f, -0.3f, -0.5f, 0.07f},
        {-0.3f, -0.5f, -0.25f, -0.8f, 0.06f},
        {-0.05f, -0.2f, 0.15f, -0.8f, 0.07f}}},
      {"Disco",
       0xFF5C8A,
       {{0.0f, 0.42f, 0.0f, 0.42f, 0.17f},
        {0.0f, 0.22f, 0.05f, -0.22f, 0.1f},
        {0.0f, 0.16f, 0.55f, 0.8f, 0.06f},
        {0.0f, 0.16f, -0.3f, -0.05f, 0.06f},
        {-0.3f, -0.05f, -0.05f, -0.18f, 0.05f},
        {0.05f, -0.22f, -0.2f, -0.85f, 0.07f},
        {0.05f, -0.22f, 0.3f, -0.5f, 0.07f},
        {0.3f, -0.5f, 0.28f, -0.85f, 0.06f}}},
      {"Robot",
       0x7BE08A,
       {{0.0f, 0.45f, 0.0f, 0.45f, 0.16f},
        {0.0f, 0.24f, 0.0f, -0.22f, 0.1f},
        {0.0f, 0.18f, -0.42f, 0.18f, 0.06f},
        {-0.42f, 0.18f, -0.42f, 0.55f, 0.05f},
        {0.0f, 0.18f, 0.42f, 0.18f, 0.06f},
        {0.42f, 0.18f, 0.42f, -0.18f, 0.05f},
        {0.0f, -0.22f, -0.18f, -0.85f, 0.07f},
        {0.0f, -0.22f, 0.18f, -0.85f, 0.07f}}},
      {"Twist",
       0xFFC83D,
       {{-0.05f, 0.36f, -0.05f, 0.36f, 0.17f},
        {-0.05f, 0.16f, 0.05f, -0.28f, 0.1f},
        {-0.05f, 0.1f, -0.45f, 0.2f, 0.06f},
        {-0.45f, 0.2f, -0.5f, 0.45f, 0.05f},
        {-0.05f, 0.1f, 0.35f, -0.05f, 0.06f},
        {0.35f, -0.05f, 0.5f, 0.15f, 0.05f},
        {0.05f, -0.28f, -0.3f, -0.5f, 0.07f},
        {-0.3f, -0.5f, -0.2f, -0.85f, 0.06f},
        {0.05f, -0.28f, 0.35f, -0.55f, 0.07f},
        {0.35f, -0.55f, 0.3f, -0.85f, 0.06f}}},
  };
  return poses;
}

}  // namespace

const std::vector<DanceMove>& DanceMoves() {
  // The clips are built on the first call, and later calls get the same list. A new dance needs an
  // entry here, a pose in Poses and a song registered under "Music/" and its name.
  static const std::vector<DanceMove> moves = {
      {"Swing", SwingClip()}, {"Disco", DiscoClip()}, {"Robot", RobotClip()}, {"Twist", TwistClip()}};
  return moves;
}

eng::Sprite DancePicture(std::string_view name) {
  // The transparent comparison lets find take the string_view without building a string for each
  // lookup.
  static std::map<std::string, eng::Sprite, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  const PoseArt* art = nullptr;
  for (const PoseArt& a : Poses())
    if (name == a.name) art = &a;
  // An unknown name gives an empty sprite and is not cached.
  if (!art) return {};
  constexpr int n = 128;
  const eng::Color disc = eng::Color::Hex(art->disc), ink = eng::Color::Hex(0x2E3350);
  // Painted when uploaded, and kept on the GPU only.
  eng::Sprite sprite(std::make_shared<eng::Texture>(n, n, [art, disc, ink] {
    // The painter runs after DancePicture has returned, so the pose pointer and both colours are
    // captured by value.
    return PaintPixels(n, [&](float u, float v) {
      float d = 1e9f;
      // The smallest distance joins all strokes into one silhouette, with no seams where they
      // overlap.
      for (const Stroke& s : art->strokes) d = std::min(d, Segment(u, v, s));
      // Rings of light behind the dancer, for the beat.
      const float r = std::hypot(u, v);
      // The share of white swings between 0.10 and 0.40, starting at 0.40 in the centre and
      // repeating about every 0.35 of radius.
      eng::Color c = eng::Lerp(disc, eng::Color::White(), 0.25f + 0.15f * std::cos(r * 18));
      // Full ink inside, half on the edge and none about 0.01 outside, which softens the outline.
      c = eng::Lerp(c, ink, eng::Clamp01(0.5f - d * 48));
      // Alpha is set last, replacing what the blends left, so the disc's rim also cuts the figure.
      // Disco's raised hand, centred 0.97 from the middle, is trimmed by the edge at 0.96.
      c.a = eng::Clamp01(0.5f - (r - 0.96f) * 48);
      return c;
    });
  }));
  // The key is a string of its own, since the caller's view may not outlive the call.
  cache.emplace(std::string(name), sprite);
  return sprite;
}

void RegisterDanceMusic() {
  // Made when first played: a player hears one dance's music at a time, most never choose these.
  eng::Resources::Register<eng::AudioClip>("Music/Disco", eng::AudioClip::WhenNeeded("Music/Disco", DiscoMusic));
  // The song functions are passed, not called, so registering does no synthesis. The path here
  // must match the one the function gives to RenderLoop.
  eng::Resources::Register<eng::AudioClip>("Music/Robot", eng::AudioClip::WhenNeeded("Music/Robot", RobotMusic));
  eng::Resources::Register<eng::AudioClip>("Music/Twist", eng::AudioClip::WhenNeeded("Music/Twist", TwistMusic));
}

}  // namespace content
