/*
 * Seeds progress from the carried-over value on waking and passes vibration requests to the
 * haptics library.
 */
#include "game/gameplay/GameManager.h"

#include "game/gameplay/ContinueGame.h"
#include "sdk/Haptics.h"

void GameManager::Awake() {
  SingleBaseMono<GameManager>::Awake();
  GroundNumber = ContinueGame::GroundNumber;
}

void GameManager::OnShock(int64_t time, int32_t force) { sdk::Haptics::Vibrate(time, force); }
