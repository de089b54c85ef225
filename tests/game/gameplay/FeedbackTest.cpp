/*
 * Checks the feedback that accompanies play: the floor fading between colours, the sun turning on
 * landings, pooled objects changing colour and a vibration try-out. Most tests raise an event or
 * toggle an object, step frames of 0.02 s where a fade needs time, and then read the material, the
 * transform or the recorded haptic calls. MakeFloor is called by the tests that need a floor,
 * since the colour list differs between them.
 */
#include <cmath>
#include <set>
#include <vector>

#include "GameplayFixture.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/ChangeColor.h"
#include "game/gameplay/PlaneColorChange.h"
#include "game/gameplay/RotationLight.h"
#include "game/gameplay/Test.h"

using eng::Color;

namespace {
void ExpectColour(Color a, Color b, const char* what, int n) {
  EXPECT_NEAR(a.r, b.r, 1e-4f) << what << " " << n;
  EXPECT_NEAR(a.g, b.g, 1e-4f) << what << " " << n;
  EXPECT_NEAR(a.b, b.b, 1e-4f) << what << " " << n;
  EXPECT_NEAR(a.a, b.a, 1e-4f) << what << " " << n;
}
}  // namespace

class Feedback : public GameplayTest {
 public:
  eng::MeshRenderer* floor = nullptr;
  PlaneColorChange* plane = nullptr;
  const Color start{0.5f, 0.5f, 0.5f, 1};

  void MakeFloor(std::vector<Color> colours) {
    // The scope holds back the creation step until the list is set; without it PlaneColorChange
    // would wake with no colours. A second call makes another floor and points both fields at the
    // new one.
    eng::BuildScope scope;
    auto* go = eng::GameObject::Create("Floor");
    floor = go->AddComponent<eng::MeshRenderer>();
    floor->material().color = start;
    plane = go->AddComponent<PlaneColorChange>();
    plane->m_colorList = std::move(colours);
  }
};

TEST_F(Feedback, TheFloorStepsThroughItsColoursAtTheLevelsColourPoints) {
  // A whole level through the generator: with four colours the floor takes 1, 2, 3, 4, 1, 2.
  RegisterPlatformTemplates();
  MakeRun(MakePlatform({0, 0, 0}, "Start"), 4);
  const std::vector<Color> four = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 0.5f}};
  MakeFloor(four);
  Frame();
  std::vector<Color> taken;
  std::vector<int> at;
  Color last = start;
  for (int n = 0; n <= 100; ++n) {
    gm->GroundNumber = n;
    RecordGameInfo::isCanCreate = true;
    gc->ChangeDir();
    Frames(30);  // 0.6 s: a fade is on its way
    // A change is noticed 30 frames in, while the fade is still under way; 25 more bring it to 1.1
    // s, past its end, so the settled colour is stored in last. The comparison is exact, so
    // neighbouring colours in the list must differ or a step would go unseen.
    if (floor->material().color != last) {
      at.push_back(n);
      Frames(25);  // the fade takes one second, linear
      taken.push_back(floor->material().color);
      last = taken.back();
    }
  }
  EXPECT_EQ(at, (std::vector<int>{10, 30, 50, 70, 80, 90}));
  // The fifth step wraps round: index 4 in a list of four is 0 again.
  const int order[] = {0, 1, 2, 3, 0, 1};
  ASSERT_EQ(taken.size(), 6u);
  for (int i = 0; i < 6; ++i) ExpectColour(taken[size_t(i)], four[size_t(order[i])], "step", i);
}

TEST_F(Feedback, AFadeIsLinearOverASecondAndOneColourRepeats) {
  MakeFloor({{0.9f, 0.1f, 0.3f, 1}});
  Frame();
  for (int trigger = 0; trigger < 3; ++trigger) {
    EventCenter::Instance()->TriggerEvent(AllEventName::ChangePlaneColor);
    Frames(25);  // halfway
    // Only the first fade has a visible midpoint, from 0.5, 0.5, 0.5 to 0.7, 0.3, 0.4. Later
    // triggers fade from the colour to itself.
    if (trigger == 0) ExpectColour(floor->material().color, eng::Lerp(start, Color(0.9f, 0.1f, 0.3f, 1), 0.5f), "half", 0);
    Frames(30);
    ExpectColour(floor->material().color, Color(0.9f, 0.1f, 0.3f, 1), "trigger", trigger);
    EXPECT_EQ(plane->m_index, 0);
  }
}

TEST_F(Feedback, AFloorWithoutColoursOrRendererStaysAsItIs) {
  eng::LogCapture log;
  MakeFloor({});
  Frame();
  EXPECT_TRUE(log.Contains("colour list is empty"));
  EventCenter::Instance()->TriggerEvent(AllEventName::ChangePlaneColor);
  // 60 frames are 1.2 s, longer than a whole fade, so a late or slow change would show too.
  Frames(60);
  ExpectColour(floor->material().color, start, "empty", 0);

  // A trigger before the first frame (no renderer taken yet) changes nothing either.
  MakeFloor({{0, 0, 0, 1}});
  EventCenter::Instance()->TriggerEvent(AllEventName::ChangePlaneColor);
  EXPECT_EQ(plane->m_index, 0);
}

TEST_F(Feedback, TheSunTurnsByItsOwnQuaternionAndHalfADegreeEachLanding) {
  auto* sun = eng::GameObject::Create("Sun");
  auto* turn = sun->AddComponent<RotationLight>();
  turn->Sun = sun;
  // From the identity: 0.5 degrees about its own z axis only.
  EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
  const eng::Vector3 once = sun->transform().eulerAngles();
  EXPECT_NEAR(once.x, 0, 1e-4f);
  EXPECT_NEAR(once.y, 0, 1e-4f);
  EXPECT_NEAR(once.z, 0.5f, 1e-4f);
  // Tilted: the angles are the rotation's components, about its own axes.
  const eng::Quaternion tilted = eng::FromEuler({50, -30, 0});
  sun->transform().SetRotation(tilted);
  EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
  // The quaternion's raw components are used as degrees: for this tilt about 0.41 for x and -0.23
  // for y, with 0.5 added to z. Multiplying on the right applies the turn about the sun's own axes
  // rather than the world's.
  const eng::Quaternion after = tilted * eng::FromEuler({tilted.x, tilted.y, tilted.z + 0.5f});
  const eng::Quaternion got = sun->transform().rotation();
  // A quaternion and its negative are the same rotation, so the signs are matched before the
  // components are compared.
  const float sign = glm::dot(got, after) < 0 ? -1.0f : 1.0f;
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i] * sign, after[i], 1e-6f) << i;
  // A dot product of 1 would mean no turn. The turn is under a degree, which moves it by only
  // about 1e-5, hence the small threshold.
  EXPECT_GT(std::fabs(glm::dot(got, tilted) - 1), 1e-6f) << "it did turn";
  // Gone, it is skipped.
  eng::Destroy(sun);
  EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
}

TEST_F(Feedback, PooledObjectsTakeANewOpaqueColourEachTimeTheyComeBack) {
  auto* go = eng::GameObject::Create("Box");
  auto* renderer = go->AddComponent<eng::MeshRenderer>();
  go->AddComponent<ChangeColor>();
  std::set<float> reds;
  for (int i = 0; i < 5; ++i) {
    go->SetActive(false);
    // No frame is stepped before the colour is read, so the new one must be set during
    // reactivation itself.
    go->SetActive(true);
    const Color c = renderer->material().color;
    for (float v : {c.r, c.g, c.b}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
    }
    EXPECT_EQ(c.a, 1.0f);
    reds.insert(c.r);
  }
  // A set drops duplicates, so five entries mean that no red value came back in five rounds.
  EXPECT_EQ(reds.size(), 5u);
}

TEST_F(Feedback, TheVibrationTryOutAsksForThreeShortOnes) {
  // Spelled from the global scope: inside a test, plain "Test" names the test framework's base class.
  auto* t = eng::GameObject::Create("Try")->AddComponent<::Test>();
  t->TestNiceShock();  // no run manager in the scene: straight to the haptics
  EXPECT_EQ(Vibrations(10, 10), 3);
  MakeRun();
  // Drops the calls recorded without a run manager, so the counts below belong to the second
  // try-out alone.
  haptics.calls.clear();
  t->TestNiceShock();
  EXPECT_EQ(Vibrations(10, 10), 3);
  EXPECT_EQ(haptics.calls.size(), 3u);
}
