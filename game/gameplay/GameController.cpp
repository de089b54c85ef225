#include "game/gameplay/GameController.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/ObjectPool.h"
#include "game/core/TemplatePath.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GroundControl.h"
#include "game/gameplay/RandomReward.h"
#include "game/gameplay/RecordGameInfo.h"

namespace {
// Progress values at which the floor changes colour (20, 40 and 60 are left out on purpose).
bool IsColourStep(int n) { return n == 10 || n == 30 || n == 50 || n == 70 || n == 80 || n == 90; }
}  // namespace

void GameController::Awake() {
  SingleBaseMono<GameController>::Awake();
  // Placing a platform during play then takes a parked copy instead of building one.
  ObjectPool* pool = ObjectPool::Instance();
  pool->Warm(TemplatePath::NormalPath, kPlatformsAlive);
  pool->Warm(TemplatePath::WinPath, 1);
  // The start platform parks itself under its own name once left, like the others.
  if (eng::GameObject* start = _startGround.Get()) pool->Reserve(start->name(), 1);
  // Placed platforms hang below the generator and stay there while parked.
  transform().ReserveChildren(2 * kPlatformsAlive + 1);
}

void GameController::Start() { _currentGroundPos = _startGround; }

void GameController::OnEnable() {
  EventCenter::Instance()->AddEventListener(AllEventName::HitGround, EventHandler::Of<&GameController::ChangeDir>(this));
}

void GameController::OnDisable() {
  EventCenter::Instance()->RemoveEventListener(AllEventName::HitGround,
                                               EventHandler::Of<&GameController::ChangeDir>(this));
}

void GameController::ChangeDir() {
  if (!RecordGameInfo::isCanCreate) return;
  _nextDicetion = eng::Random::Range(0, 3) != 0;
  const int n = m_gameManager->GroundNumber;
  if (n <= 99)
    CreateGround();
  else if (n == 100)
    GreateWinGround();
  EventCenter::Instance()->TriggerEvent(AllEventName::Created);
  if (IsColourStep(m_gameManager->GroundNumber)) EventCenter::Instance()->TriggerEvent(AllEventName::ChangePlaneColor);
}

void GameController::PlaceDroppingIn(eng::GameObject* ground, float distance) {
  const eng::Vector3 d = _nextDicetion ? transform().forward() : -transform().right();
  const eng::Vector3 place = _currentGroundPos->transform().position() + d * distance;
  ground->transform().SetPosition(place + eng::Vector3(0, Hight, 0));
  eng::Tweens::Move(ground->transform(), place, 0.3f).SetEase(eng::Ease::OutBounce);
  ground->transform().SetParent(&transform(), true);
  RecordGameInfo::NextGroundPos = ground->transform().position();
}

void GameController::CreateGround() {
  const float distance = eng::Random::Range(2.5f, 3.5f) * 2.5f;
  ObjectPool* pool = ObjectPool::Instance();
  eng::GameObject* ground = pool->GetObject(TemplatePath::NormalPath);
  if (!ground || !ground->IsAlive()) ground = pool->GetObject(TemplatePath::NormalPath);
  GroundControl* control = ground && ground->IsAlive() ? ground->GetComponent<GroundControl>() : nullptr;
  if (!control) {
    // Without a usable platform the run cannot go on; say why instead of failing somewhere deeper.
    eng::Log::Error("GameController: no usable platform from \"{}\"; nothing was placed", TemplatePath::NormalPath);
    return;
  }
  PlaceDroppingIn(ground, distance);

  control->_isRewarded = false;
  control->_isPushObject = false;
  control->_canCreateGround = true;
  control->_rewardType = RandomReward::GetRewardType(m_gameManager->GroundNumber);
  control->ShowPickup();

  _currentGroundPos = ground;
}

void GameController::GreateWinGround() {
  const float distance = float(eng::Random::Range(2, 4)) * 2.5f;
  eng::GameObject* ground = ObjectPool::Instance()->GetObject(TemplatePath::WinPath);
  if (!ground || !ground->IsAlive()) {
    eng::Log::Error("GameController: no usable win platform from \"{}\"; nothing was placed", TemplatePath::WinPath);
    return;
  }
  PlaceDroppingIn(ground, distance);
  // The win platform has its own behaviour; _currentGroundPos stays on the last ordinary platform.
}
