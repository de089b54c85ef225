#pragma once
// The jump's tuning, set by the scene author; one per run scene.
#include "game/core/SingleBaseMono.h"

class PlayerModle : public SingleBaseMono<PlayerModle> {
 public:
  float _maxTimer = 2;   // longest charge, seconds
  float _jumpForce = 0;  // launch speed per second of charge
  float _g = 0;          // extra downward force in flight, newtons
  float _upForce = 0;    // vertical launch speed relative to the horizontal one
};
