// The way in: the launch scene, the intro and the start menu as built.
#include "SceneFixture.h"
#include "content/scenes/MapPictures.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerPrefsController.h"

class StartBlack : public SceneTest {
 public:
  static void Key(eng::Key k) {
    eng::Input::InjectKey(k, true);
    Frames(1);
    eng::Input::InjectKey(k, false);
    Frames(1);
  }
  // A press on a menu element where a player would press it.
  static void Press(const char* path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    ASSERT_NE(go, nullptr) << path;
    ASSERT_TRUE(go->activeInHierarchy()) << path;
    eng::Input::InjectPress(go->GetComponent<eng::RectTransform>()->GetWorldRect().Center());
    Frames(1);
    eng::Input::InjectRelease();
    Frames(2);
  }
};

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

TEST_F(StartBlack, TheMenuPlaysTheSavedMapOrTheFirstOne) {
  struct Case {
    const char* saved;  // nullptr: nothing saved
    int picture;        // the backdrop: the map chosen, or the first for a saved value that names none
    const char* warning;
  };
  const Case cases[] = {
      {nullptr, 0, ""},
      {"Sci-Fi City", 0, ""},
      {"StartBlack", 0, "saved map \"StartBlack\" is not a theme map; using \"Sci-Fi City\""},
      {"sci-fi city", 0, "saved map \"sci-fi city\" is not a theme map"},
      {"Western", 2, "saved map \"Western\" is not in the build; starting \"Sci-Fi City\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved ? c.saved : "(nothing saved)");
    eng::Prefs::DeleteAll();
    eng::Prefs::SetInt("PlayMovie", 1);
    eng::Prefs::SetString("LastReceiveTime", "2200-01-01T00:00:00+00:00");  // no daily reward in the way
    if (c.saved) eng::Prefs::SetString("CurrentScene", c.saved);
    eng::LogCapture log;
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartBlack"));
    Frames(3);
    ASSERT_EQ(eng::SceneManager::ActiveSceneName(), "StartMenu");
    auto* back = eng::GameObject::Find("Backdrop")->GetComponent<eng::MeshRenderer>();
    EXPECT_EQ(back->material().mainTexture, content::MapPicture(c.picture).texture);
    Frames(60);
    const int loads = eng::SceneManager::LoadCount();
    Press("Canvas/Main/StartButton");
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Sci-Fi City");
    EXPECT_EQ(eng::SceneManager::LoadCount(), loads + 1);
    if (*c.warning)
      EXPECT_TRUE(log.Contains(c.warning));
    else
      EXPECT_FALSE(log.Contains("saved map"));
  }
}

TEST_F(StartBlack, UnlockingAndChoosingASecondMapInTheMenu) {
  auto* prefs = PlayerPrefsController::Instance();
  prefs->SetPlayMovie(1);
  prefs->SetHaveStar(2);
  prefs->SetOllDrum(5);
  prefs->SetTool(5);
  prefs->SetMoney(300);
  prefs->SetHelp(2);  // the help prompt would come up over the list with 50 coins
  eng::Prefs::SetString("LastReceiveTime", "2200-01-01T00:00:00+00:00");
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartMenu"));
  Frames(30);
  Press("Canvas/Main/MapsButton");
  Press("Canvas/MapsPanel/Card/RightArrow");
  Frames(30);
  Press("Canvas/MapsPanel/Card/MapScroll/Content/Page2/Lock/UnlockButton");
  EXPECT_TRUE(prefs->HasScene("WinterFall Town"));
  EXPECT_EQ(prefs->Money(), 0);
  EXPECT_EQ(eng::GameObject::Find("Canvas/TopBar/CoinCounter/Count")->GetComponent<eng::Text>()->text(), "0");
  Press("Canvas/MapsPanel/Card/MapScroll/Content/Page2/UnLock/UseButton");
  EXPECT_EQ(prefs->CurrentScene(), "WinterFall Town");
  EXPECT_EQ(eng::GameObject::Find("Canvas/Main/ChosenMap/Name")->GetComponent<eng::Text>()->text(), "WinterFall Town");
  auto* back = eng::GameObject::Find("Backdrop")->GetComponent<eng::MeshRenderer>();
  EXPECT_EQ(back->material().mainTexture, content::MapPicture(1).texture);
  Key(eng::Key::Escape);  // back closes the map list
  EXPECT_FALSE(eng::GameObject::Find("Canvas/MapsPanel"));
  eng::LogCapture log;
  Press("Canvas/Main/StartButton");
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "Sci-Fi City");
  EXPECT_TRUE(log.Contains("saved map \"WinterFall Town\" is not in the build; starting \"Sci-Fi City\""));
}
