#pragma once
// The platform generator and the run's two switches. On every first landing on a platform it places the
// next one, ahead (2/3) or to the left (1/3), dropping it in from above; at progress exactly 100 it places
// the win platform instead, and past 100 nothing.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/SingleBaseMono.h"

class GameManager;

class GameController : public SingleBaseMono<GameController> {
 public:
  // Direction of the newest platform from the one before: true = the generator's forward axis, false =
  // its left (minus its right axis). The jump is aimed along it.
  bool _nextDicetion = true;
  eng::Handle<GameManager> m_gameManager;      // set by the scene author
  eng::Handle<eng::GameObject> _startGround;   // set by the scene author
  // The most recently created ordinary platform; the next one is placed relative to it.
  eng::Handle<eng::GameObject> _currentGroundPos;
  float Hight = 0;  // drop height of a new platform above its place; set by the scene author
  bool isGameOver = false;  // a result panel is up
  bool isCanJump = true;    // false once the ragdoll has started

  // Copies of the platforms a run can have alive at once, made when the scene loads: the one stood on,
  // the next one, and those left within the last few seconds (a platform parks itself _hideSelfTime,
  // 3 s, after the player has left it, and a jump takes more than a second).
  static constexpr int kPlatformsAlive = 6;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // The HitGround handler.
  void ChangeDir();
  void CreateGround();
  void GreateWinGround();

 private:
  // Drops a platform at the current platform plus `distance` along the chosen direction.
  void PlaceDroppingIn(eng::GameObject* ground, float distance);
};
