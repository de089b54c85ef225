// The run's generated sounds: present, heard, never clipped, loops without a seam, and the combo ladder on
// its notes. LEAPLING_WAV_DIR=DIR writes every clip there as a WAV file to listen to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/Tuning.h"
#include "content/templates/RunSounds.h"
#include "content/templates/Templates.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Resources.h"
#include "tests/support/Pitch.h"

namespace {

class RunSounds : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    content::RegisterAudio();
    content::RegisterRunSounds();
  }
  static std::shared_ptr<eng::AudioClip> Clip(const std::string& path) {
    return eng::Resources::Load<eng::AudioClip>(path);
  }
};

}  // namespace

TEST_F(RunSounds, EveryClipIsHeardAndNeverClips) {
  struct Case {
    std::string path;
    float minLength, maxLength;  // seconds
  };
  std::vector<Case> cases = {{content::sounds::kCharge, 1.0f, 3.0f}, {content::sounds::kChargeLoop, 0.3f, 2.0f},
                             {content::sounds::kLand, 0.1f, 0.5f},   {content::sounds::kFail, 0.5f, 2.0f},
                             {content::sounds::kWin, 1.5f, 6.0f},    {"Music/Swing", 4.0f, 30.0f},
                             {"Sfx/Coin", 0.1f, 1.0f}};
  for (const char* combo : content::sounds::kCombo) cases.push_back({combo, 0.3f, 1.5f});
  const char* dir = std::getenv("LEAPLING_WAV_DIR");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto clip = Clip(c.path);
    ASSERT_TRUE(clip);
    EXPECT_GE(clip->length(), c.minLength);
    EXPECT_LE(clip->length(), c.maxLength);
    // Loud enough to hear over the music, with headroom left for the sounds it plays with.
    EXPECT_GE(clip->Peak(), 0.3f);
    EXPECT_LE(clip->Peak(), 0.85f);
    EXPECT_GE(clip->Rms(), 0.03f);
    if (dir) {
      std::string name = c.path;
      for (char& ch : name) ch = ch == '/' ? '_' : ch;
      clip->SaveWav(std::string(dir) + "/" + name + ".wav");
    }
  }
}

// Game time follows clip lengths, so a run without sound must keep them exact while holding no samples,
// and make them without starting any worker.
TEST_F(RunSounds, WithoutSoundEveryClipKeepsItsLengthAndNoSamples) {
  std::vector<std::string> paths = {content::sounds::kCharge, content::sounds::kChargeLoop, content::sounds::kLand,
                                    content::sounds::kFail,   content::sounds::kWin,        "Music/Swing",
                                    "Sfx/Coin"};
  for (const char* combo : content::sounds::kCombo) paths.push_back(combo);
  std::vector<size_t> heard;
  for (const std::string& path : paths) heard.push_back(Clip(path)->frames());
  eng::Synth::SetSilent(true);
  content::RegisterAudio();
  content::RegisterRunSounds();
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    auto clip = Clip(paths[i]);
    EXPECT_FALSE(clip->ready());  // parked: nothing is made before it is needed
    EXPECT_EQ(clip->frames(), heard[i]);
    EXPECT_TRUE(clip->silent());
    EXPECT_EQ(clip->sampleBytes(), 0u);
  }
  eng::Synth::SetSilent(false);
  content::RegisterAudio();  // heard again for the tests that follow
  content::RegisterRunSounds();
}

TEST_F(RunSounds, LoopsJoinWithoutAClick) {
  for (const char* path : {content::sounds::kChargeLoop, "Music/Swing"}) {
    SCOPED_TRACE(path);
    auto clip = Clip(path);
    ASSERT_TRUE(clip && clip->frames() > 2);
    const auto& pcm = clip->pcm();
    // The step from the last frame back to the first is no bigger than steps inside the loop usually are.
    double typical = 0;
    for (size_t i = 1; i < clip->frames(); ++i) typical += std::abs(pcm[2 * i] - pcm[2 * (i - 1)]);
    typical /= double(clip->frames() - 1);
    for (int side = 0; side < 2; ++side) {
      const int seam = std::abs(pcm[size_t(side)] - pcm[2 * (clip->frames() - 1) + size_t(side)]);
      EXPECT_LE(seam, 4 * typical + 30) << "side " << side;
    }
  }
}

TEST_F(RunSounds, TheComboLadderRisesOnItsNotes) {
  int previous = 0;
  for (size_t i = 0; i < content::sounds::kCombo.size(); ++i) {
    SCOPED_TRACE(content::sounds::kCombo[i]);
    auto clip = Clip(content::sounds::kCombo[i]);
    ASSERT_TRUE(clip);
    const int note = testsupport::StrongestNote(clip->pcm().data(), size_t(0.3f * float(clip->frequency())),
                                                clip->frequency());
    const float hz = eng::Synth::NoteFrequency(content::sounds::kComboNotes[i]);
    const int expected = int(std::lround(69 + 12 * std::log2(hz / 440.0f)));
    EXPECT_EQ(note, expected);
    EXPECT_GT(note, previous);
    previous = note;
  }
}

TEST_F(RunSounds, TheHeldLoopTakesOverBeforeTheChargeIsFull) {
  // The loop starts 0.3 s before the charge sound ends: at most at the full charge, so that holding on
  // is heard as "full", and late enough that an ordinary jump hears only the rising charge.
  const float takeOver = Clip(content::sounds::kCharge)->length() - 0.3f;
  EXPECT_LE(takeOver, content::Tuning::Float("player._maxTimer"));
  EXPECT_GE(takeOver, 1.2f);
}
