#include <cmath>

#include "GameplayFixture.h"
#include "game/gameplay/JumpModel.h"

using eng::Vector3;

// Records where the player body is when it first touches the floor again.
struct LandingProbe : eng::Component {
  eng::Handle<eng::GameObject> player;
  bool landed = false;
  Vector3 at{0, 0, 0};
  bool armed = false;
  void OnCollisionEnter(const eng::Collision& c) override {
    if (armed && !landed && c.gameObject == player.Get()) {
      landed = true;
      at = player->transform().position();
    }
  }
};

class JumpModelTest : public GameplayTest {
 public:
  JumpModel::Params params;
  void SetUp() override {
    GameplayTest::SetUp();
    MakeRun();
    model->_maxTimer = 2;
    model->_jumpForce = 5.6f;
    model->_g = 10;
    model->_upForce = 1;
    params.jumpForce = 5.6f;
    params.upForce = 1;
    params.extraGravity = 10;
    params.maxTimer = 2;
  }
};

TEST_F(JumpModelTest, PredictsTheRealJumpAndInvertsIt) {
  // A long floor; the player launched from standing on it lands on it again.
  auto* floor = eng::GameObject::Create("Floor");
  floor->transform().SetPosition({0, -0.5f, 20});
  floor->AddComponent<eng::BoxCollider>()->SetSize({4, 1, 60});
  auto* probe = floor->AddComponent<LandingProbe>();
  for (float charge : {0.4f, 0.8f, 1.2f}) {
    SCOPED_TRACE(charge);
    auto* player = MakePlayer({0, 0.3f, 0});
    probe->player = player;
    probe->landed = probe->armed = false;
    Frames(20);  // settle on the floor
    auto* pc = player->GetComponent<PlayerController>();
    pc->_timer = charge;
    const Vector3 from = player->transform().position();
    pc->_doJump = true;
    Frames(3);
    probe->armed = true;
    for (int i = 0; i < 400 && !probe->landed; ++i) Frame();
    ASSERT_TRUE(probe->landed);
    const float real = probe->at.z - from.z;
    // The controller's own view of its tuning, as the bot reads it.
    const JumpModel::Params live = pc->JumpParams();
    EXPECT_EQ(live.extraGravity, 10);
    EXPECT_NEAR(live.gravity, 9.81f, 1e-5f);
    const float predicted = JumpModel::DistanceForCharge(live, charge);
    // Within about one physics step of flight.
    EXPECT_NEAR(real, predicted, charge * 5.6f * 0.02f + 0.05f);
    eng::Destroy(player);
    Frame();
  }
}

TEST_F(JumpModelTest, DistanceGrowsWithChargeAndTheInverseFindsIt) {
  float last = 0;
  for (float c = 0.2f; c <= 2.0f; c += 0.1f) {
    const float d = JumpModel::DistanceForCharge(params, c);
    EXPECT_GT(d, last) << c;
    last = d;
  }
  // The platforms' distances (6.25 to 8.75, win 5 and 7.5) must be reachable with this tuning.
  for (float d : {5.0f, 6.25f, 7.5f, 8.75f}) {
    const float c = JumpModel::ChargeForDistance(params, d);
    EXPECT_NEAR(JumpModel::DistanceForCharge(params, c), d, 1e-3f) << d;
  }
  EXPECT_EQ(JumpModel::ChargeForDistance(params, 0.01f), JumpModel::kMinCharge);
  EXPECT_EQ(JumpModel::ChargeForDistance(params, 1000), params.maxTimer);
  // Without the extra force a jump carries farther: the controller's force is in the model.
  JumpModel::Params light = params;
  light.extraGravity = 0;
  EXPECT_GT(JumpModel::DistanceForCharge(light, 1), JumpModel::DistanceForCharge(params, 1));
}
