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

void RunEndPrompt::Start() {
  // The headline's room is made with the scene, so the end of a run allocates nothing.
  if (eng::Text* t = title.Get(); t && t->text().empty()) {
    t->SetText(winText.size() > failText.size() ? winText : failText);
    t->SetText("");
  }
}

void RunEndPrompt::OnPlayerDid() { Show(failText); }
void RunEndPrompt::OnLevelWin() { Show(winText); }

void RunEndPrompt::Show(const std::string& headline) {
  if (_ended) return;
  _ended = true;
  // The headline is a field of this component, so the delayed call keeps a pointer, not a copy.
  Invoke(delay, [this, text = &headline] {
    if (eng::Text* t = title.Get()) t->SetText(*text);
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
