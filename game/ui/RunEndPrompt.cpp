#include "game/ui/RunEndPrompt.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/ObjectPool.h"
#include "game/gameplay/ContinueGame.h"
#include "game/gameplay/GameController.h"

void RunEndPrompt::OnEnable() {
  EventCenter* ec = EventCenter::Instance();
  ec->AddEventListener(AllEventName::PlayerDid, EventHandler::Of<&RunEndPrompt::OnPlayerDid>(this));
  ec->AddEventListener(AllEventName::LevelWin, EventHandler::Of<&RunEndPrompt::OnLevelWin>(this));
}

void RunEndPrompt::OnDisable() {
  EventCenter* ec = EventCenter::Instance();
  ec->RemoveEventListener(AllEventName::PlayerDid, EventHandler::Of<&RunEndPrompt::OnPlayerDid>(this));
  ec->RemoveEventListener(AllEventName::LevelWin, EventHandler::Of<&RunEndPrompt::OnLevelWin>(this));
}

namespace {
constexpr const char* kFellHeadline = "Oops! Tap to try again";
constexpr const char* kWonHeadline = "Level complete! Tap to play again";
}  // namespace

void RunEndPrompt::Start() {
  // The headline's room is made with the scene, so the end of a run allocates nothing.
  if (eng::Text* t = title.Get(); t && t->text().empty()) {
    t->SetText(kWonHeadline);
    t->SetText("");
  }
}

void RunEndPrompt::OnPlayerDid() { Show(kFellHeadline); }
void RunEndPrompt::OnLevelWin() { Show(kWonHeadline); }

void RunEndPrompt::Show(const char* headline) {
  if (_ended) return;
  _ended = true;
  Invoke(delay, [this, headline] {
    if (eng::Text* t = title.Get()) t->SetText(headline);
    if (eng::GameObject* p = panel.Get()) p->SetActive(true);
    // Nothing is charged or drawn behind the prompt.
    if (GameController* gc = GameController::TryInstance()) gc->isGameOver = true;
  });
}

void RunEndPrompt::OnClickRestart() {
  ObjectPool::Instance()->ClearPoll();
  ContinueGame::ClearTemp();
  eng::SceneManager::LoadScene(eng::SceneManager::ActiveSceneBuildIndex());
}
