#include <cmath>
#include <limits>

#include "GameplayFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/JumpModel.h"

using eng::Vector3;

// The player in empty space without gravity and without the extra force, so the launch velocity can be
// read back unchanged after the step.
class Player : public GameplayTest {
 public:
  eng::GameObject* player = nullptr;
  PlayerController* pc = nullptr;
  eng::Rigidbody* body = nullptr;
  void SetUp() override {
    GameplayTest::SetUp();
    MakeRun();
    player = MakePlayer({0, 10, 0});
    pc = player->GetComponent<PlayerController>();
    body = player->GetComponent<eng::Rigidbody>();
    body->SetUseGravity(false);
    Frame();
  }
  // Speed along the jump's direction (ahead: +z) expected for a charge.
  float Expected(float charge) const { return charge * model->_jumpForce; }
  void ResetBody() {
    body->SetVelocity({0, 0, 0});
    player->transform().SetPosition({0, 10, 0});
  }
};

TEST_F(Player, ShortPressesAddUpAndTheChargeIsCapped) {
  // 0.1 s: too short, the character stays squashed and nothing launches.
  Hold(5);
  EXPECT_NEAR(pc->_timer, 0.1f, 1e-5f);
  EXPECT_LT(player->transform().localScale().y, 1.0f);
  Frame();
  EXPECT_EQ(body->velocity(), Vector3(0));
  // Another 0.12 s adds to it and jumps with the sum.
  Hold(6);
  Frame();
  EXPECT_NEAR(body->velocity().z, Expected(0.22f), 1e-3f);
  EXPECT_NEAR(body->velocity().y, Expected(0.22f) * model->_upForce, 1e-3f);
  EXPECT_EQ(player->transform().localScale(), Vector3(1)) << "unsquashed at release";
  EXPECT_EQ(pc->_timer, 0);
  EXPECT_FALSE(pc->_isGround);

  // Airborne: presses and releases are ignored.
  Hold(30);
  EXPECT_EQ(pc->_timer, 0);
  EXPECT_FALSE(pc->_doJump);

  // Holding past _maxTImer (1 s) gives the jump of the cap plus at most one frame, however long.
  for (int frames : {50, 150}) {
    EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
    ResetBody();
    Hold(frames);
    Frame();
    EXPECT_GE(body->velocity().z, Expected(1.0f) - 1e-3f) << frames;
    EXPECT_LE(body->velocity().z, Expected(1.02f) + 1e-3f) << frames;
  }
}

TEST_F(Player, LaunchIsProportionalAndFollowsTheNextDirection) {
  gc->transform().SetEulerAngles({0, 0, 0});
  struct Case {
    bool ahead;
    int frames;
    Vector3 dir;
  };
  for (Case c : {Case{true, 15, {0, 0, 1}}, Case{true, 30, {0, 0, 1}}, Case{false, 20, {-1, 0, 0}}}) {
    EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
    ResetBody();
    gc->_nextDicetion = c.ahead;
    Hold(c.frames);
    Frame();
    const float t = c.frames * 0.02f, h = Expected(t);
    const Vector3 v = body->velocity();
    EXPECT_NEAR(v.x, c.dir.x * h, 1e-3f);
    EXPECT_NEAR(v.z, c.dir.z * h, 1e-3f);
    EXPECT_NEAR(v.y, t * model->_upForce * model->_jumpForce, 1e-3f);
  }
}

TEST_F(Player, NoChargeOverTheUiOrAfterTheRagdoll) {
  // A UI button on the layer "UI" over the lower half of the screen, with an event system.
  auto* es = eng::GameObject::Create("EventSystem");
  es->AddComponent<eng::EventSystem>();
  auto* canvas = eng::GameObject::Create("Canvas");
  canvas->SetLayer(eng::layers::UI);
  canvas->AddComponent<eng::Canvas>();
  auto* button = eng::GameObject::Create("Button", &canvas->transform());
  button->SetLayer(eng::layers::UI);
  button->AddComponent<eng::RectTransform>()->Place({0.5f, 0}, {540, 400}, {0, 200});
  button->AddComponent<eng::Image>();
  Frame();

  Hold(20, {270, 100});
  EXPECT_EQ(pc->_timer, 0) << "a press on the UI does not charge";
  EXPECT_FALSE(pc->_doJump);

  // A charge gathered on the field and released over the UI still jumps.
  eng::Input::InjectPress({270, 700});
  Frames(15);
  eng::Input::InjectMove({270, 100});
  Frames(5);
  EXPECT_NEAR(pc->_timer, 0.3f, 1e-4f) << "the charge stops while the finger is on the UI";
  eng::Input::InjectRelease();
  Frame();
  Frame();
  EXPECT_NEAR(body->velocity().z, Expected(0.3f), 1e-3f);

  // With jumping switched off, holding charges nothing.
  EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
  ResetBody();
  gc->isCanJump = false;
  Hold(20, {270, 700});
  EXPECT_EQ(pc->_timer, 0);
  EXPECT_EQ(body->velocity(), Vector3(0));
}

TEST_F(Player, TuningInputsRefuseAnythingButFiniteDecimals) {
  struct Case {
    const char* text;
    bool accepted;
    float value;
  };
  const Case cases[] = {
      {"12.5", true, 12.5f}, {" 3 ", true, 3}, {"+2", true, 2}, {"-1.5", true, -1.5f}, {"1e2", true, 100},
      {"", false, 0},        {"abc", false, 0}, {"3x", false, 0}, {"NaN", false, 0},    {"nan", false, 0},
      {"inf", false, 0},     {"-Infinity", false, 0}, {"1e999", false, 0}, {"0x10", false, 0}, {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pc->_g = 7;
    pc->_jumpForce = 4;
    pc->ZhongLI(c.text);
    pc->LiDu(c.text);
    EXPECT_EQ(pc->_g, c.accepted ? c.value : 7);
    EXPECT_EQ(pc->_jumpForce, c.accepted ? c.value : 4);
  }
  // The model's own values are never touched, and a refused value leaves a sound jump.
  EXPECT_EQ(model->_g, 0);
  pc->_jumpForce = 5;
  pc->LiDu("nan");
  pc->ZhongLI("inf");
  Hold(15);
  Frame();
  const Vector3 v = body->velocity();
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  EXPECT_NEAR(v.z, Expected(0.3f), 1e-3f);
}
