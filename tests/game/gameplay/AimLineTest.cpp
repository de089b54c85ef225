#include "GameplayFixture.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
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

TEST_F(AimLine, AButtonPressedBeforeTheFirstChargeDoesNotSpendTheLine) {
  eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
  auto* canvas = eng::GameObject::Create("Canvas");
  canvas->SetLayer(eng::layers::UI);
  canvas->AddComponent<eng::Canvas>();
  auto* button = eng::GameObject::Create("Button", &canvas->transform());
  button->SetLayer(eng::layers::UI);
  button->AddComponent<eng::RectTransform>()->Place({0.5f, 0}, {540, 200}, {0, 100});
  button->AddComponent<eng::Image>();
  Frame();
  eng::Input::InjectPress({270, 100});  // a click on the button
  Frames(3);
  eng::Input::InjectRelease();
  Frame();
  EXPECT_EQ(aim->drawNumber, 0);
  eng::Input::InjectPress({270, 700});  // the first charge of the run
  Frames(10);
  EXPECT_TRUE(line->enabled());
  eng::Input::InjectRelease();
  Frame();
  EXPECT_EQ(aim->drawNumber, 1);
}

TEST_F(AimLine, CurveRunsFromTheCharacterToTheMarker) {
  Frame();
  eng::Input::InjectPress({270, 300});
  Frames(30);  // ramp full after 1/3 s: the marker then moves at TargetSpeed
  const float before = marker->transform().localPosition().z;
  Frame();
  EXPECT_NEAR(marker->transform().localPosition().z - before, 6 * 0.02f, 1e-4f);
  // Without a player above it the marker slides; the line drawn this frame runs t = i / (n - 1) from the
  // character to the marker (both read at drawing time), so its last point is the marker.
  const Vector3 start = aim->self->transform().position();
  const Vector3 end = marker->transform().position() - Vector3(0, 0, 6 * 0.02f);
  const Vector3 centre = (start + end) * 0.5f + Vector3(0, 10, 0);
  ASSERT_EQ(line->positionCount(), 8);
  EXPECT_EQ(line->GetPosition(0), start);
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(glm::length(line->GetPosition(i) - BeiSaiEr::GetBezierPoint(i / 7.0f, start, centre, end)), 0, 1e-4f);
  EXPECT_NEAR(glm::length(line->GetPosition(7) - end), 0, 1e-5f);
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

// On the player, the line ends where a release now would come down: read in the last held frame, then
// released and flown for real, the landing is within one physics step of travel of the line's end.
TEST_F(AimLine, EndsWhereTheJumpLands) {
  model->_maxTimer = 2;
  model->_jumpForce = 7.2f;
  model->_g = 10;  // the extra downward force of the game's tuning
  tuning->_hideSelfTime = 1000;
  RegisterPlatformTemplates();
  // One long runway: every jump comes down on it (top face at y = 0.5).
  eng::GameObject* runway = nullptr;
  {
    eng::BuildScope scope;
    runway = eng::GameObject::Create("Runway");
    runway->transform().SetPosition({0, 0, 12});
    runway->AddComponent<eng::BoxCollider>()->SetSize({3, 1, 30});
    auto* g = runway->AddComponent<GroundControl>();
    g->_groundModle = tuning;
    g->_maxTime = 1e6f;  // a 30-unit runway that squashes would move the ground under the take-off
  }
  gc->_startGround = runway;
  gc->_nextDicetion = true;
  eng::GameObject* player = MakeCharacter({0, 0.5f, 0}, true);
  auto* pc = player->GetComponent<PlayerController>();
  aim->transform().SetParent(&player->transform(), false);
  aim->transform().SetLocalPosition({0, 0, 0});
  Frames(30);  // settle on the runway
  ASSERT_TRUE(pc->_isGround);
  for (int frames : {50, 75, 100}) {
    SCOPED_TRACE(frames);
    aim->drawNumber = 0;
    EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
    eng::TweenManager::KillAll();
    runway->transform().SetPosition({0, 0, 12});
    player->transform().SetPosition({0, 0.5f, 0});
    player->GetComponent<eng::Rigidbody>()->SetVelocity({0, 0, 0});
    Frames(20);
    ASSERT_TRUE(pc->_isGround);
    eng::Input::InjectPress({270, 300});
    Frames(frames);
    ASSERT_TRUE(line->enabled());
    const Vector3 end = line->GetPosition(7);
    const float step = pc->_timer * model->_jumpForce * 0.02f;  // horizontal travel in one step
    eng::Input::InjectRelease();
    Frames(2);  // the release, then the launch in the next physics step
    ASSERT_FALSE(pc->_isGround);
    int flown = 0;
    while (!pc->_isGround && flown < 200) {
      Frame();
      ++flown;
    }
    ASSERT_TRUE(pc->_isGround) << "landed";
    const Vector3 landed = RecordGameInfo::PlayerPos;
    EXPECT_GT(end.z, 2.0f) << "a real jump, not a hop";
    EXPECT_NEAR(landed.x, end.x, 0.01f);
    EXPECT_NEAR(landed.z, end.z, step);
  }
}
