/*
 * Collects the charge in Update and launches in FixedUpdate, with _doJump carrying the request
 * from one to the other. Start copies the tuning the rest works on, so it has to run before any
 * charge. A launch clears _isGround and the HitGround event sets it again, which leaves input
 * without effect during the flight. JumpParams hands the same copies and the body's own values to
 * JumpModel, so predictions follow run-time tuning.
 */
#include "game/gameplay/PlayerController.h"

#include <charconv>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/TagPath.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/JumpModel.h"
#include "game/gameplay/PlayerModle.h"
#include "game/gameplay/RecordGameInfo.h"
#include "game/gameplay/UiTouch.h"

namespace {
constexpr float kLateralCorrectionSeconds = 1.0f;
constexpr float kTurnSeconds = 0.5f;
}  // namespace

// The PlayerModle instance must exist by now. _upForce is not copied: Jump and JumpParams read it
// from the model each time, while ZhongLI and LiDu change just the copies held here.
void PlayerController::Start() {
  PlayerModle* model = PlayerModle::Instance();
  _playerModel = model;
  _maxTImer = model->_maxTimer;
  _animator = nullptr;
  // Looks at direct children alone and stops at the first tagged one, even if that child has no
  // Animator; HitGround copes with an empty handle.
  for (eng::Transform* child : transform().children())
    if (child->gameObject()->CompareTag(TagPath::Player)) {
      _animator = child->gameObject()->GetComponent<eng::Animator>();
      break;
    }
  _jumpForce = model->_jumpForce;
  _g = model->_g;
  _rg = GetComponent<eng::Rigidbody>();
  _tranformLocalScale = transform().localScale();
}

void PlayerController::OnEnable() {
  EventCenter* ec = EventCenter::Instance();
  ec->AddEventListener(AllEventName::HitGround, EventHandler::Of<&PlayerController::HitGround>(this));
  ec->AddEventListener(AllEventName::Created, EventHandler::Of<&PlayerController::ChangePlayerDir>(this));
}

void PlayerController::OnDisable() {
  EventCenter* ec = EventCenter::Instance();
  ec->RemoveEventListener(AllEventName::HitGround, EventHandler::Of<&PlayerController::HitGround>(this));
  ec->RemoveEventListener(AllEventName::Created, EventHandler::Of<&PlayerController::ChangePlayerDir>(this));
}

void PlayerController::Update() { MouseStatusFun(); }

void PlayerController::MouseStatusFun() {
  const eng::Vector3 s = _tranformLocalScale;
  if (eng::Input::GetMouseButton(0) && _isGround && !UiTouch::IsPointerOverUIObject() &&
      GameController::Instance()->isCanJump) {
    if (eng::ParticleSystem* fx = _jumpParticleSystem.Get()) fx->gameObject()->SetActive(true);
    // The limit is tested before the frame time is added, so the charge may end slightly above it:
    // with a limit of 2, 1.99 s plus a 0.02 s frame gives 2.01, and then it stops growing.
    if (_timer <= _maxTImer) {
      _timer += eng::Time::deltaTime();
      // The height falls from s.y to s.y - 0.5 as the charge fills: with a limit of 2, a charge of
      // 1 gives s.y - 0.5 + 1 / 4 = s.y - 0.25. Working from the saved scale keeps the squash from
      // accumulating over frames.
      transform().SetLocalScale({s.x, s.y - 0.5f + (_maxTImer - _timer) / (2 * _maxTImer), s.z});
    }
  }
  // The release is honoured even over the UI or after the ragdoll: a charge already made is spent.
  if (eng::Input::GetMouseButtonUp(0) && _isGround) {
    if (eng::ParticleSystem* fx = _jumpParticleSystem.Get()) fx->gameObject()->SetActive(false);
    // Below the minimum neither the timer nor the squash is reset: a press of 0.15 s followed by
    // one of 0.1 s adds up to 0.25 s and jumps.
    if (_timer >= JumpModel::kMinCharge) {
      _doJump = true;
      transform().SetLocalScale(s);
    }
  }
}

void PlayerController::FixedUpdate() {
  // Jump reads _timer, so the reset has to come after it.
  if (_doJump && _isGround) {
    Jump();
    _timer = 0;
    _isGround = false;
    _doJump = false;
  }
  eng::Rigidbody* rg = _rg.Get();
  // Decided by total speed, not by _isGround: a horizontal speed above 1 m/s keeps the force
  // acting even at the top of the arc.
  if (rg && JumpModel::WantsExtraForce(rg->velocity())) rg->AddForce(JumpModel::ExtraForce(_g));
}

// Taken from the player object itself; ChangePlayerDir turns just its child, so the half-second
// turn does not bend the launch.
eng::Vector3 PlayerController::JumpDirection() const {
  return GameController::Instance()->_nextDicetion ? transform().forward() : -transform().right();
}

// Also answers for a charge below kMinCharge, although such a release would not launch.
eng::Vector3 PlayerController::LandingIfReleasedNow() const {
  const eng::Vector3 dir = JumpDirection();
  const float d = JumpModel::DistanceForCharge(JumpParams(), _timer);
  return transform().position() + eng::Vector3(dir.x, 0, dir.z) * d;
}

// The correction tween runs on the axis across the jump: x when jumping forward, z otherwise. This
// relies on the player's axes lying along the world's.
void PlayerController::Jump() {
  const bool ahead = GameController::Instance()->_nextDicetion;
  const eng::Vector3 dir = JumpDirection();
  // Keep the flight on the line of the platforms.
  if (ahead)
    eng::Tweens::MoveX(transform(), RecordGameInfo::CurrentGroundPos.x, kLateralCorrectionSeconds);
  else
    eng::Tweens::MoveZ(transform(), RecordGameInfo::CurrentGroundPos.z, kLateralCorrectionSeconds);
  // With dir (0, 0, 1), a charge of 0.5, a force of 4 and an _upForce of 2, the velocity is (0, 4,
  // 2).
  _rg->SetVelocity(JumpModel::LaunchVelocity(dir.x, dir.z, _timer, _jumpForce, PlayerModle::Instance()->_upForce));
  eng::Log::Debug("jump with a charge of {:.3f} s", _timer);
}

void PlayerController::HitGround() {
  if (eng::Animator* a = _animator.Get()) a->speed = 1;
  // A landing while the effect still plays does not restart it.
  if (eng::ParticleSystem* fx = _jumpDown.Get())
    if (!fx->isPlaying()) fx->Play();
  _isGround = true;
}

void PlayerController::ChangePlayerDir() {
  if (transform().childCount() == 0) return;
  eng::Transform* model = transform().GetChild(0);
  // Takes the player's own height because NextGroundPos still includes the drop height, which
  // would tilt the model upwards.
  const eng::Vector3 at{RecordGameInfo::NextGroundPos.x, transform().position().y, RecordGameInfo::NextGroundPos.z};
  eng::Tweens::LookAt(*model, at, kTurnSeconds);
}

JumpModel::Params PlayerController::JumpParams() const {
  JumpModel::Params p;
  p.jumpForce = _jumpForce;
  p.extraGravity = _g;
  p.maxTimer = _maxTImer;
  if (PlayerModle* m = _playerModel.Get()) p.upForce = m->_upForce;
  if (eng::Rigidbody* rg = _rg.Get()) {
    p.mass = rg->mass();
    p.drag = rg->drag();
    if (!rg->useGravity()) p.gravity = 0;
  }
  // A gravity of 0 here marks a body that ignores gravity and is kept. Otherwise the default gives
  // way to the world's value, negated because the model wants a magnitude: -9.81 becomes 9.81.
  if (p.gravity != 0) p.gravity = -eng::Physics::gravity().y;
  p.fixedDeltaTime = eng::Time::fixedDeltaTime();
  return p;
}

// Writes out on success alone; ZhongLI and LiDu pass their live field directly and depend on that.
bool PlayerController::ParseFiniteDecimal(std::string_view text, float& out) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // std::from_chars accepts neither leading blanks nor a plus sign, hence the trimming: " +2.5" is
  // read as 2.5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  float v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  // The end check refuses trailing text such as "3.5x"; isfinite is needed because from_chars also
  // parses "inf" and "nan".
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

void PlayerController::ZhongLI(std::string_view value) {
  if (!ParseFiniteDecimal(value, _g))
    eng::Log::Warning("ZhongLI: \"{}\" is not a finite decimal number; the extra gravity stays {}", value, _g);
}

void PlayerController::LiDu(std::string_view value) {
  eng::Log::Info("{}", value);
  if (!ParseFiniteDecimal(value, _jumpForce))
    eng::Log::Warning("LiDu: \"{}\" is not a finite decimal number; the jump force stays {}", value, _jumpForce);
}
