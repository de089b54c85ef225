#pragma once
// The aim line: during the first four charges of a run a quadratic curve arcs from the character to a
// marker at the point where a release now would land (the jump model the controller launches with), so
// a player who trusts it lands where it ends. Without a player above it the marker just slides forward.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace eng {
class LineRenderer;
}
class PlayerController;

class BeiSaiEr : public eng::Component {
 public:
  eng::Handle<eng::GameObject> self;    // start of the curve (the character end)
  eng::Handle<eng::GameObject> target;  // the marker; rests at local (0, 0, 0)
  float TargetSpeed = 0;                // the marker's full speed, units per second
  std::vector<eng::Vector3> _path;      // the curve's points, rewritten on every drawing
  int32_t _pathPointCount = 0;
  eng::Handle<eng::LineRenderer> line;  // visible only while charging
  float AddForce = 0;                   // ramp 0..1 of the marker's speed
  bool canDraw = true;                  // drawing allowed until the next release
  float drawNumber = 0;                 // releases so far in this run
  eng::Handle<PlayerController> _player;  // the controller above the line, found on first use

  static eng::Vector3 GetBezierPoint(float t, const eng::Vector3& start, const eng::Vector3& center,
                                     const eng::Vector3& end) {
    const float u = 1 - t;
    return u * u * start + 2 * t * u * center + t * t * end;
  }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void OnHitGround();
  void DrawLine();
  void LineControl();

 private:
  PlayerController* Player();
};
