/*
 * Picks one handle by random index and activates its object, if there is one.
 */
#include "game/progression/RandomSiFi.h"

#include "engine/core/Random.h"

void RandomSiFi::Start() {
  if (SiFiS.empty()) return;  // nothing to draw from
  if (eng::GameObject* go = SiFiS[size_t(eng::Random::Range(0, int(SiFiS.size())))].Get()) go->SetActive(true);
}
