/*
 * Writes the saved star count into the label; 12 stars read as "X12".
 */
#include "game/progression/SelectMap.h"

#include <cstdio>

#include "game/core/PlayerPrefsController.h"

void SelectMap::OnEnable() {
  char text[16];
  std::snprintf(text, sizeof text, "X%d", PlayerPrefsController::Instance()->HaveStar());
  if (eng::Text* t = _starCount.Get()) t->SetText(text);
}
