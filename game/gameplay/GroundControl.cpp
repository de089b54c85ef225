#include "game/gameplay/GroundControl.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/ObjectPool.h"
#include "game/core/PlayerPrefsController.h"
#include "game/core/TagPath.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/RecordGameInfo.h"
#include "game/gameplay/UiTouch.h"

namespace {
constexpr std::string_view kEndlessScene = "EndlessModel";
constexpr float kDipSeconds = 0.18f;
constexpr float kSpringBackSeconds = 0.4f;

void SetShown(const eng::Handle<eng::GameObject>& h, bool on) {
  if (eng::GameObject* go = h.Get()) go->SetActive(on);
}

// The squash runs on a platform's tuning; a platform without it still works, with zero radii.
const GroundModle& TuningOf(const GroundControl& g) {
  static const GroundModle none{};
  return g._groundModle ? *g._groundModle : none;
}
}  // namespace

int32_t GroundControl::StepForWins(int32_t wins) {
  switch (wins) {
    case 0: return 50;
    case 1: return 25;
    case 2: return 20;
    case 3: return 10;
    case 4: return 5;
    default: return 1;
  }
}

void GroundControl::OnEnable() {
  _isPushObject = false;
  _transformLocalScale = transform().localScale();
  SetShown(Jump, false);
  _jumpDownScore = StepForWins(PlayerPrefsController::Instance()->WinCount());
  if (eng::SceneManager::ActiveSceneName() == kEndlessScene) _jumpDownScore = 0;
}

void GroundControl::Update() {
  const bool held = eng::Input::GetMouseButton(0);
  if (_canChangeScale && timer <= _maxTime && held && GameController::Instance()->isCanJump &&
      !UiTouch::IsPointerOverUIObject()) {
    timer += eng::Time::deltaTime();
    const float k = -0.25f + (_maxTime - timer) / (4 * _maxTime);
    transform().SetLocalScale(_transformLocalScale + eng::Vector3(k));
  }
  if (eng::Input::GetMouseButtonUp(0) && !UiTouch::IsPointerOverUIObject()) {
    timer = 0;
    eng::Tweens::Scale(transform(), _transformLocalScale, kSpringBackSeconds).SetEase(eng::Ease::OutBounce);
  }
}

bool GroundControl::IsTopFace(const eng::Collision& collision) {
  for (int i = 0; i < collision.contactCount; ++i)
    if (glm::dot(collision.GetContact(i).normal, eng::vec3::down) >= kTopFaceCos) return true;
  return false;
}

void GroundControl::OnCollisionEnter(const eng::Collision& collision) {
  RecordGameInfo::PlayerPos = collision.gameObject->transform().position();
  RecordGameInfo::CurrentGroundPos = transform().position();
  RecordGameInfo::isCanCreate = _canCreateGround;
  SetShown(Oll, false);
  SetShown(Tool, false);
  if (collision.gameObject->CompareTag(TagPath::Player)) {
    if (IsTopFace(collision)) {
      Land();
    } else {
      // The rim or a side: judged later, if the player comes to rest here (OnCollisionStay).
      _playerTouching = true;
      _touchWasFirst = _canCreateGround;
      _restTime = 0;
    }
  }
  _canCreateGround = false;
}

void GroundControl::OnCollisionStay(const eng::Collision& collision) {
  if (!_playerTouching || !collision.gameObject || !collision.gameObject->CompareTag(TagPath::Player)) return;
  // Once the ragdoll has started, the fail area decides; the limp bones are not a landing.
  if (!GameController::Instance()->isCanJump) {
    _playerTouching = false;
    return;
  }
  if (!IsTopFace(collision)) {
    const bool slow = glm::length(collision.relativeVelocity) < kRestSpeed;
    _restTime = slow ? _restTime + eng::Time::fixedDeltaTime() : 0;
    if (_restTime + 1e-4f < kRestSeconds) return;  // five sums of 0.02 fall just short of 0.1
  }
  // Slid onto the top face, or at rest on the rim: a landing where the player is now. On the rim the
  // under-foot check then finds nothing and starts the edge-landing ragdoll.
  RecordGameInfo::PlayerPos = collision.gameObject->transform().position();
  RecordGameInfo::CurrentGroundPos = transform().position();
  RecordGameInfo::isCanCreate = _touchWasFirst;
  bool fromAbove = false;
  for (int i = 0; i < collision.contactCount; ++i) fromAbove |= collision.GetContact(i).normal.y < -0.05f;
  if (fromAbove) {
    Land();
  } else {
    // At rest against a side only (wedged): no landing, but the run must go on to the fail area.
    _playerTouching = false;
    EventCenter::Instance()->TriggerEvent(AllEventName::StartRagdoll);
  }
}

void GroundControl::Land() {
  const eng::Vector3 at = RecordGameInfo::PlayerPos;
  eng::Log::Debug("landing on \"{}\" at ({:.3f}, {:.3f}, {:.3f})", gameObject()->name(), at.x, at.y, at.z);
  _playerTouching = false;
  _restTime = 0;
  _canChangeScale = true;
  _isPushObject = false;
  DownForce();
}

void GroundControl::OnCollisionExit(const eng::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag(TagPath::Player)) return;
  _playerTouching = false;
  _restTime = 0;
  _canChangeScale = false;
  _isPushObject = true;
  // Only the latest departure counts: an earlier pending return must not cut a later stay short.
  CancelInvoke();
  Invoke(TuningOf(*this)._hideSelfTime, [this] { HideSelf(); });
}

void GroundControl::DownForce() {
  if (RecordGameInfo::isCanCreate) HitGround();
  EventCenter::Instance()->TriggerEvent(AllEventName::HitGround);
}

void GroundControl::HitGround() {
  GameManager* gm = GameManager::Instance();
  gm->OnShock(10, 10);
  const GroundModle& tuning = TuningOf(*this);
  if (!_isRewarded) {
    gm->GroundNumber += _jumpDownScore;
    Types::rewardType = _rewardType;
    const float d = eng::Distance(RecordGameInfo::PlayerPos, transform().position());
    if (d < tuning._minDistance) {
      if (d < tuning._distance) {
        gm->PlayerComboCount += 1;
        SetShown(Jump, true);
        EventCenter::Instance()->TriggerEvent(AllEventName::AddReward);
      } else {
        gm->PlayerComboCount = 0;
        EventCenter::Instance()->TriggerEvent(AllEventName::AddCoin);
      }
    }
    _isRewarded = true;
  }
  // Dip and rise to absolute world heights, then let the camera follow.
  const float down = tuning._downForce;
  eng::Transform* t = &transform();
  eng::Tweens::MoveY(*t, -down, kDipSeconds).OnComplete([t, down] {
    eng::Tweens::MoveY(*t, down, kDipSeconds).OnComplete([] {
      EventCenter::Instance()->TriggerEvent(AllEventName::CameraMove);
    });
  });
}

void GroundControl::HideSelf() {
  if (!_isPushObject) return;
  ObjectPool::Instance()->PushObject(gameObject()->name(), gameObject());
  _isPushObject = false;
}

void GroundControl::ShowPickup() {
  SetShown(Oll, _rewardType == Types::RewardType::OLLDRUM);
  SetShown(Tool, _rewardType == Types::RewardType::TOOL);
}
