// The way in: the launch scene and the intro as built.
#include "MenuFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PlayerPrefsController.h"

class StartBlack : public MenuSceneTest {};

TEST_F(StartBlack, TheFirstLaunchPlaysTheIntroToItsEndAndALaterOneGoesToTheMenu) {
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartBlack"));
  Frames(2);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Movie");
  Frames(9 * 60);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Movie") << "about ten seconds";
  Frames(75);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "StartMenu");
  EXPECT_EQ(PlayerPrefsController::Instance()->PlayMovie(), 1);

  const int loads = eng::SceneManager::LoadCount();
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartBlack"));
  Frames(30);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "StartMenu");
  EXPECT_EQ(eng::SceneManager::LoadCount(), loads + 2) << "straight on, one load";

  // The intro again from the menu, skipped with back and with its button: each viewing counts.
  Press("Canvas/SignInPanel/Card/CloseButton");
  Press("Canvas/Main/IntroButton");
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Movie");
  Frames(30);
  Key(eng::Key::Escape);
  Frames(1);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "StartMenu");
  EXPECT_EQ(PlayerPrefsController::Instance()->PlayMovie(), 2);
  Press("Canvas/SignInPanel/Card/CloseButton");
  Press("Canvas/Main/IntroButton");
  Press("Canvas/SkipButton");
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "StartMenu");
  EXPECT_EQ(PlayerPrefsController::Instance()->PlayMovie(), 3);
}
