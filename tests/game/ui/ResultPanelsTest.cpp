// The result panels and the HUD: every way on after a run as one table, the panel's delay and its single
// opening, the count-ups and the score label's fallback, and the HUD's progress, level and rolling texts.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/AllEventName.h"
#include "game/core/PlayerPrefsController.h"
#include "game/gameplay/ContinueGame.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Reward.h"
#include "game/gameplay/ShowNewBest.h"
#include "game/services/InitializeAds.h"
#include "game/ui/GameOVerPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/GameWin.h"
#include "game/ui/LevelPanel.h"
#include "game/ui/RollText.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinFailText.h"
#include "sdk/FakeAds.h"
#include "tests/game/core/GameFixture.h"

namespace {

// One run scene's end: the run's managers, the ad controller, both panels (inactive) and UIManager.
struct RunEnd {
  GameManager* gm = nullptr;
  GameController* gc = nullptr;
  InitializeAds* ads = nullptr;
  eng::GameObject* over = nullptr;
  eng::GameObject* win = nullptr;
  eng::GameObject* confetti = nullptr;
  eng::Text* overScore = nullptr;
  eng::Text* winScore = nullptr;
  eng::Slider* winBar = nullptr;
  eng::GameObject* winStar = nullptr;
  UIManager* ui = nullptr;
};

// Builds one result panel with a score label, a hidden star and a bar. The panel is left inactive,
// because activating it is what starts the count-up. The score is always handed back; bar and star
// only where the caller passes a place for them.
eng::GameObject* Panel(const char* name, eng::Text*& score, eng::Slider** bar = nullptr, eng::GameObject** star = nullptr) {
  eng::GameObject* p = eng::GameObject::Create(name);
  score = eng::GameObject::Create("Score", &p->transform())->AddComponent<eng::Text>();
  // WinFailText reads its target back from this label, so the run's score must be set before the
  // panel is built.
  score->SetText(std::to_string(Reward::m_Sorce));  // as the reward counters keep it
  auto* text = p->AddComponent<WinFailText>();
  text->txt_Sorce = score;
  eng::GameObject* s = eng::GameObject::Create("Star", &p->transform());
  s->SetActive(false);
  text->Star = s;
  auto* slider = eng::GameObject::Create("Bar", &p->transform())->AddComponent<eng::Slider>();
  // Progress is counted out of 100, and the win test expects the bar to end there.
  slider->SetMaxValue(100);
  text->slider = slider;
  if (bar) *bar = slider;
  if (star) *star = s;
  p->SetActive(false);
  return p;
}

// The scope object lives until the return, so the links between managers, panels and UIManager are
// all filled in while the build is still open.
RunEnd BuildRunEnd(int progress) {
  RunEnd r;
  eng::BuildScope scope;
  eng::GameObject* run = eng::GameObject::Create("GameManager");
  r.gm = run->AddComponent<GameManager>();
  r.gc = run->AddComponent<GameController>();
  r.gc->m_gameManager = r.gm;
  r.ads = eng::GameObject::Create("Ads")->AddComponent<InitializeAds>();
  r.over = Panel("GameOverPanel", r.overScore);
  r.over->AddComponent<GameOVerPanel>();
  r.win = Panel("GameWinPanel", r.winScore, &r.winBar, &r.winStar);
  r.win->AddComponent<GameWin>();
  r.confetti = eng::GameObject::Create("Celebration");
  r.confetti->SetActive(false);
  r.ui = eng::GameObject::Create("Canvas")->AddComponent<UIManager>();
  r.ui->GameOverPanel = r.over;
  r.ui->GameWinPanel = r.win;
  r.ui->ParticalSyatemObject = r.confetti;
  (void)progress;
  return r;
}

// Each test starts inside a loaded "Run" scene. The saved counts are 100 money, 5 tools, 7 for
// OllDrum, 2 stars and 2 wins, and the run has collected 14, 3 and 2. Expected values in the tests
// are these numbers plus what a button pays.
class ResultPanelsTest : public GameTest {
 public:
  sdk::FakeAds fake;
  // Plain pointers into the current "Run" scene. The registered loader overwrites them at each
  // load of that scene, so a pointer copied out earlier belongs to the old run.
  RunEnd scene;
  int progressAtBuild = 60;

  void SetUp() override {
    GameTest::SetUp();
    // The flag keeps the install to a single call per process, although SetUp runs for each test
    // and again for each row of the table test.
    static bool installed = false;
    if (!installed) eng::TweenManager::Install(), installed = true;
    eng::TweenManager::KillAll();
    eng::Scheduler::Clear();
    // The table test reuses one fixture object for all its rows, so the fake's record has to be
    // emptied here rather than by its constructor.
    fake.calls.clear();
    fake.ready.clear();
    sdk::AdMediation::SetBackend(&fake);
    InitializeAds::ResetForTests();
    // The carry-over and the new-best flag are static and survive scene loads, so an earlier
    // test's values would leak into this run.
    ContinueGame::ClearTemp();
    ShowNewBest::isNewBest = false;
    // The saved counts before the run, and what the run collected.
    auto* prefs = PlayerPrefsController::Instance();
    prefs->SetMoney(100);
    prefs->SetTool(5);
    prefs->SetOllDrum(7);
    prefs->SetHaveStar(2);
    prefs->SetWinCount(2);
    // Must come before the scene loads, because Panel() copies the score into both labels.
    SetRun(14, 3, 2);
    // "Run" is the level (build position 1), "Empty" the launch scene (0).
    eng::SceneManager::Register("Run", 1, [this] {
      // Runs again when a button loads "Run", which is how a test gets to see the new run's
      // objects through scene.
      scene = BuildRunEnd(progressAtBuild);
    });
    eng::SceneManager::LoadSceneNow("Run");
    Frames(1);
  }
  void TearDown() override {
    GameTest::TearDown();
    InitializeAds::ResetForTests();
    // The backend is a pointer to a member of this fixture, so it is taken out before the fixture
    // is destroyed.
    sdk::AdMediation::SetBackend(nullptr);
  }
  static void SetRun(int score, int tools, int oils) {
    Reward::m_Sorce = score;
    Reward::m_tempToolCount = tools;
    Reward::m_tempOllCount = oils;
  }
  int Calls(std::string_view prefix) const {
    // rfind with position 0 can match only at the start, so this counts calls by prefix and
    // ignores whatever follows the name.
    return int(std::count_if(fake.calls.begin(), fake.calls.end(),
                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }
};

}  // namespace

// Each row sets up a fresh run, presses one button, reports the video's reward where one is
// needed, then compares the active scene, the saved counts and the carry-over.
TEST_F(ResultPanelsTest, EveryWayOnPaysAndLoadsAsItShould) {
  enum class Way { Claim, Double, WinHome, WinHomeNoCash, Retry, Continue, Keep, HudHome };
  struct Case {
    const char* name;
    Way way;
    bool fell;   // the game-over panel is up (else the win panel)
    bool video;  // runs only once the video's reward is reported
    int stars, coins, tools, oils;  // added to the saved counts
    bool recordKept;
    const char* scene;
  };
  // For the run of 14, 3 and 2, doubling pays tools 2 x 3 = 6 and OllDrum 2 x 2 = 4. Money gets
  // 14, where a plain claim adds none. The star is not doubled.
  const Case cases[] = {
      {"claim", Way::Claim, false, false, 1, 0, 3, 2, false, "Run"},
      {"double", Way::Double, false, true, 1, 14, 6, 4, false, "Run"},
      {"win home", Way::WinHome, false, false, 1, 0, 3, 2, false, "Empty"},
      {"win home, no cash-in", Way::WinHomeNoCash, false, false, 1, 0, 0, 0, false, "Empty"},
      {"retry", Way::Retry, true, false, 0, 0, 0, 0, false, "Run"},
      {"continue", Way::Continue, true, true, 0, 0, 0, 0, true, "Run"},
      {"keep the pickups", Way::Keep, true, true, 0, 0, 3, 2, false, "Run"},
      {"HUD home", Way::HudHome, true, false, 0, 0, 0, 0, false, "Empty"},
  };
  auto* prefs = PlayerPrefsController::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework calls SetUp and TearDown once per test, so each row calls them itself. The
    // first row therefore runs SetUp a second time, and after the last row TearDown runs twice;
    // both have to bear that.
    SetUp();
    // Readiness is kept per ad id, and the id is read from the scene that SetUp has just rebuilt.
    fake.ready[scene.ads->_VideoID] = true;
    // Set before the panel is activated, because opening the game-over panel copies the progress
    // into ContinueGame.
    scene.gm->GroundNumber = c.fell ? 60 : 100;
    if (!c.fell) ContinueGame::TempScore = ContinueGame::GroundNumber = 9;  // left over: every win way clears it
    (c.fell ? scene.over : scene.win)->SetActive(true);
    // The panel was activated directly rather than through UIManager, so the flag is raised by
    // hand. Otherwise the last check of the row, that the new run has it down, would prove
    // nothing.
    scene.gc->isGameOver = true;
    if (c.fell) {
      EXPECT_EQ(ContinueGame::GroundNumber, 60) << "opening the game-over panel saves the run";
      EXPECT_EQ(ContinueGame::TempScore, 14);
      EXPECT_EQ(ContinueGame::TempTool, 3);
      EXPECT_EQ(ContinueGame::TempOll, 2);
    }
    const int loads = eng::SceneManager::LoadCount();
    switch (c.way) {
      case Way::Claim: scene.win->GetComponent<GameWin>()->OnLickCLAIM(); break;
      case Way::Double: scene.win->GetComponent<GameWin>()->LookRvDoubleRecevie(); break;
      case Way::WinHome: scene.win->GetComponent<GameWin>()->OnWinGoHomeClick(); break;
      case Way::WinHomeNoCash: scene.win->GetComponent<GameWin>()->OnHomeButtonClick(); break;
      case Way::Retry: scene.over->GetComponent<GameOVerPanel>()->ResetGame(); break;
      case Way::Continue: scene.over->GetComponent<GameOVerPanel>()->OnContinue(); break;
      case Way::Keep: scene.over->GetComponent<GameOVerPanel>()->LookRvRecevie(); break;
      // BuildRunEnd makes no HUD, so this row creates one just for the press.
      case Way::HudHome: eng::GameObject::Create("HUD")->AddComponent<GameUI>()->OnBackHome(); break;
    }
    if (c.video) {
      Frames(1);
      EXPECT_EQ(prefs->HaveStar(), 2) << "nothing is paid before the video's reward";
      EXPECT_EQ(eng::SceneManager::LoadCount(), loads) << "the panel stays until the reward";
      EXPECT_EQ(Calls("ShowRewardedVideo"), 1);
      // Running the stored action by hand plays the part of the ad SDK reporting the reward.
      std::function<void()> reward = InitializeAds::TakeRewardAction();
      ASSERT_TRUE(reward);
      reward();
    }
    Frames(1);
    // The count was taken before the press, so a way on that loaded twice would fail here too.
    EXPECT_EQ(eng::SceneManager::LoadCount(), loads + 1);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), c.scene);
    EXPECT_EQ(prefs->HaveStar(), 2 + c.stars);
    EXPECT_EQ(prefs->WinCount(), 2 + c.stars) << "a star and a win go together";
    EXPECT_EQ(prefs->Money(), 100 + c.coins);
    EXPECT_EQ(prefs->Tool(), 5 + c.tools);
    EXPECT_EQ(prefs->OllDrum(), 7 + c.oils);
    if (c.recordKept) {
      EXPECT_EQ(ContinueGame::GroundNumber, 60);
      EXPECT_EQ(ContinueGame::TempScore, 14);
      EXPECT_EQ(ContinueGame::TempTool, 3);
      EXPECT_EQ(ContinueGame::TempOll, 2);
      // The loader has replaced scene by now, so this is the new run's manager. Its 60 comes from
      // the carry-over, not from the value set on the old manager above.
      ASSERT_NE(scene.gm, nullptr);
      EXPECT_EQ(scene.gm->GroundNumber, 60) << "the continued run starts where it fell";
    } else {
      // One sum stands for four zero checks, which holds as long as none of the counters is
      // negative.
      EXPECT_EQ(ContinueGame::GroundNumber + ContinueGame::TempScore + ContinueGame::TempTool + ContinueGame::TempOll, 0);
    }
    // Only a load of "Run" refreshes scene. After "Empty" its pointers still name the old run's
    // objects, so they must not be read.
    if (std::string_view(c.scene) == "Run") {
      EXPECT_FALSE(scene.gc->isGameOver) << "the new run takes presses";
    }
    TearDown();
  }
}

TEST_F(ResultPanelsTest, VideoNotReadyLeavesThePanelAndPaysNothing) {
  scene.win->SetActive(true);
  const int loads = eng::SceneManager::LoadCount();
  // SetUp emptied the ready list, so no video is available: the press stores no reward action and
  // loads nothing.
  scene.win->GetComponent<GameWin>()->LookRvDoubleRecevie();
  Frames(2);
  EXPECT_FALSE(InitializeAds::TakeRewardAction());
  EXPECT_EQ(eng::SceneManager::LoadCount(), loads);
  EXPECT_EQ(PlayerPrefsController::Instance()->HaveStar(), 2);
  scene.win->GetComponent<GameWin>()->OnLickCLAIM();  // the other buttons still work
  Frames(1);
  EXPECT_EQ(PlayerPrefsController::Instance()->HaveStar(), 3);
}

TEST_F(ResultPanelsTest, OnePanelOpensAfterTheDelayAndEveryFallAsksForAnInterstitial) {
  // Made ready so that the number of calls depends on the game's requests and not on availability.
  fake.ready[scene.ads->_InterstitialID] = true;
  EventCenter::Instance()->TriggerEvent(AllEventName::PlayerDid);
  EventCenter::Instance()->TriggerEvent(AllEventName::LevelWin);  // a second ending opens nothing more
  Seconds(1.2f);
  EXPECT_FALSE(scene.over->activeSelf()) << "not before 1.3 s";
  EXPECT_FALSE(scene.gc->isGameOver);
  // 1.2 + 0.2 = 1.4 s, just past the delay of 1.3 s. The first ending picked the panel, so the
  // win's panel and celebration stay hidden.
  Seconds(0.2f);
  EXPECT_TRUE(scene.over->activeSelf());
  EXPECT_FALSE(scene.win->activeSelf());
  EXPECT_FALSE(scene.confetti->activeSelf());
  EXPECT_TRUE(scene.gc->isGameOver);
  EXPECT_EQ(Calls("ShowInterstitial"), 1);

  EventCenter::Instance()->TriggerEvent(AllEventName::PlayerDid);
  Seconds(1.4f);
  EXPECT_EQ(Calls("ShowInterstitial"), 2) << "a later fall still asks, with the panel already up";
  EXPECT_FALSE(scene.win->activeSelf());
}

TEST_F(ResultPanelsTest, AWinOpensItsPanelAndTheCelebrationWithoutAnAd) {
  // Ready on purpose: with no ad available, zero calls at the end would say nothing about a win.
  fake.ready[scene.ads->_InterstitialID] = true;
  EventCenter::Instance()->TriggerEvent(AllEventName::LevelWin);
  Seconds(1.4f);
  EXPECT_TRUE(scene.win->activeSelf());
  EXPECT_TRUE(scene.confetti->activeSelf());
  EXPECT_FALSE(scene.over->activeSelf());
  EXPECT_EQ(Calls("ShowInterstitial"), 0);
}

TEST_F(ResultPanelsTest, ADisabledManagerOpensNoPanel) {
  EventCenter::Instance()->TriggerEvent(AllEventName::PlayerDid);
  Seconds(0.5f);
  // Disabled 0.5 s into the wait. The second that follows reaches 1.5 s, past the delay, so the
  // pending opening must have been dropped.
  scene.ui->SetEnabled(false);
  Seconds(1.0f);
  EXPECT_FALSE(scene.over->activeSelf());
}

TEST_F(ResultPanelsTest, TheScoreAndProgressCountUpThenTheStarShowsAndTheScoreIsReportedOnce) {
  eng::LogCapture log;
  scene.gm->GroundNumber = 100;
  scene.win->SetActive(true);
  // 0.76 s falls inside the count-up, so the label only has to lie strictly between 0 and 14. The
  // next step reaches 1.56 s, by which time it has ended and the star is out.
  Seconds(0.76f);
  const int midway = std::stoi(scene.winScore->text());
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 14);
  EXPECT_FALSE(scene.winStar->activeSelf());
  Seconds(0.8f);
  EXPECT_EQ(scene.winScore->text(), "14") << "whole numbers up to the run score";
  EXPECT_FLOAT_EQ(scene.winBar->value(), 100);
  EXPECT_TRUE(scene.winStar->activeSelf());
  // Exactly one matching line: the report belongs to the end of the count and must not be repeated
  // for its steps.
  EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                          [](const std::string& l) { return l.find("14当局最高分") != std::string::npos; }),
            1);
}

TEST_F(ResultPanelsTest, AScoreLabelThatIsNotANumberCountsUpTheRunScore) {
  // A label counts only if all of it is one finite float, with blanks around it or a leading plus
  // allowed. "12abc" fails despite its digits, and 1e40 is beyond the largest float, about 3.4e38.
  struct Case {
    const char* label;
    float expected;  // -1: falls back to the run score
  } cases[] = {{"14", 14}, {" 7 ", 7}, {"3.5", 3.5f}, {"+2", 2}, {"", -1}, {"abc", -1}, {"12abc", -1},
               {"nan", -1}, {"inf", -1}, {"1e40", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::optional<float> v = WinFailText::ParseScore(c.label);
    if (c.expected < 0) {
      EXPECT_FALSE(v.has_value());
    } else {
      ASSERT_TRUE(v.has_value());
      EXPECT_FLOAT_EQ(*v, c.expected);
    }
  }
  eng::LogCapture log;
  // Changed while the panel is still inactive, because activation reads the label. With no number
  // in it, the target falls back to the run's 14.
  scene.overScore->SetText("--");
  scene.over->SetActive(true);
  EXPECT_FLOAT_EQ(scene.over->GetComponent<WinFailText>()->sorce, 14);
  EXPECT_TRUE(log.Contains("is not a number"));
  Seconds(1.6f);
  EXPECT_EQ(scene.overScore->text(), "14");
}

// Runs on the plain GameTest, without the run scene, so it builds its own manager and HUD.
TEST_F(GameTest, HudShowsProgressLevelsAndRollsItsTexts) {
  auto* gm = eng::GameObject::Create("GameManager")->AddComponent<GameManager>();
  // With no stars the level shown is 0 and the next one is 1.
  PlayerPrefsController::Instance()->SetHaveStar(0);
  eng::GameObject* hud = eng::GameObject::Create("HUD");
  auto* ui = hud->AddComponent<GameUI>();
  auto* text = eng::GameObject::Create("Text", &hud->transform())->AddComponent<eng::Text>();
  auto* bar = eng::GameObject::Create("Bar", &hud->transform())->AddComponent<eng::Slider>();
  bar->SetMaxValue(100);
  ui->_groundCount_Text = text;
  ui->_groundCount_Slider = bar;
  auto* levels = hud->AddComponent<LevelPanel>();
  levels->m_txt_currentLevel = eng::GameObject::Create("Cur", &hud->transform())->AddComponent<eng::Text>();
  levels->m_txt_nextLevel = eng::GameObject::Create("Next", &hud->transform())->AddComponent<eng::Text>();
  Frames(1);
  EXPECT_EQ(text->text(), "0/100");
  EXPECT_EQ(levels->m_txt_currentLevel->text(), "0");
  EXPECT_EQ(levels->m_txt_nextLevel->text(), "1");
  for (int expected : {50, 100}) {
    // The progress is set before the event, since HitGround is what makes the HUD read it. No
    // frame runs before the checks, so text and bar must change within TriggerEvent itself.
    gm->GroundNumber = expected;
    EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
    EXPECT_EQ(text->text(), std::to_string(expected) + "/100");
    EXPECT_FLOAT_EQ(bar->value(), float(expected));
  }

  // Rolling texts: with three, second, third, first, second; with one, it stays.
  for (int count : {3, 1}) {
    eng::GameObject* strip = eng::GameObject::Create("Roll");
    auto* roll = strip->AddComponent<RollText>();
    // Each text stays for one second, and steps of 1.01 s land just after each change.
    roll->MaxTime = 1;
    for (int i = 0; i < count; ++i) {
      roll->texts.push_back(eng::GameObject::Create("T", &strip->transform()));
      // All texts start hidden and the roll moves on from the first, so with three the indexes are
      // 1, 2, 0, 1. With one text the next index is again 0.
      roll->texts.back()->SetActive(false);
    }
    std::vector<int> shown;
    for (int step = 0; step < 4; ++step) {
      Seconds(1.01f);
      // Collects each visible index, so two texts showing at once would make the list too long and
      // fail the comparison.
      for (int i = 0; i < count; ++i)
        if (roll->texts[size_t(i)]->activeSelf()) shown.push_back(i);
    }
    EXPECT_EQ(shown, count == 3 ? std::vector<int>({1, 2, 0, 1}) : std::vector<int>({0, 0, 0, 0})) << count;
  }
}
