/*
 * Checks the star count on enable and may start a delayed hint; the home button advances the
 * counters and loads scene 0.
 */
#include "game/ui/ShowNewMapTips.h"

#include "engine/core/SceneManager.h"
#include "game/core/ObjectPool.h"
#include "game/core/PlayerPrefsController.h"
#include "game/gameplay/ContinueGame.h"

void ShowNewMapTips::OnEnable() {
  // Read before the home button adds its star, so a count of 1 starts no hint here.
  if (PlayerPrefsController::Instance()->HaveStar() == 2) StartRoutine(ShowLater());
}

eng::Routine ShowNewMapTips::ShowLater() {
  co_await eng::WaitForSeconds{1.0f};
  if (eng::GameObject* c = content.Get()) c->SetActive(true);
}

void ShowNewMapTips::OnBackHomeBtnClick() {
  auto* prefs = PlayerPrefsController::Instance();
  prefs->SetWinCount(prefs->WinCount() + 1);
  prefs->SetHaveStar(prefs->HaveStar() + 1);
  ContinueGame::ClearTemp();
  ObjectPool::Instance()->ClearPoll();
  eng::SceneManager::LoadScene(0);
}
