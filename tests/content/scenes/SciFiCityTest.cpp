// The run scene as built: what a player sees on it must behave as it looks.
#include "SceneFixture.h"
#include "engine/app/Settings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/TagPath.h"
#include "game/gameplay/PlayerController.h"
#include "game/ui/Tips.h"

class SciFiCity : public SceneTest {
 public:
  void SetUp() override {
    SceneTest::SetUp();
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Sci-Fi City"));
    Frames(60);  // the player settles on the start platform
  }
};

TEST_F(SciFiCity, NoHudElementStartsACharge) {
  auto* pc = eng::GameObject::FindWithTag(TagPath::Player)->GetComponent<PlayerController>();
  ASSERT_TRUE(pc->_isGround);
  const char* elements[] = {
      "Canvas/HUD/CoinCounter",      "Canvas/HUD/CoinCounter/Icon", "Canvas/HUD/ToolCounter",
      "Canvas/HUD/ToolCounter/Icon", "Canvas/HUD/OllCounter",       "Canvas/HUD/OllCounter/Icon",
      "Canvas/HUD/Score",            "Canvas/HUD/CameraButton",
  };
  for (const char* path : elements) {
    SCOPED_TRACE(path);
    eng::GameObject* go = eng::GameObject::Find(path);
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeInHierarchy());
    const eng::Vector2 at = go->GetComponent<eng::RectTransform>()->GetWorldRect().Center();
    eng::Input::InjectPress(at);
    Frames(15);
    EXPECT_EQ(pc->_timer, 0) << "a hold at (" << at.x << ", " << at.y << ") charged";
    eng::Input::InjectRelease();
    Frames(2);
  }
  // The play area still charges.
  eng::Input::InjectPress({270, 400});
  Frames(15);
  EXPECT_GT(pc->_timer, 0.2f);
  eng::Input::InjectRelease();
  Frames(2);
}

// A free-text tip (the board before sign-in) must be visible: its text's own object is the popup.
TEST_F(SciFiCity, FreeTextTipIsShownOnScreenAndHidesAgain) {
  eng::GameObject* button = eng::GameObject::Find("BoardCanvas/LeaderboardButton");
  ASSERT_NE(button, nullptr);
  eng::GameObject* tips = eng::GameObject::Find("Canvas/Tips");
  ASSERT_NE(tips, nullptr);
  eng::Text* text = tips->GetComponent<Tips>()->NoramlTIps.Get();
  ASSERT_NE(text, nullptr);
  eng::GameObject* tip = text->gameObject();
  const eng::Vector2 at = button->GetComponent<eng::RectTransform>()->GetWorldRect().Center();
  eng::Input::InjectPress(at);
  Frames(2);
  eng::Input::InjectRelease();
  Frames(2);
  EXPECT_TRUE(tip->activeInHierarchy()) << "the tip is not on screen";
  EXPECT_EQ(text->text(), "Play Rank Battle First");
  Frames(70);
  EXPECT_FALSE(tip->activeInHierarchy()) << "the tip stays after a second";
}

// A retry loads the scene again: whatever one play of it registers or keeps (settings listeners, the result
// panel's kept count-ups, objects) must go with it, or a long session grows by one scene's worth each time.
TEST_F(SciFiCity, EachReloadLeavesAsMuchBehindAsTheOneBefore) {
  struct Counts {
    size_t listeners, liveTweens, storedTweens, objects;
  };
  std::vector<Counts> rounds;
  for (int round = 0; round < 4; ++round) {
    eng::Transform* panel = eng::GameObject::Find("Canvas")->transform().Find("GameOverPanel");
    ASSERT_NE(panel, nullptr);
    panel->gameObject()->SetActive(true);  // its count-ups start
    Frames(120);
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Sci-Fi City"));
    Frames(60);
    rounds.push_back({eng::Settings::ListenerCount(), eng::TweenManager::ActiveCount(), eng::TweenManager::StoredCount(),
                      eng::World::Get().ObjectCount()});
  }
  for (size_t i = 1; i < rounds.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rounds[i].listeners, rounds[0].listeners);
    EXPECT_EQ(rounds[i].liveTweens, rounds[0].liveTweens);
    EXPECT_EQ(rounds[i].storedTweens, rounds[0].storedTweens);
    EXPECT_EQ(rounds[i].objects, rounds[0].objects);
  }
}
