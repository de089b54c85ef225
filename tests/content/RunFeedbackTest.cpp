// The run's sound as the scene builds it, heard at the mixer's output: SDL's dummy driver plays in real
// time and discards what it plays, so a post-mix hook records every buffer the mixer hands to the device.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "content/scenes/Scenes.h"
#include "content/templates/RunSounds.h"
#include "content/templates/Templates.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/Prefs.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/gameplay/AudioManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PlaneColorChange.h"
#include "game/gameplay/RotationLight.h"
#include "tests/support/Pitch.h"

namespace {

// Everything the mixer has sent to the device since the capture began, interleaved stereo.
struct Capture {
  std::mutex lock;
  std::vector<int16_t> samples;
  static void PostMix(void* self, Uint8* stream, int bytes) {
    auto* c = static_cast<Capture*>(self);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    std::lock_guard<std::mutex> g(c->lock);
    c->samples.insert(c->samples.end(), s, s + bytes / 2);
  }
  size_t Frames() {
    std::lock_guard<std::mutex> g(lock);
    return samples.size() / 2;
  }
  // The `frames` frames that follow frame `from`, once the device has played them (real time).
  std::vector<int16_t> After(size_t from, float seconds) {
    const size_t frames = size_t(seconds * float(eng::Audio::kSampleRate));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Frames() < from + frames && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard<std::mutex> g(lock);
    if (samples.size() < 2 * (from + frames)) return {};
    return {samples.begin() + long(2 * from), samples.begin() + long(2 * (from + frames))};
  }
};

// From the first sample that sounds on: the device's current buffer may still be silent.
std::vector<int16_t> FromOnset(const std::vector<int16_t>& s) {
  size_t i = 0;
  while (i < s.size() && std::abs(s[i]) < 200) ++i;
  i -= i % 2;
  return {s.begin() + long(i), s.end()};
}

}  // namespace

class RunFeedbackSound : public ::testing::Test {
 public:
  Capture capture;
  AudioManager* am = nullptr;
  GameManager* gm = nullptr;
  eng::GameObject *floor = nullptr, *sun = nullptr;

  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real sound card
    eng::World::Get().DestroyAll();
    eng::Prefs::DeleteAll();
    content::RegisterAudio();
    content::RegisterRunSounds();
    eng::Audio::Init(true);
    ASSERT_TRUE(eng::Audio::DeviceOpen());
    Mix_SetPostMix(&Capture::PostMix, &capture);
    eng::BuildScope scope;
    gm = eng::GameObject::Create("GameManager")->AddComponent<GameManager>();
    floor = eng::GameObject::Create("Floor");
    floor->AddComponent<eng::MeshRenderer>();
    sun = eng::GameObject::Create("Sun");
    am = content::BuildRunFeedback(floor, sun, {eng::Color(1, 0, 0, 1)});
  }
  void TearDown() override {
    Mix_SetPostMix(nullptr, nullptr);
    eng::World::Get().DestroyAll();
    eng::Audio::SetGroupMuted(eng::AudioGroup::Music, false);
    eng::Audio::SetGroupMuted(eng::AudioGroup::Effects, false);
    eng::Audio::SetDevicePaused(false);
    eng::Audio::Shutdown();
  }
  // The mixer's output for `seconds` after something happens now.
  template <class F>
  std::vector<int16_t> Hear(F&& happen, float seconds) {
    const size_t mark = capture.Frames();
    happen();
    return capture.After(mark, seconds);
  }
  static float Peak(const std::vector<int16_t>& s) { return testsupport::PeakOf(s.data(), s.size()); }
};

TEST_F(RunFeedbackSound, TheMixerPlaysTheDanceTheLandingAndARisingLadder) {
  EXPECT_TRUE(floor->GetComponent<PlaneColorChange>());
  EXPECT_EQ(sun->GetComponent<RotationLight>()->Sun.Get(), sun);

  // The dance music is heard from the start; the music switch silences it at the mixer.
  EXPECT_GT(Peak(Hear([] {}, 0.3f)), 0.05f);
  eng::Audio::SetGroupMuted(eng::AudioGroup::Music, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a buffer mixed before the switch is let through
  EXPECT_EQ(Peak(Hear([] {}, 0.2f)), 0.0f) << "music muted, nothing else playing";

  // A landing thumps: loud, and low (its strongest note below C4).
  auto thump = FromOnset(Hear([] { EventCenter::Instance()->TriggerEvent(AllEventName::HitGround); }, 0.35f));
  ASSERT_GT(thump.size(), 4000u);
  EXPECT_GT(Peak(thump), 0.3f);
  EXPECT_LT(testsupport::StrongestNote(thump.data(), 4000, eng::Audio::kSampleRate), 60);

  // Nine perfect landings in a row: each one's note higher than the one before, on the ladder's notes.
  int previous = 0;
  for (int combo = 1; combo <= 9; ++combo) {
    SCOPED_TRACE(combo);
    gm->PlayerComboCount = combo;
    auto heard = FromOnset(Hear([] { EventCenter::Instance()->TriggerEvent(AllEventName::AddReward); }, 0.25f));
    ASSERT_GT(heard.size(), 2 * 6000u);
    const int note = testsupport::StrongestNote(heard.data(), 6000, eng::Audio::kSampleRate);
    const float hz = eng::Synth::NoteFrequency(content::sounds::kComboNotes[size_t(combo - 1)]);
    EXPECT_EQ(note, int(std::lround(69 + 12 * std::log2(hz / 440.0f))));
    EXPECT_GT(note, previous);
    previous = note;
  }
}

TEST_F(RunFeedbackSound, APerfectLandingOverTheMusicNeverClipsAndTheSwitchesAndPauseSilenceIt) {
  // The loudest moment of a run: the music, the thump and the top of the ladder starting together.
  gm->PlayerComboCount = 9;
  auto loud = Hear(
      [] {
        EventCenter::Instance()->TriggerEvent(AllEventName::AddReward);
        EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
      },
      0.4f);
  ASSERT_FALSE(loud.empty());
  EXPECT_GT(Peak(loud), 0.3f);
  EXPECT_LT(Peak(loud), 0.9f) << "no headroom left for a coin sound on top";

  // The sound-effects switch and the window going to the background both silence a landing.
  eng::Audio::SetGroupMuted(eng::AudioGroup::Music, true);
  eng::Audio::SetGroupMuted(eng::AudioGroup::Effects, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Peak(Hear([] { EventCenter::Instance()->TriggerEvent(AllEventName::PlayerDid); }, 0.3f)), 0.0f);
  eng::Audio::SetGroupMuted(eng::AudioGroup::Effects, false);
  eng::Audio::SetDevicePaused(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Peak(Hear([] { EventCenter::Instance()->TriggerEvent(AllEventName::PlayerDid); }, 0.3f)), 0.0f);
  // Back in front, the held fail sound goes on.
  eng::Audio::SetDevicePaused(false);
  EXPECT_GT(Peak(Hear([] {}, 0.3f)), 0.05f);
}
