#include "game/gameplay/KillPlayer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/EventHandler.h"
#include "game/core/TagPath.h"
#include "game/gameplay/GameManager.h"
#include "game/services/AnalyticsEvents.h"

void KillPlayer::OnEnable() {
  EventCenter::Instance()->AddEventListener(AllEventName::LevelWin, EventHandler::Of<&KillPlayer::OnLevelWin>(this));
}

void KillPlayer::OnDisable() {
  EventCenter::Instance()->RemoveEventListener(AllEventName::LevelWin, EventHandler::Of<&KillPlayer::OnLevelWin>(this));
}

void KillPlayer::OnCollisionEnter(const eng::Collision& collision) { Touched(collision.gameObject); }

void KillPlayer::OnTriggerEnter(eng::Collider* other) { Touched(other ? other->gameObject() : nullptr); }

void KillPlayer::Touched(eng::GameObject* other) {
  if (!other || !other->CompareTag(TagPath::Player)) return;
  if (_isDay) return;
  // Marked first: should any step below fail, the failure is still reported only once.
  _isDay = true;
  GameManager* gm = GameManager::Instance();
  // Two vibrations on purpose, one right after the other: a fall feels heavier than a landing's single buzz.
  gm->OnShock(20, 10);
  gm->OnShock(20, 10);
  AnalyticsEvents::Instance()->TrickEvent("Fail", std::to_string(gm->GroundNumber));
  EventCenter::Instance()->TriggerEvent(AllEventName::PlayerDid);
  EventCenter::Instance()->TriggerEvent(AllEventName::StartRagdoll);
}
