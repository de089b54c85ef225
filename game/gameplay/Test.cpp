#include "game/gameplay/Test.h"

#include "game/gameplay/GameManager.h"
#include "sdk/Haptics.h"

void Test::TestNiceShock() {
  for (int i = 0; i < 3; ++i) {
    // The vibration needs nothing of the run manager; where a scene has none, ask the haptics directly.
    if (GameManager* gm = GameManager::TryInstance())
      gm->OnShock(10, 10);
    else
      sdk::Haptics::Vibrate(10, 10);
  }
}
