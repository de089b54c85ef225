#include <cmath>

#include "GameplayFixture.h"

using eng::Vector3;

// Landings with real contacts: the game's capsule character (radius 0.32, height 1.3, friction 2, no
// rotation) comes down on a 3 x 1 x 3 platform whose top is at y = 0.5 and whose edge is at x = 1.5.
class Landing : public GameplayTest {
 public:
  eng::GameObject* ground = nullptr;
  GroundControl* g = nullptr;
  void SetUp() override {
    GameplayTest::SetUp();
    tuning->_hideSelfTime = 1000;  // the platform stays for every case
    RegisterPlatformTemplates();
    ground = MakePlatform({0, 0, 0});
    g = ground->GetComponent<GroundControl>();
    MakeRun(ground);
    Frame();
    Prepare();
  }
  // As the generator leaves a newly placed platform.
  void Prepare() {
    g->_isRewarded = false;
    g->_canCreateGround = true;
    gm->GroundNumber = 0;
  }
  eng::GameObject* Character(Vector3 feet, Vector3 velocity) {
    eng::GameObject* go = MakeCharacter(feet);
    go->GetComponent<eng::Rigidbody>()->SetVelocity(velocity);
    return go;
  }
};

TEST_F(Landing, TopFaceNormalsWithinTheEnginesPrecisionLand) {
  auto* player = MakePlayer({0, 1, 0}, false);
  player->GetComponent<eng::Rigidbody>()->SetIsKinematic(true);  // contacts fed by hand
  const float rim = 20 * 3.14159265f / 180;
  struct Case {
    const char* what;
    Vector3 normal;
    bool lands;
  };
  const Case cases[] = {
      {"straight down", {0, -1, 0}, true},
      {"a centre landing's normal as the engine gave it", glm::normalize(Vector3(0.000459f, -0.99999976f, -0.000459f)), true},
      {"tilted by 5e-5", glm::normalize(Vector3(5e-5f, -1, 0)), true},
      {"the rim, 20 degrees off", {std::sin(rim), -std::cos(rim), 0}, false},
      {"a side", {1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    EventLog log({AllEventName::HitGround});
    Touch(g, player, c.normal);
    EXPECT_EQ(log.Count("HitGround"), c.lands ? 1 : 0);
    EXPECT_EQ(gm->GroundNumber, c.lands ? 50 : 0);
    Leave(g, player);
  }
}

// The rule for a touch that was not a top-face landing, with contacts fed by hand each physics step.
TEST_F(Landing, ATouchIsJudgedOnceThePlayerRestsInIt) {
  auto* player = MakePlayer({1.6f, 0.8f, 0}, false);
  player->GetComponent<eng::Rigidbody>()->SetIsKinematic(true);
  const float rim = 30 * 3.14159265f / 180;
  const Vector3 rimNormal{std::sin(rim), -std::cos(rim), 0};
  struct Case {
    const char* what;
    Vector3 normal;
    float speed;       // of the player, m/s
    bool ragdolled;    // the ragdoll had already started
    int steps;         // of 0.02 s
    int hitGround, startRagdoll;
  };
  const Case cases[] = {
      {"resting on the rim, not yet long enough", rimNormal, 0, false, 4, 0, 0},
      {"resting on the rim for 0.1 s", rimNormal, 0, false, 5, 1, 0},
      {"sliding along the rim", rimNormal, 0.5f, false, 50, 0, 0},
      {"slid onto the top face", {0, -1, 0}, 1.0f, false, 1, 1, 0},
      {"at rest against a side only", {1, 0, 0}, 0, false, 5, 0, 1},
      {"limp bones after the ragdoll started", rimNormal, 0, true, 50, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    gc->isCanJump = !c.ragdolled;
    EventLog log({AllEventName::HitGround, AllEventName::StartRagdoll});
    Contact first(player, rimNormal);
    g->OnCollisionEnter(first.collision);
    Contact stay(player, c.normal);
    stay.collision.relativeVelocity = {-c.speed, 0, 0};
    for (int i = 0; i < c.steps; ++i) g->OnCollisionStay(stay.collision);
    EXPECT_EQ(log.Count("HitGround"), c.hitGround);
    EXPECT_EQ(log.Count("StartRagdoll"), c.startRagdoll);
    EXPECT_EQ(gm->GroundNumber, c.hitGround ? 50 : 0) << "the touch was the platform's first contact";
    Leave(g, player);
  }
}

// A body that settles on the rim, or clips it and stops there, is judged where it comes to rest (the
// under-foot check then starts the edge-landing ragdoll); one that brushes the rim on its way out is left
// to the fail area.
TEST_F(Landing, RimAndGrazesEndInAJudgement) {
  struct Case {
    const char* what;
    Vector3 feet, velocity;
    bool lands;
    float minX, maxX;  // where the landing is judged
  };
  const Case cases[] = {
      {"comes down on the top face", {0.3f, 0.8f, 0}, {0, 0, 0}, true, 0.25f, 0.35f},
      {"settles on the rim, centre past the edge", {1.62f, 0.85f, 0}, {0, 0, 0}, true, 1.5f, 1.82f},
      {"clips the rim moving in and stops on it", {1.9f, 0.5f, 0}, {-5, 0, 0}, true, 1.5f, 1.82f},
      {"brushes the rim on its way out", {1.75f, 0.62f, 0}, {1.5f, 0, 0}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undo the last case's dip and rise.
    eng::TweenManager::KillAll();
    ground->transform().SetPosition({0, 0, 0});
    Frame();
    Prepare();
    EventLog log({AllEventName::HitGround});
    eng::GameObject* player = Character(c.feet, c.velocity);
    Frames(100);  // 2 s
    // The dip after a landing may part the body from the platform for a moment: a second HitGround.
    EXPECT_EQ(log.Count("HitGround") > 0, c.lands);
    if (c.lands) {
      EXPECT_EQ(gm->GroundNumber, 50) << "judged once, as the platform's first landing";
      EXPECT_GT(RecordGameInfo::PlayerPos.x, c.minX);
      EXPECT_LT(RecordGameInfo::PlayerPos.x, c.maxX);
    } else {
      EXPECT_LT(player->transform().position().y, -1.0f) << "fell past the platform";
    }
    eng::Destroy(player);
    Frame();
  }
}
