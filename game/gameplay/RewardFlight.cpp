#include "game/gameplay/RewardFlight.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/ObjectPool.h"
#include "game/core/PlayerPrefsController.h"
#include "game/core/TemplatePath.h"
#include "game/gameplay/RewardFlyer.h"

// Room for the icons of a usual flight, made with the flight (a pooled one is made when the scene loads).
void RewardFlight::Awake() { icons_.reserve(size_t(RewardFlyer::kWarmIcons)); }

void RewardFlight::Begin() {
  icons_.clear();
  icons_.reserve(size_t(iconCount > 0 ? iconCount : 0));
  spawned_ = landed_ = 0;
  spawning_ = credited_ = false;
  if (iconCount <= 0) {
    Credit(false);  // nothing to show: the amount is due at once
    return;
  }
  spawning_ = true;
  spawnStart_ = eng::Time::time();
  SpawnDue();
}

void RewardFlight::SpawnDue() {
  // One icon every 0.01 s from the start; a frame longer than that spawns every icon that fell due in it.
  const double elapsed = eng::Time::time() - spawnStart_;
  const int due = std::min(iconCount, int(elapsed / kSpawnInterval + 1e-6) + 1);
  while (spawned_ < due) {
    ++spawned_;
    SpawnOne();
  }
  if (spawned_ == iconCount) spawning_ = false;
}

void RewardFlight::SpawnOne() {
  eng::GameObject* p = parent.Get();
  if (!p) return;  // the screen is gone; Update settles the debt
  if (type == RewardType::COIN) eng::Log::Info("声称");
  eng::GameObject* icon = ObjectPool::Instance()->GetObject(iconPath);
  if (!icon) return;
  icon->transform().SetParent(&p->transform(), false);
  icon->transform().SetLocalPosition({float(eng::Random::Range(-80, 80)), float(eng::Random::Range(0, 80)), 0});
  icon->transform().SetLocalScale({0.8f, 0.8f, 1});
  if (auto* rect = icon->GetComponent<eng::RectTransform>()) rect->SetSizeDelta({100, 100});
  icons_.emplace_back(icon);

  const eng::Vector3 end = target ? target->transform().position() : icon->transform().position();
  eng::Handle<RewardFlight> self(this);
  eng::Handle<eng::GameObject> iconHandle(icon);
  eng::Tweens::Move(icon->transform(), end, intervalTime).SetEase(eng::Ease::InBack).OnComplete([self, iconHandle] {
    if (RewardFlight* f = self.Get()) f->OnIconLanded(iconHandle.Get());
  });
}

void RewardFlight::OnIconLanded(eng::GameObject* icon) {
  if (icon) {
    // No longer this flight's: parked (under its parent, inactive) for the next one.
    for (auto& h : icons_)
      if (h.Get() == icon) h.Reset();
    ObjectPool::Instance()->PushObject(iconPath, icon);
  }
  if (++landed_ == iconCount) Credit(false);
}

void RewardFlight::Update() {
  if (credited_) return;
  if (spawning_) {
    SpawnDue();
    return;
  }
  // Every icon that has not landed is gone (its screen was destroyed): nothing will land any more.
  int alive = 0;
  for (auto& h : icons_)
    if (eng::GameObject* go = h.Get(); go && go->activeSelf()) ++alive;
  if (landed_ + alive < iconCount) Credit(true);
}

void RewardFlight::OnDestroy() {
  if (!credited_) Credit(true);
}

void RewardFlight::CreditSaved(RewardType type, int amount, bool playSound) {
  auto* prefs = PlayerPrefsController::Instance();
  switch (type) {
    case RewardType::TOOL: prefs->SetTool(prefs->Tool() + amount); break;
    case RewardType::OLL: prefs->SetOllDrum(prefs->OllDrum() + amount); break;
    case RewardType::COIN:
      prefs->SetMoney(prefs->Money() + amount);
      if (playSound) ObjectPool::Instance()->GetObject("Music/CoinAudio");  // activation plays the coin sound
      break;
    default: prefs->SetMoney(prefs->Money() + amount); break;
  }
}

void RewardFlight::Credit(bool cutShort) {
  if (credited_) return;
  credited_ = true;
  if (cutShort && addCount > 0) eng::Log::Info("reward flight cut short: {} credited at once", addCount);
  const bool destroying = !IsAlive();
  CreditSaved(type, addCount, !cutShort);
  // While the scene is being torn down there is no counter left to refresh.
  if (!destroying) EventCenter::Instance()->TriggerEvent(AllEventName::ShowReward);
  if (destroying) return;
  // A flight from the template waits in the pool for the next one; any other goes.
  if (gameObject()->name() == TemplatePath::FlightPath)
    ObjectPool::Instance()->PushObject(TemplatePath::FlightPath, gameObject());
  else
    eng::Destroy(gameObject());
}
