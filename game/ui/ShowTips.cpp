/*
 * Shows the help picture at start while the stored count is 0; OK raises that count, so later
 * starts keep it hidden.
 */
#include "game/ui/ShowTips.h"

#include "game/core/PlayerPrefsController.h"

void ShowTips::Start() {
  eng::GameObject* image = tipsImage.Get();
  if (!image) return;
  image->SetActive(false);
  if (PlayerPrefsController::Instance()->HelpImage() == 0) image->SetActive(true);
}

void ShowTips::OnClickOKButton() {
  auto* prefs = PlayerPrefsController::Instance();
  prefs->SetHelpImage(prefs->HelpImage() + 1);
}
