#include "game/gameplay/WinGroundDate.h"

#include <span>
#include <string>

#include "engine/physics/Collider.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/PlayerPrefsController.h"
#include "game/core/TagPath.h"
#include "game/gameplay/Reward.h"
#include "game/gameplay/RewardFlyer.h"
#include "game/gameplay/RewardType.h"
#include "game/services/AnalyticsEvents.h"
#include "sdk/Haptics.h"

namespace {
constexpr int kIcons = 10;
constexpr int kCoins = 200;
constexpr float kFlightSeconds = 0.5f;
}  // namespace

void WinGroundDate::Awake() {
  // The flight's icons are re-parented to _parent: room for every coin icon of the scene, made now.
  if (eng::GameObject* p = _parent.Get()) p->transform().ReserveChildren(Reward::kCoinIcons);
}

void WinGroundDate::OnCollisionEnter(const eng::Collision& collision) { Touched(collision.gameObject); }

void WinGroundDate::OnTriggerEnter(eng::Collider* other) { Touched(other ? other->gameObject() : nullptr); }

void WinGroundDate::Touched(eng::GameObject* other) {
  if (!other || !other->CompareTag(TagPath::Player)) return;
  if (_isWin) return;
  // Marked first: should any step below fail, the win is still reported only once.
  _isWin = true;
  AnalyticsEvents::Instance()->TrickEvent("Win", std::to_string(PlayerPrefsController::Instance()->HaveStar()));
  EventCenter::Instance()->TriggerEvent(AllEventName::LevelWin);
  sdk::Haptics::Waveform(std::span<const int64_t>(ShockFoce), std::span<const int>(ShockTime), -1);
  RewardFlyer::Instance()->AddReward(kIcons, kCoins, kFlightSeconds, RewardType::COIN, _parent.Get(), _target.Get());
}
