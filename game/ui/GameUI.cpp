/*
 * Shows GameManager's landing progress as text and on a slider, and takes the player home. The
 * listener is added on enable and removed on disable, while Start draws the first value without
 * waiting for a landing.
 */
#include "game/ui/GameUI.h"

#include <fmt/format.h>

#include "engine/core/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/ObjectPool.h"
#include "game/gameplay/ContinueGame.h"
#include "game/gameplay/GameManager.h"

void GameUI::OnEnable() {
  EventCenter::Instance()->AddEventListener(AllEventName::HitGround, EventHandler::Of<&GameUI::HitGround>(this));
}

void GameUI::OnDisable() {
  EventCenter::Instance()->RemoveEventListener(AllEventName::HitGround, EventHandler::Of<&GameUI::HitGround>(this));
}

void GameUI::Start() { HitGround(); }

void GameUI::HitGround() {
  const int progress = GameManager::Instance()->GroundNumber;
  if (eng::Text* t = _groundCount_Text.Get()) {
    // The longest int takes 11 characters and "/100" takes 4, so 24 is enough.
    char buf[24];  // formatted in place: a landing allocates nothing
    const auto end = fmt::format_to_n(buf, sizeof buf, "{}/100", progress);
    // format_to_n writes no terminator, so the length comes from end.out: "7/100" gives 5.
    t->SetText(std::string_view(buf, end.out - buf));
  }
  if (eng::Slider* s = _groundCount_Slider.Get()) s->SetValue(float(progress));
}

void GameUI::OnBackHome() {
  ContinueGame::ClearTemp();
  ObjectPool::Instance()->ClearPoll();
  eng::SceneManager::LoadScene(0);
}
