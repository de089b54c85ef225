// The launch gate, the start menu's buttons and the one-time help flow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/AllEventName.h"
#include "game/core/PlayerPrefsController.h"
#include "game/gameplay/ContinueGame.h"
#include "game/services/StoreLinks.h"
#include "game/ui/EndHelp.h"
#include "game/ui/LookStory.h"
#include "game/ui/StartEenu.h"
#include "game/ui/StartGameBlack.h"
#include "sdk/FakeAttribution.h"
#include "sdk/OpenAddress.h"
#include "tests/game/core/GameFixture.h"

namespace {

using Names = std::vector<std::string>;

class StartMenuTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    sdk::Attribution::SetBackend(&events);
    sdk::SetAddressOpener([this](std::string_view a) { opened.emplace_back(a); });
    eng::SceneManager::ClearRegistry();  // the launch scene takes build position 0
    // The loader runs long after this loop, so each lambda keeps its own std::string copy of the
    // scene name.
    for (auto [name, index] : {std::pair{"StartBlack", 0}, {"Movie", 1}, {"StartMenu", 2}, {"Sci-Fi City", 3}})
      eng::SceneManager::Register(name, index, [this, n = std::string(name)] { Build(n); });
  }
  void TearDown() override {
    GameTest::TearDown();
    // The backend and the opener both refer to members of this fixture, so they are removed before
    // it is destroyed.
    sdk::Attribution::SetBackend(nullptr);
    sdk::SetAddressOpener({});
    StartEenu::QuitApplication = {};
  }
  // The launch and intro scenes carry the gate, as the real ones do.
  void Build(const std::string& name) {
    // Only these two scenes replace gate. After any other load it still holds the previous
    // pointer, so tests use it only while "Movie" is active.
    if (name == "StartBlack" || name == "Movie") gate = eng::GameObject::Create("Gate")->AddComponent<StartGameBlack>();
  }
  // Returns the names sent since the last call and empties the record, so each check sees only its
  // own events.
  Names EventNames() {
    Names n;
    for (const auto& e : events.events) n.push_back(e.name);
    events.events.clear();
    return n;
  }
  std::string Scene() { return eng::SceneManager::ActiveSceneName(); }

  sdk::FakeAttribution events;
  std::vector<std::string> opened;
  StartGameBlack* gate = nullptr;
};

TEST_F(StartMenuTest, TheFirstLaunchShowsTheIntroAndEveryViewingEndsInTheMenu) {
  // No viewing is saved yet, so the gate in the launch scene leads to the intro within one frame.
  // After a viewing the same load ends in the menu.
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartBlack"));
  Frames(1);
  EXPECT_EQ(Scene(), "Movie");
  Frames(3);
  EXPECT_EQ(Scene(), "Movie") << "the gate in the intro scene does nothing by itself";
  // Called by hand in place of the end of the video. It counts the viewing, sends the event and
  // leads on to the menu.
  gate->PlayMovieEnd();
  Frames(1);
  EXPECT_EQ(Scene(), "StartMenu");
  EXPECT_EQ(PlayerPrefsController::Instance()->PlayMovie(), 1);
  EXPECT_EQ(EventNames(), Names{"PlayMovie"});

  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartBlack"));  // a later launch, or any way home
  Frames(1);
  EXPECT_EQ(Scene(), "StartMenu");

  // Watching again from the menu goes straight to the intro, whatever the saved count, and ends
  // the same way.
  eng::GameObject::Create("Again")->AddComponent<LookStory>()->OnLookStory();
  Frames(1);
  EXPECT_EQ(Scene(), "Movie");
  gate->PlayMovieEnd();
  Frames(1);
  EXPECT_EQ(PlayerPrefsController::Instance()->PlayMovie(), 2) << "watching again counts again";
}

TEST_F(StartMenuTest, TheButtonsOfTheMenu) {
  StoreLinks::Current() = StoreLinks{"https://store.example/leapling", "https://more.example/?a=1&b=2", "help@example.org"};
  auto* menu = eng::GameObject::Create("Menu")->AddComponent<StartEenu>();

  // The start button plays the saved map, and the first map for a saved value that names none.
  struct Case {
    const char* saved;  // nullptr: absent
    const char* loaded;
    Names sent;
  };
  // "Western" is not registered: the event still carries the saved name, but the first map is
  // loaded. "StartMenu" is registered yet is no map, so both the event and the load use the first
  // map.
  const Case cases[] = {{nullptr, "Sci-Fi City", {"Play", "Sci-Fi City"}},
                        {"Sci-Fi City", "Sci-Fi City", {"Play", "Sci-Fi City"}},
                        {"Western", "Sci-Fi City", {"Play", "Western"}},  // a map not in this build
                        {"StartMenu", "Sci-Fi City", {"Play", "Sci-Fi City"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved ? c.saved : "(absent)");
    // Wipes all saved values, so the absent row really has none and no row inherits from the one
    // before.
    eng::Prefs::DeleteAll();
    if (c.saved) PlayerPrefsController::Instance()->SetCurrentScene(c.saved);
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartMenu"));
    // The load above replaced the scene, so each row needs a new menu object.
    menu = eng::GameObject::Create("Menu")->AddComponent<StartEenu>();
    menu->OnStartGame();
    Frames(1);
    EXPECT_EQ(Scene(), c.loaded);
    EXPECT_EQ(EventNames(), c.sent);
  }

  menu = eng::GameObject::Create("Menu")->AddComponent<StartEenu>();
  menu->OnClickSkinButton();
  EXPECT_EQ(EventNames(), Names{"Enter_Skin"});
  menu->OnClickMoreGame();
  EXPECT_EQ(EventNames(), Names{"Enter_MoreGames"});
  menu->OnCLickNiceGameButton();
  EXPECT_EQ(EventNames(), Names{});
  // Addresses are kept in the order of the presses, and the & in the query arrives unchanged. The
  // skin button opens nothing, and the rating button sends no event.
  EXPECT_EQ(opened, (Names{"https://more.example/?a=1&b=2", "https://store.example/leapling"}));

  int comingSoon = 0, quits = 0;
  EventCenter::Instance()->AddEventListener(AllEventName::ComingSoon,
                                            EventHandler::Function(&comingSoon, [](void* n) { ++*static_cast<int*>(n); }));
  menu->OnComingSoon();
  EXPECT_EQ(comingSoon, 1);
  // Quitting goes through a static hook, which lets the test count it. TearDown empties the hook
  // because this lambda refers to a local.
  StartEenu::QuitApplication = [&quits] { ++quits; };
  menu->OnClickEixtButton();
  EXPECT_EQ(quits, 1);
}

class HelpFlowTest : public StartMenuTest {
 public:
  // The menu's four panels and the help flow on them, enabled as the menu opens.
  EndHelp* Menu() {
    root = eng::GameObject::Create("Menu");
    // Kept inactive while the panels are linked. Activating it at the end starts the help flow, so
    // each call of Menu() acts as one visit to the menu.
    root->SetActive(false);
    auto panel = [this](const char* name, bool on) {
      eng::GameObject* p = eng::GameObject::Create(name, &root->transform());
      p->SetActive(on);
      return p;
    };
    auto* help = root->AddComponent<EndHelp>();
    // Each line stores the panel twice, in the component and in the fixture, so the checks always
    // refer to the latest menu.
    help->_GamePanel = game = panel("Game", true);
    help->_MainPanel = main = panel("Main", true);
    help->_FansPanel = fans = panel("Fans", false);
    help->_HelpPanel = prompt = panel("Help", false);
    root->SetActive(true);
    return help;
  }
  eng::GameObject *root = nullptr, *game = nullptr, *main = nullptr, *fans = nullptr, *prompt = nullptr;
};

TEST_F(HelpFlowTest, NotTakenTakenAndFinished) {
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartMenu"));
  // With one viewing saved, the launch scene skips the intro; otherwise the way home further down
  // would end in "Movie".
  PlayerPrefsController::Instance()->SetPlayMovie(1);
  auto* prefs = PlayerPrefsController::Instance();

  // State 0: the prompt shows a second after the menu opens, only with 50 coins.
  prefs->SetMoney(49);
  Menu();
  Seconds(1.5f);
  EXPECT_FALSE(prompt->activeSelf());
  prefs->SetMoney(50);
  EndHelp* help = Menu();
  // The limit includes 50, since 49 showed nothing. The two steps, 0.9 s and then 1.1 s in total,
  // bracket the one-second wait.
  Seconds(0.9f);
  EXPECT_FALSE(prompt->activeSelf());
  Seconds(0.2f);
  EXPECT_TRUE(prompt->activeSelf());
  EXPECT_FALSE(fans->activeSelf());
  help->OnEndHelpClick();
  EXPECT_EQ(prefs->Help(), 0) << "finishing before taking changes nothing";

  // Taking the help: a star and a win, once; the carry-over is cleared and the launch scene leads on.
  ContinueGame::TempScore = 30;
  help->OnGoToFansClick();
  // By the second click the saved state is already 1, so the star and the win are not paid again.
  help->OnGoToFansClick();
  EXPECT_EQ(prefs->Help(), 1);
  EXPECT_EQ(prefs->HaveStar(), 1);
  EXPECT_EQ(prefs->WinCount(), 1);
  EXPECT_EQ(ContinueGame::TempScore, 0);
  // The way home takes two scene changes, first the launch scene and then the menu, hence two
  // frames.
  Frames(2);
  EXPECT_EQ(Scene(), "StartMenu") << "home through the launch scene";

  // State 1: every menu opens on the fans panel, without the prompt.
  for (int visit = 0; visit < 2; ++visit) {
    // The second visit shows that opening the menu does not move the state on by itself; only the
    // click after the loop does.
    help = Menu();
    Seconds(1.2f);
    EXPECT_TRUE(fans->activeSelf());
    EXPECT_FALSE(game->activeSelf());
    EXPECT_FALSE(main->activeSelf());
    EXPECT_FALSE(prompt->activeSelf());
  }
  help->OnEndHelpClick();
  EXPECT_EQ(prefs->Help(), 2);

  // State 2: nothing, ever again.
  Menu();
  Seconds(1.2f);
  EXPECT_FALSE(fans->activeSelf());
  EXPECT_FALSE(prompt->activeSelf());
  EXPECT_TRUE(main->activeSelf());
  // Until here help still pointed to the menu of an earlier visit, so it is fetched again from the
  // new root. In state 2 a click on it pays nothing.
  help = root->GetComponent<EndHelp>();
  help->OnGoToFansClick();
  EXPECT_EQ(prefs->HaveStar(), 1);
}

}  // namespace
