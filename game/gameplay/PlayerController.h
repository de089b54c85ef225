#pragma once
// One finger becomes a jump: while the finger is held on the playing field and the player stands on a
// platform, the charge timer runs and the character squashes; a release after at least 0.2 s of charge
// launches it in the next physics step along the direction of the newest platform. In flight an extra
// downward force shortens the arc once the body moves fast. Each landing re-arms the controller.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/gameplay/JumpModel.h"

namespace eng {
class Animator;
class ParticleSystem;
class Rigidbody;
}  // namespace eng
class PlayerModle;

class PlayerController : public eng::Component {
 public:
  eng::Handle<PlayerModle> _playerModel;  // the tuning singleton, taken before the first frame
  float _timer = 0;                       // charge, seconds
  float _maxTImer = 0;                    // copy of the model's _maxTimer
  float _jumpForce = 0;                   // copy of the model's; changed at run time by LiDu
  float _g = 0;                           // copy of the model's; changed at run time by ZhongLI
  bool _isGround = true;                  // standing on a platform and allowed to charge
  bool _doJump = false;                   // a jump is requested for the next physics step
  eng::Vector3 _tranformLocalScale{1, 1, 1};  // the unsquashed shape
  eng::Handle<eng::Rigidbody> _rg;
  eng::Handle<eng::Animator> _animator;   // of the first direct child tagged "Player", if any
  eng::Handle<eng::ParticleSystem> _jumpParticleSystem;  // charge effect; set by the scene author
  eng::Handle<eng::ParticleSystem> _jumpDown;            // landing effect; set by the scene author

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

  // Charge and release, once per frame.
  void MouseStatusFun();
  void Jump();
  // On every HitGround: re-arm and play the landing effect.
  void HitGround();
  // On every Created: turn the model towards the newest platform.
  void ChangePlayerDir();

  // Run-time tuning from the tuning screen's text inputs. A value that is not a finite decimal number
  // (NaN and infinities included) is refused with a log line and the previous value stays: either would
  // poison the body's velocity.
  void ZhongLI(std::string_view value);
  void LiDu(std::string_view value);

  // The jump model with this controller's current tuning, its body and the world's gravity: what the
  // autoplay bot uses to choose a charge.
  JumpModel::Params JumpParams() const;
  // Horizontal direction of the next jump: towards the newest platform.
  eng::Vector3 JumpDirection() const;
  // Where a release now would land, at the height of the take-off (what the aim line shows).
  eng::Vector3 LandingIfReleasedNow() const;

  // Reads a finite decimal number (surrounding blanks and a leading '+' allowed); false for anything else.
  static bool ParseFiniteDecimal(std::string_view text, float& out);
};
