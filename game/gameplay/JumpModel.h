#pragma once
// The jump as a pure function, for the autoplay bot and for tests: how far a charge carries, and how long
// to charge for a distance. PlayerController launches with LaunchVelocity and pushes down with ExtraForce
// from this same file, and Flight steps exactly as the physics does (fixed step; the controller's extra
// force is decided on the velocity before each step; then gravity and the extra force over the step, the
// body's drag, and the position), so the prediction and the real jump do not drift apart.
#include "engine/math/Math.h"

class JumpModel {
 public:
  // A release after less charge than this does not jump; the charge is kept for the next press.
  static constexpr float kMinCharge = 0.2f;
  // The controller's extra downward force acts only while the body is faster than this (m/s).
  static constexpr float kExtraForceSpeed = 1.0f;

  struct Params {
    float jumpForce = 0;       // launch speed per second of charge (PlayerController::_jumpForce)
    float upForce = 0;         // vertical launch speed relative to the horizontal (PlayerModle::_upForce)
    float extraGravity = 0;    // the controller's extra downward force in newtons (PlayerController::_g)
    float gravity = 9.81f;     // magnitude of the world's gravity, m/s²
    float mass = 1;            // kg of the player's body
    float drag = 0;            // the body's drag: v is scaled by 1 / (1 + drag * dt) each step
    float fixedDeltaTime = 0.02f;
    float maxTimer = 2;        // longest charge (PlayerController::_maxTImer)
    float landingHeight = 0;   // height of the landing point above the take-off point
  };

  struct Result {
    float distance = 0;    // horizontal distance from take-off to landing
    float flightTime = 0;  // seconds
    bool lands = false;    // false when the body never comes back down to landingHeight
  };

  // Velocity given to the body at launch: horizontal along (dirX, dirZ), scaled by charge and force.
  static eng::Vector3 LaunchVelocity(float dirX, float dirZ, float charge, float jumpForce, float upForce) {
    return {dirX * charge * jumpForce, charge * upForce * jumpForce, dirZ * charge * jumpForce};
  }
  static bool WantsExtraForce(const eng::Vector3& velocity) { return glm::length(velocity) > kExtraForceSpeed; }
  static eng::Vector3 ExtraForce(float g) { return {0, -g, 0}; }

  // Simulates the flight of a jump with this charge (seconds, not clamped) until the body comes back down
  // to landingHeight; the landing instant is interpolated within the last step.
  static Result Flight(const Params& p, float charge);
  static float DistanceForCharge(const Params& p, float charge) { return Flight(p, charge).distance; }
  // The charge whose jump lands `distance` away, within [kMinCharge, maxTimer]; distances out of reach give
  // the nearest end of that range.
  static float ChargeForDistance(const Params& p, float distance);
  // The farthest and nearest reachable distances.
  static float MaxDistance(const Params& p) { return DistanceForCharge(p, p.maxTimer); }
  static float MinDistance(const Params& p) { return DistanceForCharge(p, kMinCharge); }
};
