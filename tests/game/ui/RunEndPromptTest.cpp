/*
 * Checks the prompt at the end of a run: it waits out a delay, shows the headline of the first
 * ending, marks the run as over and can restart the level. Build() makes the scene, then a test
 * fires an ending event and lets game time pass. The second test follows the same path while
 * reading an allocation counter.
 */
#include "tests/support/AllocationCounter.h"

#include "engine/ui/Text.h"
#include "game/core/AllEventName.h"
#include "game/gameplay/ContinueGame.h"
#include "game/gameplay/GameController.h"
#include "game/ui/RunEndPrompt.h"
#include "tests/game/core/GameFixture.h"

namespace {
struct PromptScene {
  RunEndPrompt* prompt;
  eng::GameObject* panel;
  eng::Text* title;
  GameController* gen;
};
// The fields are filled in after the component is added, so the tests that fire an ending run one
// frame first.
PromptScene Build() {
  PromptScene s{};
  s.gen = eng::GameObject::Create("GameManager")->AddComponent<GameController>();
  s.panel = eng::GameObject::Create("RunEnd");
  s.title = eng::GameObject::Create("Title", &s.panel->transform())->AddComponent<eng::Text>();
  s.panel->SetActive(false);
  s.prompt = eng::GameObject::Create("Canvas")->AddComponent<RunEndPrompt>();
  s.prompt->panel = s.panel;
  s.prompt->title = s.title;
  s.prompt->failText = "fell";
  s.prompt->winText = "won";
  return s;
}
}  // namespace

TEST_F(GameTest, RunEndPromptAppearsOnceAfterTheDelayAndRestartClearsTheRun) {
  PromptScene s = Build();
  Frames(1);
  EventCenter::Instance()->TriggerEvent(AllEventName::PlayerDid);
  EventCenter::Instance()->TriggerEvent(AllEventName::LevelWin);  // a second ending changes nothing
  Seconds(1.2f);
  EXPECT_FALSE(s.panel->activeSelf()) << "not before 1.3 s";
  Seconds(0.2f);
  ASSERT_TRUE(s.panel->activeSelf());
  EXPECT_EQ(s.title->text(), "fell") << "the first ending's headline";
  EXPECT_TRUE(s.gen->isGameOver) << "nothing is charged behind the prompt";

  ContinueGame::GroundNumber = 50;
  ContinueGame::TempScore = 7;
  eng::SceneManager::Register("Run", 1, [] {});
  eng::SceneManager::LoadSceneNow("Run");
  // The load replaced the first scene, and the loader registered for "Run" is empty, so the
  // objects are built again by hand.
  s = Build();
  // A handle turns false once its object is destroyed, whereas the raw pointer in s could not be
  // tested after the restart.
  eng::Handle<eng::GameObject> oldPanel(s.panel);
  const int loads = eng::SceneManager::LoadCount();
  s.prompt->OnClickRestart();
  Frames(1);
  EXPECT_EQ(ContinueGame::GroundNumber, 0);
  EXPECT_EQ(ContinueGame::TempScore, 0);
  EXPECT_EQ(eng::SceneManager::LoadCount(), loads + 1) << "the same level is loaded again";
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Run");
  EXPECT_FALSE(oldPanel) << "the old run's objects are gone";
}

TEST_F(GameTest, RunEndPromptShowsWithoutAllocating) {
  PromptScene s = Build();
  s.prompt->winText = "Level complete! Tap to play again";  // longer than any short-string buffer
  Frames(1);
  // Read after the frame, so that the scene's own set-up is not counted. From here the long
  // headline must fit into room that already exists.
  const long before = g_allocations;
  EventCenter::Instance()->TriggerEvent(AllEventName::LevelWin);
  Seconds(1.4f);
  ASSERT_TRUE(s.panel->activeSelf());
  EXPECT_EQ(g_allocations - before, 0) << "the headline's room is made with the scene";
  EXPECT_EQ(s.title->text(), "Level complete! Tap to play again");
}
