#pragma once
// An ordinary platform: recognises and judges a landing on its top face, advances the level's progress,
// keeps the perfect-landing combo, squashes under a charging player and springs back, dips and rises
// after a landing, and returns itself to the pool a while after the player has left it.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/Types.h"
#include "game/gameplay/GroundModle.h"

class GroundControl : public eng::Component {
 public:
  Types::RewardType _rewardType = Types::RewardType::COIN;  // set by the generator
  std::shared_ptr<const GroundModle> _groundModle;          // shared tuning, set by the scene author
  bool _isRewarded = false;       // the landing on this platform has been judged
  bool _isPushObject = false;     // a return to the pool is pending
  bool _canCreateGround = true;   // no collision yet since the platform was prepared
  eng::Handle<eng::GameObject> Jump;  // perfect-landing effect, hidden until a perfect landing
  int32_t _jumpDownScore = 0;         // progress step of the first landing
  eng::Handle<eng::GameObject> Oll;   // oil-drum pickup
  eng::Handle<eng::GameObject> Tool;  // tool pickup
  eng::Vector3 _transformLocalScale{1, 1, 1};  // rest scale, taken when enabled
  bool _canChangeScale = false;  // the player stands on the top face
  float _maxTime = 2;            // seconds of charge that give the deepest squash
  float timer = 0;               // seconds this platform has been squashed by the current charge

  // A contact normal (as the platform sees it) counts as the top face when it is this close to straight
  // down: the physics engine's contact normals on a flat box face wander by a few 1e-4 radians.
  static constexpr float kTopFaceCos = 0.99985f;  // about 1 degree
  // A player touching the platform without a top-face landing (perched on the rim, or slid onto the top
  // after clipping it) is judged once it has been this slow for this long, so a run never hangs there.
  static constexpr float kRestSpeed = 0.1f;     // m/s
  static constexpr float kRestSeconds = 0.1f;   // game time
  static bool IsTopFace(const eng::Collision& collision);

  // The progress step for a number of won levels: 50, 25, 20, 10, 5, then 1 (negative counts as many).
  static int32_t StepForWins(int32_t wins);

  void OnEnable() override;
  void Update() override;
  void OnCollisionEnter(const eng::Collision& collision) override;
  void OnCollisionStay(const eng::Collision& collision) override;
  void OnCollisionExit(const eng::Collision& collision) override;

  void DownForce();
  void HitGround();
  void HideSelf();
  // Shows the pickup that matches _rewardType (the generator calls it after preparing the platform).
  void ShowPickup();

 private:
  void Land();
  // The player touches this platform and has not landed on it yet; whether that touch was the
  // platform's first contact, and how long the player has been at rest in it.
  bool _playerTouching = false;
  bool _touchWasFirst = false;
  float _restTime = 0;
};
