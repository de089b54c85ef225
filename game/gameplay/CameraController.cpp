/*
 * Splits the camera's work between an event handler, which just raises a flag, and the late
 * update, which repositions both viewpoints and then acts on that flag. A glide therefore heads
 * for a viewpoint already brought up to date in the same frame. The offsets taken in Awake must
 * exist before the first late update.
 */
#include "game/gameplay/CameraController.h"

#include "engine/tween/Tweens.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/gameplay/GameController.h"

namespace {
constexpr float kGlideSeconds = 0.4f;
}

void CameraController::Awake() {
  // Offsets are player minus viewpoint, so the late update subtracts them: player x 5 and
  // viewpoint x 2 give 3, and a player at x 9 puts the viewpoint at x 6.
  const eng::Vector3 target = _target->transform().position();
  _originLeftPos = _leftPos->transform().position();
  _leftPosOffect = target - _originLeftPos;
  _originRIghtPos = _rightPos->transform().position();
  _rightPosOffect = target - _originRIghtPos;
}

void CameraController::OnEnable() {
  if (_subscribed) return;
  EventCenter::Instance()->AddEventListener(AllEventName::CameraMove,
                                            EventHandler::Of<&CameraController::CameraMove>(this));
  _subscribed = true;
}

void CameraController::OnDestroy() {
  if (!_subscribed) return;
  EventCenter::Instance()->RemoveEventListener(AllEventName::CameraMove,
                                               EventHandler::Of<&CameraController::CameraMove>(this));
  _subscribed = false;
}

void CameraController::CameraMove() { _isCanMove = true; }

void CameraController::LateUpdate() {
  const eng::Vector3 t = _target->transform().position();
  _leftPos->transform().SetPosition({t.x - _leftPosOffect.x, _originLeftPos.y, t.z - _leftPosOffect.z});
  _rightPos->transform().SetPosition({t.x - _rightPosOffect.x, _originRIghtPos.y, t.z - _rightPosOffect.z});
  // Several cues before one late update merge into a single glide.
  if (_isCanMove) {
    FollowTarget();
    _isCanMove = false;
  }
}

void CameraController::FollowTarget() {
  eng::GameObject* view = GameController::Instance()->_nextDicetion ? _leftPos.Get() : _rightPos.Get();
  if (!view) return;
  eng::Tweens::Move(transform(), view->transform().position(), kGlideSeconds);
}
