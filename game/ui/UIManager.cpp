#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/gameplay/GameController.h"
#include "game/services/InitializeAds.h"

namespace {
void Activate(const eng::Handle<eng::GameObject>& h) {
  if (eng::GameObject* go = h.Get()) go->SetActive(true);
}
}  // namespace

void UIManager::OnEnable() {
  EventCenter* ec = EventCenter::Instance();
  ec->AddEventListener(AllEventName::PlayerDid, EventHandler::Of<&UIManager::GameOver>(this));
  ec->AddEventListener(AllEventName::LevelWin, EventHandler::Of<&UIManager::LevelWin>(this));
}

void UIManager::OnDisable() {
  EventCenter* ec = EventCenter::Instance();
  ec->RemoveEventListener(AllEventName::PlayerDid, EventHandler::Of<&UIManager::GameOver>(this));
  ec->RemoveEventListener(AllEventName::LevelWin, EventHandler::Of<&UIManager::LevelWin>(this));
  // The waits belong to this component: disabled, no panel opens.
  CancelInvoke();
}

// A delayed call rather than a coroutine: the end of a run then allocates nothing (a call capturing only
// `this` fits the function's own storage).
void UIManager::GameOver() {
  Invoke(kPanelDelay, [this] { StartGameOverPanel(); });
}
void UIManager::LevelWin() {
  Invoke(kPanelDelay, [this] { StartGameWinPanel(); });
}

void UIManager::StartGameOverPanel() {
  GameController* gc = GameController::Instance();
  if (!gc->isGameOver) Activate(GameOverPanel);
  gc->isGameOver = true;
  // Asked for even when a panel is already up.
  if (InitializeAds* ads = InitializeAds::TryInstance())
    ads->showInterstitialAd(nullptr);
  else
    eng::Log::Warning("result panel: no ad controller in this scene; no interstitial");
}

void UIManager::StartGameWinPanel() {
  GameController* gc = GameController::Instance();
  if (!gc->isGameOver) {
    Activate(GameWinPanel);
    Activate(ParticalSyatemObject);
  }
  gc->isGameOver = true;
}
