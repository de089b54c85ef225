/*
 * Activates the badge on enable when the stored achievement value is nonzero.
 */
#include "game/ui/ShowAchievement.h"

#include "game/core/PlayerPrefsController.h"

void ShowAchievement::OnEnable() {
  if (PlayerPrefsController::Instance()->Achievement() == 0) return;
  if (eng::GameObject* c = content.Get()) c->SetActive(true);
}
