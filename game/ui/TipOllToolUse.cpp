/*
 * A click activates the hint and schedules HideTips one second later.
 */
#include "game/ui/TipOllToolUse.h"

void TipOllToolUse::OnTipsClick() {
  if (eng::GameObject* t = tips.Get()) t->SetActive(true);
  Invoke(1.0f, [this] { HideTips(); });
}

void TipOllToolUse::HideTips() {
  if (eng::GameObject* t = tips.Get()) t->SetActive(false);
}
