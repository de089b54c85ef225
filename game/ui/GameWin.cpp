#include "game/ui/GameWin.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/core/ObjectPool.h"
#include "game/core/PlayerPrefsController.h"
#include "game/gameplay/ContinueGame.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/Reward.h"
#include "game/services/InitializeAds.h"

// The reward actions capture nothing: a video's reward may arrive after this panel is gone, and they work
// on the static run totals and the save only.
namespace {
void CountWin() {
  auto* prefs = PlayerPrefsController::Instance();
  prefs->SetHaveStar(prefs->HaveStar() + 1);
  prefs->SetWinCount(prefs->WinCount() + 1);
}
void CashIn(int times) {
  auto* prefs = PlayerPrefsController::Instance();
  prefs->SetOllDrum(prefs->OllDrum() + times * Reward::m_tempOllCount);
  prefs->SetTool(prefs->Tool() + times * Reward::m_tempToolCount);
}
void RunOver(bool over) {
  if (GameController* gc = GameController::TryInstance()) gc->isGameOver = over;
}
void Leave(int buildIndex) {
  ObjectPool::Instance()->ClearPoll();
  ContinueGame::ClearTemp();
  eng::SceneManager::LoadScene(buildIndex);
}
void Reload() { Leave(eng::SceneManager::ActiveSceneBuildIndex()); }
void Home() { Leave(0); }

void DoubleReward() {
  CountWin();
  RunOver(false);
  auto* prefs = PlayerPrefsController::Instance();
  prefs->SetMoney(prefs->Money() + Reward::m_Sorce);  // the run's coins a second time
  CashIn(2);
  Reload();
}
}  // namespace

void GameWin::OnLickCLAIM() {
  CountWin();
  RunOver(false);
  CashIn(1);
  Reload();
}

void GameWin::LookRvDoubleRecevie() { InitializeAds::Instance()->showVideo(DoubleReward); }

void GameWin::OnWinGoHomeClick() {
  CountWin();
  CashIn(1);
  Home();
}

void GameWin::OnHomeButtonClick() {
  CountWin();
  Home();
}
