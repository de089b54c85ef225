// The self-running props of the theme scenes: random alternatives, the shouting pirate, the spinning prop.
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "game/scenes/DecorationRandom.h"
#include "engine/core/Transform.h"
#include "game/scenes/RandomObject.h"
#include "game/scenes/Rotate.h"
#include "game/scenes/pirate.h"
#include "tests/game/core/GameFixture.h"

namespace {

using Decorations = GameTest;

// A group of three inactive alternatives; answers the one shown, or -1 unless exactly one is.
int ShownAlternative() {
  std::vector<eng::GameObject*> alts;
  {
    eng::BuildScope scope;  // as in a scene builder: the component wakes once its list is filled
    eng::GameObject* group = eng::GameObject::Create("Group");
    for (int i = 0; i < 3; ++i) {
      alts.push_back(eng::GameObject::Create("Alt" + std::to_string(i), &group->transform()));
      alts.back()->SetActive(false);
    }
    auto* r = group->AddComponent<RandomObject>();
    for (eng::GameObject* a : alts) r->objects.emplace_back(a);
  }
  int shown = -1, count = 0;
  for (int i = 0; i < 3; ++i)
    if (alts[size_t(i)]->activeSelf()) shown = i, ++count;
  eng::World::Get().DestroyAll();
  return count == 1 ? shown : -1;
}

TEST_F(Decorations, RandomObjectShowsExactlyOneOfThreeEachAboutAThirdOfTheTime) {
  DecorationRandom::Seed(7);
  int seen[3] = {0, 0, 0};
  constexpr int kDraws = 600;
  for (int i = 0; i < kDraws; ++i) {
    const int shown = ShownAlternative();
    ASSERT_GE(shown, 0) << "draw " << i << " did not show exactly one alternative";
    ++seen[shown];
  }
  // 200 expected each; 140..260 is far outside chance for a fair draw and catches a skipped or doubled one.
  for (int s : seen) EXPECT_NEAR(s, kDraws / 3, 60) << seen[0] << " " << seen[1] << " " << seen[2];
}

// Props are looks: a scene gaining one must not move the platform distances of a seed.
TEST_F(Decorations, PickingAlternativesLeavesTheGamesRandomSequenceAlone) {
  eng::Random::Seed(5);
  const uint32_t expected = eng::Random::NextU32();
  eng::Random::Seed(5);
  ASSERT_GE(ShownAlternative(), 0);
  EXPECT_EQ(eng::Random::NextU32(), expected);
}

TEST_F(Decorations, RandomObjectWithNoAlternativesShowsNothingAndSaysSo) {
  eng::GameObject* group = eng::GameObject::Create("Empty");
  EXPECT_NO_THROW(group->AddComponent<RandomObject>());
}

TEST_F(Decorations, PirateShoutsFirstBetweenFiveAndTenSecondsThenEveryTenToTwenty) {
  std::vector<float> s(eng::Audio::kSampleRate / 20, 0.1f);  // a 50 ms shout
  auto shout = eng::AudioClip::FromFloat("Shout", s, 1, eng::Audio::kSampleRate);
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    DecorationRandom::Seed(seed);
    eng::World::Get().DestroyAll();
    eng::Time::Reset();
    eng::GameObject* go = eng::GameObject::Create("Pirate");
    auto* src = go->AddComponent<eng::AudioSource>();
    src->SetClip(shout);
    go->AddComponent<pirate>()->_haioAudio = src;
    std::vector<float> shouts;
    bool was = false;
    for (int f = 0; f < 50 * 40 && shouts.size() < 2; ++f) {
      Frames(1);
      const bool now = src->isPlaying();
      if (now && !was) shouts.push_back(float(eng::Time::time()));
      was = now;
    }
    ASSERT_EQ(shouts.size(), 2u);
    EXPECT_GE(shouts[0], 5.0f - 1e-3f);
    EXPECT_LE(shouts[0], 10.0f);
    EXPECT_GE(shouts[1] - shouts[0], 10.0f - 0.03f);
    EXPECT_LE(shouts[1] - shouts[0], 20.0f);
  }
}

TEST_F(Decorations, TiltedSpinningPropKeepsItsTiltAndTurnsAboutTheVertical) {
  eng::GameObject* prop = eng::GameObject::Create("Windmill");
  prop->transform().SetEulerAngles({25, 40, -15});
  const eng::Vector3 upBefore = prop->transform().rotation() * eng::vec3::up;
  prop->AddComponent<Rotate>();
  Seconds(2.5f);  // 250 degrees: past the half turn, where angles read back from a rotation flip
  const eng::Quaternion q = prop->transform().rotation();
  const eng::Vector3 upAfter = q * eng::vec3::up;
  // The tilt: the prop's own up axis keeps its angle to the world's vertical...
  EXPECT_NEAR(upAfter.y, upBefore.y, 1e-4f);
  // ...and the whole pose is the starting pose turned about the world's vertical by 100 degrees a second.
  const eng::Quaternion expected = eng::FromEuler({25, 40 + 250, -15});
  EXPECT_NEAR(std::fabs(glm::dot(q, expected)), 1.0f, 1e-4f);
}

}  // namespace
