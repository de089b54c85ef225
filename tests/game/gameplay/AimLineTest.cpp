#include "GameplayFixture.h"
#include "engine/render/LineRenderer.h"
#include "game/gameplay/BeiSaiEr.h"

using eng::Vector3;

class AimLine : public GameplayTest {
 public:
  BeiSaiEr* aim = nullptr;
  eng::LineRenderer* line = nullptr;
  eng::GameObject* marker = nullptr;
  void SetUp() override {
    GameplayTest::SetUp();
    MakeRun();
    eng::BuildScope scope;
    auto* go = eng::GameObject::Create("Player/DrawLine");
    go->transform().SetPosition({1, 2, 3});
    auto* self = eng::GameObject::Create("Self", &go->transform());
    marker = eng::GameObject::Create("Target", &go->transform());
    line = go->AddComponent<eng::LineRenderer>();
    aim = go->AddComponent<BeiSaiEr>();
    aim->self = self;
    aim->target = marker;
    aim->TargetSpeed = 6;
    aim->_pathPointCount = 8;
    aim->line = line;
  }
};

TEST_F(AimLine, DrawsDuringTheFirstFourChargesOnly) {
  Frame();
  EXPECT_FALSE(line->enabled());
  EXPECT_EQ(line->positionCount(), 8);
  for (int charge = 1; charge <= 5; ++charge) {
    SCOPED_TRACE(charge);
    eng::Input::InjectPress({270, 300});
    Frames(10);
    EXPECT_EQ(line->enabled(), charge <= 4);
    EXPECT_EQ(glm::length(marker->transform().localPosition()) > 0, charge <= 4);
    eng::Input::InjectRelease();
    Frame();
    EXPECT_FALSE(line->enabled());
    EXPECT_EQ(marker->transform().localPosition(), Vector3(0)) << "the marker is back at rest";
    // Until the next landing re-arms it, a new charge draws nothing.
    eng::Input::InjectPress({270, 300});
    Frames(5);
    EXPECT_FALSE(line->enabled());
    eng::Input::InjectRelease();
    Frame();
    EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
  }
}

TEST_F(AimLine, CurveStartsAtTheCharacterAndStopsOneStepShortOfTheMarker) {
  Frame();
  eng::Input::InjectPress({270, 300});
  Frames(30);  // ramp full after 1/3 s: the marker then moves at TargetSpeed
  const float before = marker->transform().localPosition().z;
  Frame();
  EXPECT_NEAR(marker->transform().localPosition().z - before, 6 * 0.02f, 1e-4f);
  // The line drawn this frame: t = i / n from the character to the marker (both read at drawing time).
  const Vector3 start = aim->self->transform().position();
  const Vector3 end = marker->transform().position() - Vector3(0, 0, 6 * 0.02f);
  const Vector3 centre = (start + end) * 0.5f + Vector3(0, 10, 0);
  ASSERT_EQ(line->positionCount(), 8);
  EXPECT_EQ(line->GetPosition(0), start);
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(glm::length(line->GetPosition(i) - BeiSaiEr::GetBezierPoint(i / 8.0f, start, centre, end)), 0, 1e-4f);
  EXPECT_GT(glm::length(line->GetPosition(7) - end), 0.1f);
  eng::Input::InjectRelease();
  Frame();

  // The marker ramps up: after 0.1 s it has covered less than a tenth of a second at full speed.
  EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
  eng::Input::InjectPress({270, 300});
  Frames(5);
  EXPECT_LT(marker->transform().localPosition().z, 6 * 0.1f * 0.7f);
  eng::Input::InjectRelease();
  Frame();

  // A result panel is up: nothing is drawn.
  EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
  gc->isGameOver = true;
  eng::Input::InjectPress({270, 300});
  Frames(5);
  EXPECT_FALSE(line->enabled());
  eng::Input::InjectRelease();
  Frame();
  EXPECT_EQ(aim->drawNumber, 2) << "releases while a panel is up are not counted";
}
