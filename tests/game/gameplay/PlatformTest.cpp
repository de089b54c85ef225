#include "GameplayFixture.h"

using eng::Vector3;

class Platform : public GameplayTest {
 public:
  eng::GameObject* ground = nullptr;
  GroundControl* g = nullptr;
  eng::GameObject* player = nullptr;
  void SetUp() override {
    GameplayTest::SetUp();
    RegisterPlatformTemplates();
    ground = MakePlatform({0, 0, 0});
    g = ground->GetComponent<GroundControl>();
    MakeRun(ground);
    player = MakePlayer({0, 1, 0}, false);
    // Contacts are fed by hand here; the body must not add its own.
    player->GetComponent<eng::Rigidbody>()->SetIsKinematic(true);
    Frame();
  }
  // Prepares the platform as the generator does and lands the player at an offset from its centre.
  void LandAt(Vector3 offset) {
    g->_isRewarded = false;
    g->_canCreateGround = true;
    player->transform().SetPosition(ground->transform().position() + offset);
    Touch(g, player);
  }
};

TEST_F(Platform, JudgesTheLandingByDistanceFromTheCentre) {
  // _distance 0.5 and _minDistance 1.5; the distance is measured in 3D.
  struct Case {
    const char* what;
    Vector3 offset;
    const char* event;  // raised before HitGround, or "" for none
    int combo;          // from a combo of 3
  };
  const Case cases[] = {
      {"centre", {0, 0, 0}, "AddReward", 4},
      {"just inside the perfect radius", {0.4999f, 0, 0}, "AddReward", 4},
      {"exactly at the perfect radius", {0.5f, 0, 0}, "AddCoin", 0},
      {"height counts in the distance", {0, 0.6f, 0}, "AddCoin", 0},
      {"just inside the coin radius", {0, 0, 1.4999f}, "AddCoin", 0},
      {"exactly at the coin radius", {1.5f, 0, 0}, "", 3},
      {"beyond the coin radius keeps the combo", {1.2f, 0, 1.2f}, "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EventLog log({AllEventName::AddReward, AllEventName::AddCoin, AllEventName::HitGround});
    gm->PlayerComboCount = 3;
    g->Jump->SetActive(false);
    LandAt(c.offset);
    std::vector<std::string> expected;
    if (*c.event) expected.push_back(c.event);
    expected.push_back("HitGround");
    EXPECT_EQ(log.seen, expected);
    EXPECT_EQ(gm->PlayerComboCount, c.combo);
    EXPECT_EQ(g->Jump->activeSelf(), std::string(c.event) == "AddReward") << "perfect-landing effect";
  }
}

TEST_F(Platform, ProgressStepFollowsWonLevelsAndIsZeroInEndlessMode) {
  const std::pair<int, int> table[] = {{0, 50}, {1, 25}, {2, 20}, {3, 10}, {4, 5}, {5, 1}, {12, 1}, {-1, 1}};
  for (auto [wins, step] : table) {
    eng::Prefs::SetInt("WinCount", wins);
    ground->SetActive(false);
    ground->SetActive(true);  // the step is chosen when the platform is enabled
    gm->GroundNumber = 10;
    LandAt({0, 0, 0});
    EXPECT_EQ(gm->GroundNumber, 10 + step) << wins << " wins";
  }
  // Whatever was won, the endless scene never advances.
  eng::SceneManager::Register("EndlessModel", 1, [] {});
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("EndlessModel"));
  MakeRun();
  auto* endless = MakePlatform({0, 0, 0})->GetComponent<GroundControl>();
  auto* p = MakePlayer({0, 1, 0}, false);
  p->GetComponent<eng::Rigidbody>()->SetIsKinematic(true);
  endless->_isRewarded = false;
  Touch(endless, p);
  EXPECT_EQ(gm->GroundNumber, 0);
}

TEST_F(Platform, OnlyTheFirstContactCountsAndTheCameraFollowsAfterTheDip) {
  EventLog log({AllEventName::AddReward, AllEventName::HitGround, AllEventName::CameraMove, AllEventName::Created});
  gm->GroundNumber = 0;
  LandAt({0, 0, 0});
  // The generator, subscribed before this log, raises Created from inside the HitGround dispatch.
  EXPECT_EQ(log.seen, (std::vector<std::string>{"AddReward", "Created", "HitGround"}));
  EXPECT_EQ(gm->GroundNumber, 50);
  EXPECT_EQ(Vibrations(10, 10), 1);

  Frames(17);  // 0.34 s: still rising
  EXPECT_EQ(log.Count("CameraMove"), 0);
  EXPECT_NEAR(ground->transform().position().y, 0.1f, 0.02f);
  Frames(3);
  EXPECT_EQ(log.Count("CameraMove"), 1);
  EXPECT_NEAR(ground->transform().position().y, 0.1f, 1e-5f) << "rises to the absolute height +_downForce";

  // A second landing on the same platform: HitGround only.
  log.seen.clear();
  Touch(g, player);
  Frames(30);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"HitGround"}));
  EXPECT_EQ(gm->GroundNumber, 50);
  EXPECT_EQ(Vibrations(10, 10), 1);
}

TEST_F(Platform, SideContactUsesUpTheFirstContact) {
  EventLog log({AllEventName::AddReward, AllEventName::AddCoin, AllEventName::HitGround, AllEventName::Created});
  g->_isRewarded = false;
  g->_canCreateGround = true;
  Touch(g, player, {1, 0, 0});
  EXPECT_TRUE(log.seen.empty()) << "a side contact raises nothing";
  EXPECT_FALSE(g->_canCreateGround);
  Touch(g, player);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"HitGround"})) << "later top landing counts nothing";
  EXPECT_EQ(gm->GroundNumber, 0);

  // Something other than the player also uses it up.
  auto* crate = eng::GameObject::Create("Crate");
  g->_canCreateGround = true;
  log.seen.clear();
  Touch(g, crate);
  EXPECT_FALSE(g->_canCreateGround);
  EXPECT_EQ(RecordGameInfo::PlayerPos, crate->transform().position());
  EXPECT_TRUE(log.seen.empty());
}

TEST_F(Platform, ReturnsToThePoolAfterThePlayerLeaves) {
  ground->SetName("Ground/Normal");
  // Leaving and coming back before _hideSelfTime (1 s) keeps it; a second departure restarts the wait.
  LandAt({0, 0, 0});
  Leave(g, player);
  Frames(40);
  Touch(g, player);
  Leave(g, player);
  Frames(35);  // 1.5 s after the first departure, 0.7 s after the second
  EXPECT_TRUE(ground->activeSelf());
  Frames(20);
  EXPECT_FALSE(ground->activeSelf());
  // Parked under its own name, behind any copies made ahead.
  ObjectPool* pool = ObjectPool::Instance();
  bool found = false;
  for (size_t n = pool->ParkedCount("Ground/Normal"); n > 0 && !found; --n) found = pool->GetObject("Ground/Normal") == ground;
  EXPECT_TRUE(found) << "parked under its own name";
}

TEST_F(Platform, SquashesWhileChargingAndSpringsBackOnRelease) {
  LandAt({0, 0, 0});
  Frames(20);
  const Vector3 rest = ground->transform().localScale();
  eng::Input::InjectPress({270, 300});
  Frames(50);  // 1 s of a 2 s squash: halfway
  EXPECT_NEAR(ground->transform().localScale().x, rest.x - 0.125f, 0.011f);
  Frames(60);  // past _maxTime: stops at the deepest squash (plus one frame)
  EXPECT_NEAR(ground->transform().localScale().y, rest.y - 0.25f, 0.011f);
  eng::Input::InjectRelease();
  Frames(25);
  EXPECT_NEAR(ground->transform().localScale().y, rest.y, 1e-4f);
  EXPECT_EQ(g->timer, 0);

  // After the ragdoll has started, holding no longer squashes.
  gc->isCanJump = false;
  eng::Input::InjectPress({270, 300});
  Frames(20);
  EXPECT_EQ(ground->transform().localScale(), rest);
  eng::Input::InjectRelease();
  Frame();
}
