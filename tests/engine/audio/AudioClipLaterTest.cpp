// Clips made on worker threads: the same samples as made at once, waited for by whoever needs them, and
// a maker that fails leaves an empty clip instead of a clip nobody can use.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

using eng::AudioClip;

namespace {

std::shared_ptr<AudioClip> Tone(float seconds) {
  std::vector<float> s(size_t(seconds * eng::Audio::kSampleRate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(float(i) * 0.06f);
  return AudioClip::FromFloat("tone", s, 1, eng::Audio::kSampleRate);
}

TEST(AudioClipLater, AnyUseWaitsForTheSamplesTheMakerGives) {
  std::atomic<bool> release{false};
  auto slow = AudioClip::Later("slow", [&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Tone(0.5f);
  });
  // While one maker is held the rest are made, by the workers or by the asker taking its own job.
  std::vector<std::shared_ptr<AudioClip>> many;
  for (int i = 0; i < 12; ++i) many.push_back(AudioClip::Later("tone", [] { return Tone(0.25f); }));
  const auto atOnce = Tone(0.25f);
  for (auto& c : many) {
    EXPECT_EQ(c->name(), "tone");
    EXPECT_FLOAT_EQ(c->length(), 0.25f);
    EXPECT_EQ(c->pcm(), atOnce->pcm());
    EXPECT_EQ(c->sourceChannels(), 1);
  }
  EXPECT_FALSE(slow->ready());
  release = true;
  EXPECT_FLOAT_EQ(slow->length(), 0.5f);  // waits for the running maker
  EXPECT_TRUE(slow->ready());
}

size_t Threads() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// An idle maker would only hold its stack and heap arena: the workers end once nothing is left to make,
// and come back for the next clip.
TEST(AudioClipLater, WorkersEndOnceEverythingIsMade) {
  const size_t before = Threads();
  auto waitForThreads = [&] {
    for (int i = 0; i < 400 && Threads() > before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Threads();
  };
  for (int round = 0; round < 2; ++round) {
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int i = 0; i < 6; ++i) clips.push_back(AudioClip::Later("tone", [] { return Tone(0.2f); }));
    AudioClip::WaitForAll();
    EXPECT_EQ(waitForThreads(), before) << "round " << round;
    for (auto& c : clips) EXPECT_FLOAT_EQ(c->length(), 0.2f);
  }
}

TEST(AudioClipLater, AFailingMakerGivesAnEmptyClip) {
  auto thrown = AudioClip::Later("thrown", []() -> std::shared_ptr<AudioClip> { throw std::runtime_error("no"); });
  auto none = AudioClip::Later("none", [] { return std::shared_ptr<AudioClip>(); });
  AudioClip::WaitForAll();
  for (auto* c : {thrown.get(), none.get()}) {
    EXPECT_TRUE(c->ready()) << c->name();
    EXPECT_EQ(c->frames(), 0u) << c->name();
    EXPECT_EQ(c->Peak(), 0.0f) << c->name();
  }
}

// Music made when needed costs nothing until something asks for it, and a clip let go of at a scene load
// gives its samples back and makes the same ones again when next needed.
TEST(AudioClipLater, ClipsMadeWhenNeededAreMadeOnAskingAndDroppedWhenLetGo) {
  std::atomic<int> made{0};
  auto tone = [&made] {
    ++made;
    return Tone(0.5f);
  };
  auto music = AudioClip::WhenNeeded("music", tone);
  auto ahead = AudioClip::Later("ahead", tone, true);  // droppable, made ahead, never asked for
  auto kept = AudioClip::Later("kept", tone);          // not droppable
  AudioClip::WaitForAll();
  EXPECT_EQ(made, 2);  // what is made when needed is not made by waiting for all
  EXPECT_FALSE(music->ready());
  AudioClip::DropUnused();
  EXPECT_EQ(made, 2);  // nothing made, nothing to drop yet

  const auto atOnce = Tone(0.5f);
  EXPECT_EQ(music->pcm(), atOnce->pcm());
  EXPECT_EQ(kept->pcm(), atOnce->pcm());
  EXPECT_EQ(made, 3);
  // Held by a second owner (a source): kept.
  auto source = music;
  EXPECT_EQ(AudioClip::DropUnused(), 0u);
  EXPECT_TRUE(music->ready());
  source.reset();
  // Held only by its one owner: dropped; `ahead` was never asked for and `kept` may not be dropped.
  EXPECT_EQ(AudioClip::DropUnused(), atOnce->pcm().size() * sizeof(int16_t));
  EXPECT_FALSE(music->ready());
  EXPECT_TRUE(ahead->ready());
  EXPECT_TRUE(kept->ready());
  EXPECT_EQ(made, 3);
  EXPECT_FLOAT_EQ(music->length(), 0.5f);
  EXPECT_EQ(music->pcm(), atOnce->pcm());
  EXPECT_EQ(made, 4);
  EXPECT_EQ(AudioClip::DropUnused(), atOnce->pcm().size() * sizeof(int16_t));
  EXPECT_EQ(AudioClip::DropUnused(), 0u);  // already dropped
}

}  // namespace
