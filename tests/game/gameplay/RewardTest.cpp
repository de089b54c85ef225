/*
 * Checks how Reward turns landings and ring coins into score, saved balances and label texts.
 * Coins from perfect landings are credited at once, while a ring coin, tool or oil drum counts
 * when its icon arrives. Tests therefore look at the counters both before and after the flight
 * time. Most set their starting state first and call EnableReward afterwards, because enabling is
 * when Reward loads the carried run and fills its labels.
 */
#include "engine/core/Log.h"
#include "tests/game/gameplay/RewardFixture.h"

// The payout is one more than the combo, held between 2 and 10: combo 0 is raised to 2, combo 5
// pays 6, and combo 40 stops at 10.
TEST(RewardPayoutTest, PerfectCoinLandingsPayTwoToTen) {
  // The combo count has already been raised for the landing being paid.
  const std::pair<int, int> cases[] = {{0, 2}, {1, 2}, {2, 3}, {5, 6}, {8, 9}, {9, 10}, {10, 10}, {40, 10}};
  for (auto [combo, coins] : cases) EXPECT_EQ(Reward::CoinPayout(combo), coins) << "combo " << combo;
}

TEST_F(RewardTest, PerfectLandingsInARowCreditCoinsAtOnceAndRaiseTheRunScore) {
  EnableReward();
  int money = 0;
  for (int combo = 1; combo <= 10; ++combo) {
    Land(Types::RewardType::COIN, combo);
    money += Reward::CoinPayout(combo);
    EXPECT_EQ(prefs.Money(), money);  // before any animation has run
    EXPECT_EQ(Reward::m_Sorce, money);
    EXPECT_EQ(T(reward->m_coinCount), std::to_string(money));
    EXPECT_EQ(T(reward->txt_tempSorceCount), std::to_string(money));
    EXPECT_EQ(T(reward->txt_GameWinScoreView), std::to_string(money));
  }
  // Combos 9 and 10 both pay 10, so the ten landings come to 64.
  EXPECT_EQ(money, 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 10);
  // The pop-ups show "+N" and are gone 2 s later.
  std::vector<eng::Text*> texts;
  reward->gameObject()->GetComponentsInChildren<eng::Text>(texts);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back()->text(), "+10");
  Seconds(2.1f);
  texts.clear();
  reward->gameObject()->GetComponentsInChildren<eng::Text>(texts);
  EXPECT_TRUE(texts.empty());
}

TEST_F(RewardTest, ARingCoinRaisesTheScoreAtOnceAndTheBalanceWhenItsIconArrives) {
  EnableReward();
  EventCenter::Instance()->TriggerEvent(AllEventName::AddCoin);
  EXPECT_EQ(Reward::m_Sorce, 1);
  EXPECT_EQ(prefs.Money(), 0);
  // The icon arrives between 0.5 s and 0.7 s, so the balance is read on both sides of that.
  Seconds(0.5f);
  EXPECT_EQ(prefs.Money(), 0);
  Seconds(0.2f);
  EXPECT_EQ(prefs.Money(), 1);
  EXPECT_EQ(T(reward->m_coinCount), "1");
  EXPECT_EQ(reward->FlightsInAir(), 0u);
  Seconds(1.0f);
  EXPECT_EQ(prefs.Money(), 1);  // once
}

TEST_F(RewardTest, FlightsCutShortByASceneLoadOrQuittingAreCreditedAtOnceAndOnlyOnce) {
  struct Case {
    const char* name;
    std::function<void(RewardTest&)> cut;
  };
  const Case cases[] = {
      {"scene load", [](RewardTest&) { eng::SceneManager::LoadSceneNow("Empty"); }},
      {"quitting", [](RewardTest&) { eng::World::Get().DestroyAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Prefs::DeleteAll();
    // The previous cut left no run scene, so each case loads a new one, which also renews
    // `reward`.
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Run"));
    EnableReward();
    EventCenter::Instance()->TriggerEvent(AllEventName::AddCoin);
    EventCenter::Instance()->TriggerEvent(AllEventName::AddCoin);
    Land(Types::RewardType::TOOL, 1);
    Seconds(0.3f);
    ASSERT_EQ(prefs.Money(), 0);
    // The run count is static, so the check compares the difference across the cut. At 0.3 s the
    // tool is still in the air and not yet included.
    const int toolsBefore = Reward::m_tempToolCount;
    c.cut(*this);
    EXPECT_EQ(prefs.Money(), 2);
    EXPECT_EQ(Reward::m_tempToolCount, toolsBefore + 1);
    Seconds(1.0f);
    EXPECT_EQ(prefs.Money(), 2);
  }
}

TEST_F(RewardTest, ToolAndOilPickupsFlyToTheRunCountersWithoutTouchingScoreOrSaves) {
  EnableReward();
  Land(Types::RewardType::TOOL, 1);
  // The combo of 2 has no effect here: one drum is counted, as the check of m_tempOllCount shows.
  Land(Types::RewardType::OLLDRUM, 2);
  Seconds(0.5f);
  EXPECT_EQ(Reward::m_tempToolCount, 0);
  Seconds(0.2f);
  EXPECT_EQ(Reward::m_tempToolCount, 1);
  EXPECT_EQ(Reward::m_tempOllCount, 1);
  EXPECT_EQ(T(reward->txt_tempToolCount), "1");
  EXPECT_EQ(T(reward->txt_GameOverToolCountView), "1");
  EXPECT_EQ(T(reward->txt_GameWinOllCountView), "1");
  EXPECT_EQ(Reward::m_Sorce, 0);
  // Run pickups stay in the run counters; the saved tool count is a separate value.
  EXPECT_EQ(prefs.Tool(), 0);
  EXPECT_EQ(prefs.Money(), 0);
  // The icons came from the copies made ahead and are back in their pools: nothing new was made.
  EXPECT_EQ(ObjectPool::Instance()->ParkedCount(TemplatePath::ToolPath), size_t(Reward::kRunIcons));
  EXPECT_EQ(ObjectPool::Instance()->ParkedCount(TemplatePath::OllPath), size_t(Reward::kRunIcons));
}

TEST_F(RewardTest, AKindOutsideTheThreeOnlyWritesItsTrace) {
  EnableReward();
  eng::LogCapture log;
  // As a coin, combo 3 would pay 4, so the zero balance and score below show that an unknown kind
  // does not fall back to coins.
  Land(Types::RewardType(7), 3);
  Seconds(1.0f);
  EXPECT_TRUE(log.Contains("奖励类型7"));
  EXPECT_EQ(prefs.Money(), 0);
  EXPECT_EQ(Reward::m_Sorce, 0);
  EXPECT_EQ(reward->FlightsInAir(), 0u);
}

TEST_F(RewardTest, BeatingTheBestSavesItAtOnceAndTheMarkerShowsOnce) {
  // The run must pass 3: the first landing brings the score to 2, the second to 5, and the ring
  // coin to 6. The best follows the score, so it rises before the ring coin's icon lands.
  prefs.SetBest(3);
  EnableReward();
  Land(Types::RewardType::COIN, 1);  // 2: not yet
  EXPECT_FALSE(ShowNewBest::isNewBest);
  Land(Types::RewardType::COIN, 2);  // 5
  EXPECT_EQ(prefs.Best(), 5);
  EXPECT_TRUE(ShowNewBest::isNewBest);
  EventCenter::Instance()->TriggerEvent(AllEventName::AddCoin);
  EXPECT_EQ(prefs.Best(), 6);
  EXPECT_EQ(T(reward->txt_GameOverBestView), "6");

  // The panel is inactive while it is built, so NewBest is set before ShowNewBest is enabled. The
  // marker starts hidden, so finding it active means the component showed it.
  const auto panel = [&] {
    auto* p = eng::GameObject::Create("panel");
    p->SetActive(false);
    auto* marker = eng::GameObject::Create("new best", &p->transform());
    marker->SetActive(false);
    p->AddComponent<ShowNewBest>()->NewBest = marker;
    p->SetActive(true);
    return marker;
  };
  // The first panel uses up the new-best flag, so the second one leaves its marker hidden.
  EXPECT_TRUE(panel()->activeSelf());
  EXPECT_FALSE(panel()->activeSelf());
}

TEST_F(RewardTest, EnablingShowsTheCarriedRunAndAMenuScreenOnlyTheSavedCounters) {
  prefs.SetMoney(40);
  prefs.SetTool(3);
  prefs.SetOllDrum(2);
  prefs.SetBest(9);
  ContinueGame::TempScore = 7;
  ContinueGame::TempTool = 1;
  ContinueGame::TempOll = 4;
  EnableReward();
  EXPECT_EQ(Reward::m_Sorce, 7);
  // The win panel's coin label shows the run score of 7, not the saved balance of 40.
  for (auto* h : {&reward->txt_tempSorceCount, &reward->txt_GameOverScoreView, &reward->txt_GameWinCoinCountView})
    EXPECT_EQ(T(*h), "7");
  EXPECT_EQ(T(reward->txt_GameWinToolCountView), "1");
  EXPECT_EQ(T(reward->txt_GameOverOllCountView), "4");
  EXPECT_EQ(T(reward->txt_GameOverBestView), "9");
  EXPECT_EQ(T(reward->m_coinCount), "40");
  EXPECT_EQ(T(reward->m_BestScore), "9");

  // A menu screen: a fresh Reward with HaveTempView false writes nothing of the run.
  reward->gameObject()->SetActive(false);
  auto* holder = eng::GameObject::Create("menu reward");
  holder->SetActive(false);
  auto* menu = holder->AddComponent<Reward>();
  menu->m_coinCount = Label("menu coins");
  menu->m_toolCount = Label("menu tools");
  menu->m_ollDrumCount = Label("menu olls");
  // Assigned so that a stray write would show; the text must stay empty.
  menu->txt_tempSorceCount = Label("menu run score");
  holder->SetActive(true);
  EXPECT_EQ(T(menu->m_toolCount), "3");
  EXPECT_EQ(T(menu->txt_tempSorceCount), "");
}
