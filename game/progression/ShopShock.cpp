/*
 * Sends one short vibration, choosing the route by whether a GameManager instance exists.
 */
#include "game/progression/ShopShock.h"

#include "game/gameplay/GameManager.h"
#include "sdk/Haptics.h"

void ShopShock() {
  if (GameManager* gm = GameManager::TryInstance()) {
    gm->OnShock(15, 10);
  } else {
    sdk::Haptics::Vibrate(15, 10);
  }
}
