#include "GameplayFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/FollowPlayerInTestCamera.h"

using eng::Vector3;

class CameraTest : public GameplayTest {
 public:
  eng::GameObject* player = nullptr;
  eng::GameObject* cam = nullptr;
  eng::GameObject *left = nullptr, *right = nullptr;
  void SetUp() override {
    GameplayTest::SetUp();
    MakeRun();
    eng::BuildScope scope;
    player = eng::GameObject::Create("Target");
    left = eng::GameObject::Create("LeftPos");
    left->transform().SetPosition({-7, 9, -9});
    right = eng::GameObject::Create("RightPos");
    right->transform().SetPosition({6, 9, -10});
    cam = eng::GameObject::Create("Camera");
    auto* c = cam->AddComponent<CameraController>();
    c->_leftPos = left;
    c->_rightPos = right;
    c->_target = player;
  }
};

TEST_F(CameraTest, GlidesOnlyWhenCuedToTheViewpointOfTheNextDirection) {
  Frames(25);  // the glide at the start of the run, to the "ahead" viewpoint
  EXPECT_NEAR(glm::length(cam->transform().position() - Vector3(-7, 9, -9)), 0, 1e-4f);

  // The player moves in the air: the viewpoints follow horizontally, the camera stays.
  player->transform().SetPosition({-8, 3, 2});
  Frames(25);
  EXPECT_NEAR(glm::length(cam->transform().position() - Vector3(-7, 9, -9)), 0, 1e-4f);
  EXPECT_NEAR(glm::length(right->transform().position() - Vector3(-2, 9, -8)), 0, 1e-4f) << "height kept";

  // Next platform to the left: the glide goes to _rightPos, in 0.4 s.
  gc->_nextDicetion = false;
  EventCenter::Instance()->TriggerEvent(AllEventName::CameraMove);
  Frames(10);
  EXPECT_GT(glm::length(cam->transform().position() - Vector3(-2, 9, -8)), 0.01f);
  Frames(15);
  EXPECT_NEAR(glm::length(cam->transform().position() - Vector3(-2, 9, -8)), 0, 1e-4f);

  // Disabled, it still takes the cue and glides once enabled again.
  cam->SetActive(false);
  gc->_nextDicetion = true;
  EventCenter::Instance()->TriggerEvent(AllEventName::CameraMove);
  Frames(5);
  cam->SetActive(true);
  cam->SetActive(false);
  cam->SetActive(true);  // re-enabling twice must not double the subscription
  Frames(25);
  EXPECT_NEAR(glm::length(cam->transform().position() - Vector3(-15, 9, -7)), 0, 1e-4f);
  EXPECT_EQ(EventCenter::Instance()->ListenerCount(AllEventName::CameraMove), 1u);
}

TEST_F(CameraTest, TestCameraSwitchUnlocksAboveThreeStars) {
  for (int stars : {3, 4}) {
    eng::Prefs::SetInt("HaveStar", stars);
    eng::Button* button = nullptr;
    eng::Text* text = nullptr;
    {
      eng::BuildScope scope;  // fields first, then the creation step
      auto* f = eng::GameObject::Create("TestCamera")->AddComponent<FollowPlayerInTestCamera>();
      button = eng::GameObject::Create("Switch")->AddComponent<eng::Button>();
      button->SetInteractable(false);
      text = eng::GameObject::Create("Locked")->AddComponent<eng::Text>();
      f->m_changeCamera = button;
      f->m_text = text;
      f->m_playerTrans = player;
      f->m_followSpeed = 3;
    }
    EXPECT_EQ(button->interactable(), stars > 3) << stars;
    EXPECT_EQ(text->gameObject()->activeSelf(), stars <= 3) << stars;
  }
}
