/*
 * Drives the help flow from the saved Help value, which these methods only move forward, from 0 to
 * 1 to 2. OnEnable reads it to choose between the delayed prompt and the fans panel, and the two
 * click handlers advance it.
 */
#include "game/ui/EndHelp.h"

#include "engine/core/SceneManager.h"
#include "game/core/ObjectPool.h"
#include "game/core/PlayerPrefsController.h"
#include "game/gameplay/ContinueGame.h"

namespace {
void SetShown(eng::Handle<eng::GameObject>& h, bool on) {
  if (eng::GameObject* go = h.Get()) go->SetActive(on);
}
}  // namespace

void EndHelp::OnEnable() {
  auto* prefs = PlayerPrefsController::Instance();
  const int help = prefs->Help();
  if (help == 0 && prefs->Money() >= kCoinsForHelp && _HelpPanel.Get()) StartRoutine(ShowHelpLater());
  if (help == 1) {
    SetShown(_GamePanel, false);
    SetShown(_MainPanel, false);
    SetShown(_FansPanel, true);
  }
}

eng::Routine EndHelp::ShowHelpLater() {
  co_await eng::WaitForSeconds{1.0f};
  SetShown(_HelpPanel, true);
}

void EndHelp::OnGoToFansClick() {
  auto* prefs = PlayerPrefsController::Instance();
  // Only the step from 0 pays, so a second tap adds no further star or win.
  if (prefs->Help() != 0) return;
  prefs->SetHelp(1);
  prefs->SetWinCount(prefs->WinCount() + 1);
  prefs->SetHaveStar(prefs->HaveStar() + 1);
  ObjectPool::Instance()->ClearPoll();
  ContinueGame::ClearTemp();
  eng::SceneManager::LoadScene(0);
}

void EndHelp::OnEndHelpClick() {
  auto* prefs = PlayerPrefsController::Instance();
  // A value of 0 is left alone, so the help cannot be finished before it is taken.
  if (prefs->Help() == 1) prefs->SetHelp(2);
}
