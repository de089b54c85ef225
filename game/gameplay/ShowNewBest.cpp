#include "game/gameplay/ShowNewBest.h"

void ShowNewBest::OnEnable() {
  if (!isNewBest) return;
  eng::GameObject* marker = NewBest.Get();
  if (!marker) return;  // no marker here: the flag waits for a panel that has one
  marker->SetActive(true);
  isNewBest = false;
}
