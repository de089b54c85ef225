/*
 * Turns each listed object off before activating one by random index, so an earlier draw does not
 * stay visible.
 */
#include "game/progression/RandomTheme.h"

#include "engine/core/Random.h"

void RandomTheme::OnEnable() {
  for (auto& h : ThemeList)
    if (eng::GameObject* go = h.Get()) go->SetActive(false);
  if (ThemeList.empty()) return;  // nothing to draw from
  if (eng::GameObject* go = ThemeList[size_t(eng::Random::Range(0, int(ThemeList.size())))].Get()) go->SetActive(true);
}
