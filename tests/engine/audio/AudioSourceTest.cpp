#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/AllocationCounter.h"

using namespace eng;

namespace {

std::shared_ptr<AudioClip> Tone(float seconds, std::string name = "tone") {
  std::vector<float> s(size_t(seconds * Audio::kSampleRate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(float(i) * 0.06f);
  return AudioClip::FromFloat(std::move(name), s, 1, Audio::kSampleRate);
}

}  // namespace

// Every behaviour runs once silent (Init(false)) and once on SDL's dummy driver (Init(true)): the
// answers must be the same, because they follow game time, not the device.
class AudioSourceTest : public ::testing::TestWithParam<bool> {
 public:
  void SetUp() override {
    // Never a real sound card in tests (SDL would try ALSA and not fall back).
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    World::Get().DestroyAll();
    Time::Reset();
    Audio::Init(GetParam());
    ASSERT_EQ(Audio::DeviceOpen(), GetParam());
  }
  void TearDown() override {
    World::Get().DestroyAll();
    Audio::SetMuted(false);
    Audio::SetMasterVolume(1);
    Audio::Shutdown();
  }
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) World::Get().RunFrame(dt);
  }
  AudioSource* Source(std::shared_ptr<AudioClip> clip, bool loop = false) {
    auto* src = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->SetClip(std::move(clip));
    src->SetLoop(loop);
    return src;
  }
};

INSTANTIATE_TEST_SUITE_P(DeviceOrNot, AudioSourceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("DummyDevice") : std::string("Silent"); });

TEST_P(AudioSourceTest, PlayedOnceStopsWhenItsLengthHasPassedInGameTime) {
  AudioSource* src = Source(Tone(0.1f));
  src->Play();
  std::vector<bool> playing;
  for (int i = 0; i < 8; ++i) {
    Frames(1, 0.02f);
    playing.push_back(src->isPlaying());
  }
  // 0.02 s frames: playing at 0.02 .. 0.08, over from 0.1 on (whatever the device still does).
  EXPECT_EQ(playing, (std::vector<bool>{true, true, true, true, false, false, false, false}));
  EXPECT_EQ(src->time(), 0.0f);

  // A long frame of game time ends it at once, though the device has played only microseconds.
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  Frames(1, 0.5f);
  EXPECT_FALSE(src->isPlaying());

  // Game time standing still (time scale 0) keeps it playing however long real frames run.
  src->Play();
  Time::SetTimeScale(0);
  Frames(20, 0.05f);
  EXPECT_TRUE(src->isPlaying());
  Time::SetTimeScale(1);
}

TEST_P(AudioSourceTest, LoopingSourceKeepsPlayingAndItsTimeWraps) {
  AudioSource* src = Source(Tone(0.25f), true);
  src->Play();
  Frames(53, 0.02f);  // 1.06 s: four loops and a bit
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.06f, 1e-3f);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.0f);
}

TEST_P(AudioSourceTest, DisablingDeactivatingOrDestroyingStopsIt) {
  const std::vector<std::pair<const char*, std::function<void(AudioSource*)>>> cases = {
      {"disable the source", [](AudioSource* s) { s->SetEnabled(false); }},
      {"deactivate its object", [](AudioSource* s) { s->gameObject()->SetActive(false); }},
      {"deactivate its parent", [](AudioSource* s) {
         auto* parent = GameObject::Create("Parent");
         s->transform().SetParent(&parent->transform());
         parent->SetActive(false);
       }},
      {"destroy its object", [](AudioSource* s) { Destroy(s->gameObject()); }},
  };
  for (auto& [what, act] : cases) {
    SCOPED_TRACE(what);
    AudioSource* src = Source(Tone(1.0f), true);
    Handle<AudioSource> h(src);
    src->Play();
    Frames(1);
    ASSERT_TRUE(src->isPlaying());
    act(src);
    if (h) {
      EXPECT_FALSE(src->isPlaying());
    }
    Frames(1);
    if (h) {
      // Nor does it play while disabled.
      src->Play();
      EXPECT_FALSE(src->isPlaying());
    }
    EXPECT_EQ(Audio::ChannelsSounding(), 0);
    World::Get().DestroyAll();
  }
}

TEST_P(AudioSourceTest, PlayOnAwakePlaysEachTimeItIsEnabled) {
  // A pooled object (the coin sound) plays whenever it comes back.
  GameObject* go = nullptr;
  AudioSource* src = nullptr;
  {
    BuildScope build;
    go = GameObject::Create("CoinAudio");
    src = go->AddComponent<AudioSource>();
    src->SetClip(Tone(0.3f));
  }
  EXPECT_TRUE(src->isPlaying());
  Frames(20);
  EXPECT_FALSE(src->isPlaying());
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.0f);
}

TEST_P(AudioSourceTest, ChangingTheClipStopsItButGivingTheSameClipDoesNot) {
  // The charge sound's pattern: each frame the loop clip is given again and played only when idle.
  auto reading = Tone(0.5f, "reading");
  auto loop = Tone(0.2f, "loop");
  AudioSource* src = Source(reading);
  src->Play();
  Frames(5);
  src->SetClip(reading);
  EXPECT_TRUE(src->isPlaying());
  src->SetClip(loop);
  EXPECT_FALSE(src->isPlaying());
  src->SetLoop(true);
  src->Play();
  for (int i = 0; i < 30; ++i) {
    src->SetClip(loop);
    if (!src->isPlaying()) ADD_FAILURE() << "restarted at frame " << i;
    Frames(1);
  }
}

TEST_P(AudioSourceTest, PauseHoldsTheTimeAndUnPauseGoesOn) {
  AudioSource* src = Source(Tone(0.5f));
  src->Play();
  Frames(10);  // 0.2 s
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(src->isPaused());
  Frames(50);
  EXPECT_NEAR(src->time(), 0.2f, 1e-4f);
  src->UnPause();
  Frames(10);
  EXPECT_NEAR(src->time(), 0.4f, 1e-4f);
  Frames(6);
  EXPECT_FALSE(src->isPlaying());
}

TEST_P(AudioSourceTest, OneShotsOverlapWithoutTouchingTheSourcesClip) {
  auto music = Tone(1.0f, "music");
  auto ding = Tone(0.1f, "ding");
  AudioSource* src = Source(music, true);
  src->Play();
  src->PlayOneShot(ding, 0.5f);
  src->PlayOneShot(ding);
  EXPECT_EQ(src->clip(), music);
  EXPECT_EQ(src->oneShotsPlaying(), 2);
  if (GetParam()) {
    EXPECT_EQ(Audio::ChannelsSounding(), 3);
  }
  Frames(6);
  EXPECT_EQ(src->oneShotsPlaying(), 0);
  EXPECT_TRUE(src->isPlaying());
  // No clip: one-shot and Play are silent, nothing breaks.
  src->PlayOneShot(nullptr);
  AudioSource* empty = Source(nullptr);
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
}

TEST_P(AudioSourceTest, MuteSilencesTheDeviceButNotTheClock) {
  AudioSource* src = Source(Tone(1.0f), true);
  src->SetVolume(0.5f);
  src->Play();
  Audio::SetMuted(true);
  EXPECT_TRUE(Audio::IsMuted());
  Frames(5);
  EXPECT_TRUE(src->isPlaying());
  if (GetParam()) {
    int sounding = 0;
    for (int ch = 0; ch < Audio::kMixChannels; ++ch)
      if (Mix_Playing(ch)) {
        ++sounding;
        EXPECT_EQ(Mix_Volume(ch, -1), 0);
      }
    EXPECT_EQ(sounding, 1);
    Audio::SetMuted(false);
    Audio::SetMasterVolume(0.5f);
    for (int ch = 0; ch < Audio::kMixChannels; ++ch) {
      if (Mix_Playing(ch)) {
        EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 4);
      }
    }
    src->SetMute(true);
    for (int ch = 0; ch < Audio::kMixChannels; ++ch) {
      if (Mix_Playing(ch)) {
        EXPECT_EQ(Mix_Volume(ch, -1), 0);
      }
    }
  }
  EXPECT_TRUE(src->isPlaying());
}

// The player's switches mute one group only; the background pause holds what sounds and gives back
// exactly that, leaving a source's own pause alone.
TEST_P(AudioSourceTest, GroupSwitchesAndBackgroundPause) {
  AudioSource* music = Source(Tone(1.0f, "music"), true);
  music->group = AudioGroup::Music;
  AudioSource* fx = Source(Tone(1.0f, "fx"), true);
  AudioSource* held = Source(Tone(1.0f, "held"), true);
  music->Play();
  fx->Play();
  held->Play();
  held->Pause();
  Audio::SetGroupMuted(AudioGroup::Music, true);
  if (GetParam()) {
    int silent = 0;
    for (int ch = 0; ch < Audio::kMixChannels; ++ch)
      if (Mix_Playing(ch) && Mix_Volume(ch, -1) == 0) ++silent;
    EXPECT_EQ(silent, 1) << "only the music";
    EXPECT_EQ(Audio::ChannelsSounding(), 2);
  }
  Audio::SetDevicePaused(true);
  AudioSource* late = Source(Tone(1.0f, "late"), true);
  late->Play();  // started while in the background: held too
  if (GetParam()) {
    EXPECT_EQ(Audio::ChannelsSounding(), 0);
  }
  Audio::SetDevicePaused(false);
  if (GetParam()) {
    EXPECT_EQ(Audio::ChannelsSounding(), 3) << "music, effect and the late one; not the paused one";
  }
  EXPECT_TRUE(held->isPaused());
  Audio::SetGroupMuted(AudioGroup::Music, false);
}

TEST(Audio, DeviceThatCannotOpenRunsSilentWithOneLogLine) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto made = AudioClip::Later("made", [] { return Tone(0.3f); });
  AudioClip::WaitForAll();
  ASSERT_GT(made->sampleBytes(), 0u);
  LogCapture log;
  Audio::Init(true);
  EXPECT_FALSE(Audio::DeviceOpen());
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("running silent"));
  // Nobody will hear them: clips already made keep their length and let go of their samples, new ones
  // hold their length only.
  EXPECT_FLOAT_EQ(made->length(), 0.3f);
  EXPECT_EQ(made->sampleBytes(), 0u);
  EXPECT_EQ(Tone(0.2f)->sampleBytes(), 0u);
  Time::Reset();
  auto* src = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  src->SetClip(Tone(0.1f));
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  World::Get().DestroyAll();
  Audio::Shutdown();
  EXPECT_GT(Tone(0.2f)->sampleBytes(), 0u);  // heard again once the silent state is shut down
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioClip, ConvertsToMixerStereoAndMeasuresItsLength) {
  struct Case {
    const char* what;
    std::vector<float> samples;
    int channels, rate;
    size_t frames;
    std::vector<int16_t> firstFrames;  // leading interleaved samples expected
  };
  const std::vector<Case> cases = {
      {"mono doubles to both sides", {0.5f, -1.0f}, 1, 44100, 2, {16384, 16384, -32767, -32767}},
      {"stereo kept", {0.25f, -0.25f}, 2, 44100, 1, {8192, -8192}},
      {"out of range clipped, NaN silent", {2.0f, NAN}, 2, 44100, 1, {32767, 0}},
      {"half rate resampled", std::vector<float>(22050, 0.1f), 1, 22050, 44100, {3277, 3277}},
      {"five channels refused", {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 5, 44100, 0, {}},
      {"zero rate refused", {0.1f}, 1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = AudioClip::FromFloat("c", c.samples, c.channels, c.rate);
    EXPECT_EQ(clip->frames(), c.frames);
    EXPECT_FLOAT_EQ(clip->length(), float(c.frames) / 44100.0f);
    for (size_t i = 0; i < c.firstFrames.size(); ++i) EXPECT_NEAR(clip->pcm()[i], c.firstFrames[i], 1);
  }
  std::vector<int16_t> raw = {1000, -1000, 2000, -2000};
  auto fromInt = AudioClip::FromInt16("i", raw.data(), raw.size(), 2, 44100);
  EXPECT_EQ(fromInt->pcm(), raw);
}

TEST(AudioClip, SilenceHoldsItsLengthOnlyAndReadsAsZeros) {
  auto quiet = AudioClip::Silence("quiet", 22050);
  EXPECT_FLOAT_EQ(quiet->length(), 0.5f);
  EXPECT_TRUE(quiet->silent());
  EXPECT_EQ(quiet->sampleBytes(), 0u);
  EXPECT_EQ(quiet->Peak(), 0.0f);
  EXPECT_EQ(quiet->Rms(), 0.0f);
  EXPECT_EQ(quiet->sampleBytes(), 0u);
  // A reader of the samples gets the zeros it expects.
  EXPECT_EQ(quiet->pcm(), std::vector<int16_t>(2 * 22050, 0));
  EXPECT_EQ(quiet->frames(), 22050u);
}

// Made at once, on the asking thread, when clips keep their lengths only: lengths as heard (resampled
// ones too), no samples, no worker.
TEST(AudioClip, LengthsOnlyClipsAreSilentOfTheExactLengthAndMadeByTheAsker) {
  AudioClip::SetLengthsOnly(true);
  auto resampled = AudioClip::FromFloat("half", std::vector<float>(11025, 0.5f), 1, 22050);
  std::thread::id makerThread;
  auto later = AudioClip::Later("later", [&] {
    makerThread = std::this_thread::get_id();
    return Tone(0.25f);
  });
  AudioClip::WaitForAll();
  EXPECT_FALSE(later->ready());  // waiting for all makes nothing
  EXPECT_FLOAT_EQ(later->length(), 0.25f);
  EXPECT_EQ(makerThread, std::this_thread::get_id());
  AudioClip::SetLengthsOnly(false);
  EXPECT_EQ(resampled->frames(), 22050u);
  for (auto* c : {resampled.get(), later.get()}) {
    EXPECT_EQ(c->sampleBytes(), 0u) << c->name();
    EXPECT_EQ(c->Peak(), 0.0f) << c->name();
  }
}

TEST(AudioClip, RegisteredByResourcePath) {
  auto swing = Tone(0.2f, "Swing");
  Resources::Register<AudioClip>("Music/Swing", swing);
  EXPECT_EQ(Resources::Load<AudioClip>("Music/Swing"), swing);
  EXPECT_EQ(Resources::Load<AudioClip>("Music/Nothing"), nullptr);
}


TEST_P(AudioSourceTest, SteadyFramesAllocateNothing) {
  auto music = Tone(0.5f, "music");
  auto ding = Tone(0.05f, "ding");
  AudioSource* src = Source(music, true);
  src->Play();  // the first play hands the clip to the mixer
  src->PlayOneShot(ding);
  long before = g_allocations;
  ASSERT_GT(before, 0) << "the counter is not hooked in";
  for (int i = 0; i < 200; ++i) {
    if (i % 25 == 0) src->Play();
    if (i % 10 == 0) src->PlayOneShot(ding, 0.5f);
    if (src->isPlaying()) src->SetVolume(float(i % 10) / 10.0f);
    (void)src->time();
  }
  src->Stop();
  EXPECT_EQ(g_allocations - before, 0);
}
