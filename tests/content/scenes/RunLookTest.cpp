// What the run screen shows around a jump: the target ring at the end of the aim line and the "+N" of a
// perfect landing, as a player sees them while the camera moves.
#include "SceneFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/TagPath.h"
#include "game/core/Types.h"
#include "game/gameplay/BeiSaiEr.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/Reward.h"

class RunLook : public SceneTest {
 public:
  void SetUp() override {
    SceneTest::SetUp();
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Sci-Fi City"));
    Frames(60);  // the player settles on the start platform
  }
};

TEST_F(RunLook, PerfectLandingPopupStaysOverTheCharacterWhileTheCameraGlides) {
  Reward* reward = eng::GameObject::Find("Canvas")->GetComponent<Reward>();
  ASSERT_NE(reward, nullptr);
  const eng::Vector3 anchor = reward->_rewardPos.Get()->transform().position();
  Types::rewardType = Types::RewardType::COIN;
  reward->AddReward();
  Frames(1);
  eng::GameObject* popup = nullptr;
  for (eng::Transform* t : reward->transform().children())
    if (t->gameObject()->name() == "Reward/CoinView" && t->gameObject()->activeInHierarchy()) popup = t->gameObject();
  ASSERT_NE(popup, nullptr);
  const eng::Vector3 shownAt = popup->transform().position();

  eng::Camera* cam = eng::Camera::main();
  cam->transform().SetPosition(cam->transform().position() + eng::Vector3(-2.5f, 0, 2.5f));  // as the glide does
  Frames(1);
  const eng::Vector3 over = cam->WorldToScreenPoint(anchor);
  const eng::Vector3 now = popup->transform().position();
  EXPECT_GT(glm::length(eng::Vector2(now - shownAt)), 30) << "the pop-up stayed put on the screen";
  EXPECT_NEAR(now.x, over.x, 1.5f);
  EXPECT_NEAR(now.y, over.y, 1.5f);
}

TEST_F(RunLook, TargetRingShowsWhereTheJumpWouldLandOnlyWhileAiming) {
  auto* pc = eng::GameObject::FindWithTag(TagPath::Player)->GetComponent<PlayerController>();
  std::vector<BeiSaiEr*> lines;
  pc->gameObject()->GetComponentsInChildren(lines);
  ASSERT_EQ(lines.size(), 1u);
  BeiSaiEr* aim = lines[0];
  eng::GameObject* ring = aim->target->transform().Find("Ring")->gameObject();
  auto* ringRenderer = ring->GetComponent<eng::MeshRenderer>();
  EXPECT_FALSE(ringRenderer->enabled()) << "a ring in front of the feet before any aiming";

  aim->OnHitGround();  // as after a landing: the line may draw
  eng::Input::InjectPress({270, 400});
  Frames(40);
  EXPECT_TRUE(ringRenderer->enabled());
  const eng::Vector3 landing = pc->LandingIfReleasedNow(), at = ring->transform().position();
  EXPECT_NEAR(at.x, landing.x, 0.05f);
  EXPECT_NEAR(at.z, landing.z, 0.05f);
  EXPECT_NEAR(at.y, landing.y, 0.1f) << "the ring lies on the landing height";
  eng::Input::InjectRelease();
  Frames(2);
  EXPECT_FALSE(ringRenderer->enabled()) << "the ring outlived the aim line";
}
