#include "game/ui/GameOVerPanel.h"

#include "engine/core/SceneManager.h"
#include "game/core/ObjectPool.h"
#include "game/core/PlayerPrefsController.h"
#include "game/gameplay/ContinueGame.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Reward.h"
#include "game/services/InitializeAds.h"

// As on the win panel, the reward actions capture nothing and may run after the panel is gone.
namespace {
void RunOver(bool over) {
  if (GameController* gc = GameController::TryInstance()) gc->isGameOver = over;
}
void Reload() {
  ObjectPool::Instance()->ClearPoll();
  eng::SceneManager::LoadScene(eng::SceneManager::ActiveSceneBuildIndex());
}

void ContinueRun() {
  RunOver(false);
  Reload();  // the continue record stays: the reloaded run starts from it
}

void KeepPickups() {
  ContinueGame::ClearTemp();
  RunOver(false);
  auto* prefs = PlayerPrefsController::Instance();
  prefs->SetOllDrum(prefs->OllDrum() + Reward::m_tempOllCount);
  prefs->SetTool(prefs->Tool() + Reward::m_tempToolCount);
  Reload();
}
}  // namespace

void GameOVerPanel::OnEnable() {
  ContinueGame::TempOll = Reward::m_tempOllCount;
  ContinueGame::TempTool = Reward::m_tempToolCount;
  ContinueGame::GroundNumber = GameManager::Instance()->GroundNumber;
  ContinueGame::TempScore = Reward::m_Sorce;
}

void GameOVerPanel::ResetGame() {
  ContinueGame::ClearTemp();
  RunOver(false);
  Reload();
}

void GameOVerPanel::OnContinue() { InitializeAds::Instance()->showVideo(ContinueRun); }

void GameOVerPanel::LookRvRecevie() { InitializeAds::Instance()->showVideo(KeepPickups); }
