#include "game/gameplay/JumpModel.h"

#include <cmath>

namespace {
// A flight that has not come down after this long is treated as never landing (bad tuning).
constexpr float kMaxFlightSeconds = 30.0f;
}  // namespace

JumpModel::Result JumpModel::Flight(const Params& p, float charge) {
  Result r;
  const float dt = p.fixedDeltaTime > 0 ? p.fixedDeltaTime : 0.02f;
  const float mass = p.mass > 0 ? p.mass : 1.0f;
  // Along the jump direction; the model is the same for every direction.
  eng::Vector3 v = LaunchVelocity(0, 1, charge, p.jumpForce, p.upForce);
  eng::Vector3 x{0, 0, 0};
  const float damp = 1.0f / (1.0f + (p.drag > 0 ? p.drag : 0) * dt);
  float t = 0;
  while (t < kMaxFlightSeconds) {
    eng::Vector3 a{0, -p.gravity, 0};
    if (WantsExtraForce(v)) a += ExtraForce(p.extraGravity) / mass;
    eng::Vector3 prev = x;
    v += a * dt;
    v *= damp;
    x += v * dt;
    t += dt;
    if (v.y < 0 && x.y <= p.landingHeight && prev.y > p.landingHeight) {
      float f = (prev.y - p.landingHeight) / (prev.y - x.y);
      r.distance = prev.z + (x.z - prev.z) * f;
      r.flightTime = t - dt + dt * f;
      r.lands = true;
      return r;
    }
    if (v.y <= 0 && x.y <= p.landingHeight) break;  // never rose above the landing height
  }
  r.distance = x.z;
  r.flightTime = t;
  return r;
}

float JumpModel::ChargeForDistance(const Params& p, float distance) {
  float lo = kMinCharge, hi = p.maxTimer > kMinCharge ? p.maxTimer : kMinCharge;
  if (!(distance > DistanceForCharge(p, lo))) return lo;
  if (!(distance < DistanceForCharge(p, hi))) return hi;
  // The distance grows with the charge (faster and longer), so bisection converges.
  for (int i = 0; i < 40; ++i) {
    float mid = 0.5f * (lo + hi);
    if (DistanceForCharge(p, mid) < distance)
      lo = mid;
    else
      hi = mid;
  }
  return 0.5f * (lo + hi);
}
