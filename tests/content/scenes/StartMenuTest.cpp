// The start menu as built: what a player presses there.
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "content/scenes/MapPictures.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/progression/TouchSelectMap.h"
#include "game/core/PlayerPrefsController.h"
#include "sdk/OpenAddress.h"
#include "tests/support/AllocationCounter.h"

class StartMenu : public MenuSceneTest {};

TEST_F(StartMenu, TheMenuPlaysTheSavedMapOrTheFirstOne) {
  struct Case {
    const char* saved;  // nullptr: nothing saved
    int picture;        // the backdrop: the map chosen, or the first for a saved value that names none
    const char* warning;
    const char* scene = "Sci-Fi City";
  };
  const Case cases[] = {
      {nullptr, 0, ""},
      {"Sci-Fi City", 0, ""},
      {"StartBlack", 0, "saved map \"StartBlack\" is not a theme map; using \"Sci-Fi City\""},
      {"sci-fi city", 0, "saved map \"sci-fi city\" is not a theme map"},
      {"Western", 2, "", "Western"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved ? c.saved : "(nothing saved)");
    eng::Prefs::DeleteAll();
    // With this set the launch scene leads to the start menu; the StartBlack tests leave it unset
    // and land in a map.
    eng::Prefs::SetInt("PlayMovie", 1);
    eng::Prefs::SetString("LastReceiveTime", "2200-01-01T00:00:00+00:00");  // no daily reward in the way
    if (c.saved) eng::Prefs::SetString("CurrentScene", c.saved);
    eng::LogCapture log;
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartBlack"));
    Frames(3);
    ASSERT_EQ(eng::SceneManager::ActiveSceneName(), "StartMenu");
    auto* back = eng::GameObject::Find("Backdrop")->GetComponent<eng::MeshRenderer>();
    // Compares the texture objects themselves, so the backdrop must use the very picture that
    // belongs to the expected map, such as number 2 for Western.
    EXPECT_EQ(back->material().mainTexture, content::MapPicture(c.picture).texture);
    Frames(60);
    // Taken after the menu has settled, so the difference below counts the load made by the Start
    // button alone.
    const int loads = eng::SceneManager::LoadCount();
    Press("Canvas/Main/StartButton");
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), c.scene);
    EXPECT_EQ(eng::SceneManager::LoadCount(), loads + 1);
    // The warning is looked for at the end, so the log covers the launch scene, the menu and the
    // start of the run together.
    if (*c.warning)
      EXPECT_TRUE(log.Contains(c.warning));
    else
      EXPECT_FALSE(log.Contains("saved map"));
  }
}

TEST_F(StartMenu, UnlockingAndChoosingASecondMapInTheMenu) {
  auto* prefs = PlayerPrefsController::Instance();
  prefs->SetPlayMovie(1);
  // The save is given what the unlock needs in advance. The 300 coins are spent to the last one,
  // which is why the balance checked below is 0.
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
  // Press aims at where an element is at that moment, so the page must have stopped sliding before
  // its button is pressed.
  Frames(30);
  Press("Canvas/MapsPanel/Card/MapScroll/Content/Page2/Lock/UnlockButton");
  EXPECT_TRUE(prefs->HasScene("WinterFall Town"));
  EXPECT_EQ(prefs->Money(), 0);
  // The counter is checked apart from the save: the purchase must also refresh what is on screen.
  EXPECT_EQ(eng::GameObject::Find("Canvas/TopBar/CoinCounter/Count")->GetComponent<eng::Text>()->text(), "0");
  Press("Canvas/MapsPanel/Card/MapScroll/Content/Page2/UnLock/UseButton");
  EXPECT_EQ(prefs->CurrentScene(), "WinterFall Town");
  EXPECT_EQ(eng::GameObject::Find("Canvas/Main/ChosenMap/Name")->GetComponent<eng::Text>()->text(), "WinterFall Town");
  auto* back = eng::GameObject::Find("Backdrop")->GetComponent<eng::MeshRenderer>();
  // Pictures are counted from 0 and the page objects from 1, so Page2 belongs to picture 1.
  EXPECT_EQ(back->material().mainTexture, content::MapPicture(1).texture);
  // A drag to the right, most of a page, snaps back to the first page once released.
  auto* pager = eng::GameObject::Find("Canvas/MapsPanel/Card/MapScroll")->GetComponent<TouchSelectMap>();
  const eng::Vector2 from = eng::GameObject::Find("Canvas/MapsPanel/Card/MapScroll")
                                ->GetComponent<eng::RectTransform>()->GetWorldRect().Center();
  eng::Input::InjectPress(from);
  for (int i = 1; i <= 10; ++i) {
    // Ten steps of 28 make a drag of 280 pixels on the 540-pixel-wide screen. Each step gets its
    // own frame so that the list sees a moving finger and not one leap.
    eng::Input::InjectMove(from + eng::Vector2(28.0f * float(i), 0));
    Frames(1);
  }
  eng::Input::InjectRelease();
  Frames(40);
  // Both the page number and the scroll position are checked: the first could change while the
  // list stayed between two pages.
  EXPECT_EQ(pager->_currentPage, 0);
  EXPECT_NEAR(eng::GameObject::Find("Canvas/MapsPanel/Card/MapScroll")->GetComponent<eng::ScrollRect>()
                  ->horizontalNormalizedPosition(), 0, 1e-3f);
  Key(eng::Key::Escape);  // back closes the map list
  EXPECT_FALSE(eng::GameObject::Find("Canvas/MapsPanel"));
  // The run must start in the map chosen during this visit to the menu, without a reload in
  // between.
  Press("Canvas/Main/StartButton");
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "WinterFall Town");
}

TEST_F(StartMenu, TheDailyRewardOpensWithTheMenuAndItsCoinsLandInTheCounter) {
  // SetUp has wiped the save and no LastReceiveTime is written here, so today's reward is still
  // due.
  eng::Prefs::SetInt("PlayMovie", 1);
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartBlack"));
  Frames(3);
  eng::GameObject* panel = eng::GameObject::Find("Canvas/SignInPanel");
  ASSERT_NE(panel, nullptr) << "today's reward waits: the panel is open";
  eng::Text* coins = eng::GameObject::Find("Canvas/TopBar/CoinCounter/Count")->GetComponent<eng::Text>();
  EXPECT_EQ(coins->text(), "0");
  Press("Canvas/SignInPanel/Card/ClaimButton");
  // The claim is recorded right after the press, before the two seconds of frames in which the
  // coins arrive.
  EXPECT_EQ(eng::Prefs::GetInt("SignNumber", 0), 1);
  EXPECT_TRUE(eng::GameObject::Find("Canvas/SignInPanel/Card/Day1/Mark"));
  Frames(120);
  // The save and the counter must agree once the coins have landed: both go from 0 to 20.
  EXPECT_EQ(PlayerPrefsController::Instance()->Money(), 20);
  EXPECT_EQ(coins->text(), "20");
  Key(eng::Key::Escape);  // back closes the panel
  EXPECT_FALSE(eng::GameObject::Find("Canvas/SignInPanel"));
  EXPECT_FALSE(eng::GameObject::Find("Canvas/Main/SignInButton/Dot")) << "nothing waits any more";

  // The rating panel's four and five stars open the support mail and the store page.
  std::vector<std::string> opened;
  // Catches the addresses in a list in place of opening them, so the test can run without a mail
  // program or browser.
  sdk::SetAddressOpener([&opened](std::string_view a) { opened.emplace_back(a); });
  Press("Canvas/Main/RateButton");
  Press("Canvas/RatingPanel/Card/Star4");
  EXPECT_FALSE(eng::GameObject::Find("Canvas/RatingPanel"));
  Press("Canvas/Main/RateButton");
  Press("Canvas/RatingPanel/Card/Star5");
  // The opener above holds a reference to the local list, so it must be taken out before the list
  // goes out of scope.
  sdk::SetAddressOpener({});
  ASSERT_EQ(opened.size(), 2u);
  // A match at position 0 means the address starts with this scheme; the rest of it is left open.
  EXPECT_EQ(opened[0].rfind("mailto:", 0), 0u);
  EXPECT_EQ(opened[1].rfind("https://", 0), 0u);

  Press("Canvas/Main/ComingSoonButton");
  EXPECT_TRUE(eng::GameObject::Find("Canvas/Tips/ComingSoon"));
  // The tip shows right after the press and must be gone within one second.
  Frames(60);
  EXPECT_FALSE(eng::GameObject::Find("Canvas/Tips/ComingSoon"));
}

TEST_F(StartMenu, SteadyFramesOfTheIntroAndTheMenuAllocateNothing) {
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Movie"));
  // The first frames may still allocate while things are set up; only the frames after them are
  // held to zero.
  Frames(30);
  eng::AudioClip::WaitForAll();  // the sounds' worker threads allocate too, and are not a frame's doing
  // The counter runs on for the whole process, so only the difference from this reading matters.
  long before = g_allocations.load();
  Frames(8 * 60);  // hops, captions and the confetti
  EXPECT_EQ(g_allocations.load() - before, 0) << "the intro";

  // The menu with both countdowns running (today's reward claimed, the endless lock on).
  eng::Prefs::SetString("LastReceiveTime", "2200-01-01T00:00:00+00:00");
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartMenu"));
  Frames(60);
  // Read again because loading the menu and its first second allocate, and that must not be
  // charged to the steady frames.
  before = g_allocations.load();
  Frames(3 * 60);
  EXPECT_EQ(g_allocations.load() - before, 0) << "the menu";
}

// Where nothing draws, the pictures painted in code (map cards, portraits, dance pictures) are never
// painted: they are most of what the menu would cost a headless run. Small icons are painted when made,
// and their textures copy them only when uploaded.
TEST_F(StartMenu, AMenuAndARunWithNothingDrawingPaintNoPicture) {
  eng::Prefs::SetString("LastReceiveTime", "2200-01-01T00:00:00+00:00");
  // Tells by address whether a texture is one of the shared icon pages. Those are left out of the
  // check, which concerns the pictures that have a texture of their own.
  auto onAtlas = [](const eng::Texture* t) {
    for (int i = 0; i < eng::UiAtlas::pageCount(); ++i)
      if (eng::UiAtlas::Page(i) == t) return true;
    return false;
  };
  for (const char* scene : {"StartMenu", "Sci-Fi City"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow(scene));
    Frames(30);
    std::vector<eng::GameObject*> roots;
    eng::World::Get().GetRoots(roots);
    std::vector<eng::Image*> images;
    std::vector<eng::MeshRenderer*> meshes;
    for (eng::GameObject* root : roots) {
      root->GetComponentsInChildren<eng::Image>(images, true);
      root->GetComponentsInChildren<eng::MeshRenderer>(meshes, true);
    }
    int pictures = 0;
    for (eng::Image* image : images)
      if (const auto& t = image->sprite().texture; t && t != eng::Texture::White() && !onAtlas(t.get())) {
        ++pictures;
        // The texture exists and is in use, but must not hold pixels as long as nothing has drawn
        // it.
        EXPECT_FALSE(t->holdsPixels()) << image->gameObject()->name();
      }
    // A renderer without a shared material yields a null texture here and is passed over.
    for (eng::MeshRenderer* mr : meshes)
      if (const auto& t = mr->sharedMaterial() ? mr->sharedMaterial()->mainTexture : nullptr) {
        ++pictures;
        EXPECT_FALSE(t->holdsPixels()) << mr->gameObject()->name();
      }
    // Guards the two loops: if the scene had no pictures they would check nothing and the test
    // would pass emptily.
    EXPECT_GT(pictures, 0);
  }
}

TEST_F(StartMenu, TheFansPanelComesBackUntilItIsClosedThenTheMenuReturns) {
  auto* prefs = PlayerPrefsController::Instance();
  prefs->SetPlayMovie(1);
  // More than the 50 coins at which the help prompt appears; Help itself is left unset, since a
  // stored 2 would hold the prompt back.
  prefs->SetMoney(60);
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartMenu"));
  Frames(90);
  // The daily reward is due as well and opens first, so it must be closed before the help panel
  // can be pressed.
  Press("Canvas/SignInPanel/Card/CloseButton");
  Press("Canvas/HelpPanel/Card/GoToFansButton");  // a star, and home through the launch scene
  Frames(3);
  EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "StartMenu");
  // Help records how far the player has come: 1 after the button, when the menu opens with the
  // fans panel in place of its main part, and 2 once that panel is closed.
  EXPECT_EQ(prefs->Help(), 1);
  EXPECT_EQ(prefs->HaveStar(), 1);
  EXPECT_TRUE(eng::GameObject::Find("Canvas/FansPanel"));
  EXPECT_FALSE(eng::GameObject::Find("Canvas/Main"));
  // The reward was closed without being claimed and is still due, yet it must give way to the fans
  // panel.
  EXPECT_FALSE(eng::GameObject::Find("Canvas/SignInPanel")) << "one panel at a time";
  Key(eng::Key::Escape);
  EXPECT_EQ(prefs->Help(), 2);
  // The menu comes back at once on closing the panel, without another scene load.
  EXPECT_TRUE(eng::GameObject::Find("Canvas/Main"));
  EXPECT_TRUE(eng::GameObject::Find("Canvas/TopBar/CoinCounter"));
  EXPECT_FALSE(eng::GameObject::Find("Canvas/FansPanel"));
}
