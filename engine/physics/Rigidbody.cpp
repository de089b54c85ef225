/*
 * Holds a body's settings and velocities and passes them on to its Bullet body while it has one.
 * Setters store the value first, so it holds without a Bullet body too, then push it through
 * SettingsChanged or straight into body_. OnEnable and OnDisable register with PhysicsWorld, a
 * friend class; nothing here assigns entry_, body_ or parked_ beyond their null defaults, so each
 * use checks them first.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BodyEntry.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

void Rigidbody::SetMass(float m) {
  // Written as a negated test so that NaN is refused too; m <= 0 would let it through.
  if (!(m > 0)) {
    Log::Warning("Rigidbody on \"{}\": mass {} refused, keeping {}", gameObject() ? gameObject()->name() : "", m, mass_);
    return;
  }
  mass_ = m;
  SettingsChanged();
}

Vector3 Rigidbody::velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vector3& v) {
  velocity_ = v;
  // For a kinematic body the value is only stored, since its motion comes from the transform.
  if (body_ && !isKinematic_) {
    body_->setLinearVelocity(ToBt(v));
    body_->activate();
  }
}

Vector3 Rigidbody::angularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  angularVelocity_ = w;
  if (body_ && !isKinematic_) {
    body_->setAngularVelocity(ToBt(w));
    body_->activate();
  }
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool on) {
  if (on == isKinematic_) return;
  isKinematic_ = on;
  if (entry_) {
    // Start from where the transform is now (the animated pose); rebuilt before the next step.
    PhysicsWorld::Get().BodyTypeChanged(this);
  }
}

void Rigidbody::SetDrag(float d) {
  drag_ = d < 0 ? 0 : d;
  SettingsChanged();
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = d < 0 ? 0 : d;
  SettingsChanged();
}

void Rigidbody::SetConstraints(unsigned c) {
  constraints_ = c & FreezeAll;
  SettingsChanged();
}

// Touches the rotation bits alone, so frozen positions stay frozen.
void Rigidbody::SetFreezeRotation(bool on) { SetConstraints(on ? (constraints_ | FreezeRotation) : (constraints_ & ~FreezeRotation)); }

void Rigidbody::SettingsChanged() {
  if (entry_) PhysicsWorld::Get().ApplySettings(this);
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
  if (isKinematic_) return;
  if (!body_) {
    // Without a Bullet body only the instant modes can be kept: an impulse of 10 on 2 kg adds 5
    // m/s. Force and Acceleration need a step to act over and are dropped.
    if (mode == ForceMode::Impulse) velocity_ += f / mass_;
    if (mode == ForceMode::VelocityChange) velocity_ += f;
    return;
  }
  switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(ToBt(f)); break;
    // Bullet divides the force by the mass, so multiplying by it here gives the same acceleration
    // at any mass.
    case ForceMode::Acceleration: body_->applyCentralForce(ToBt(f * mass_)); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange:
      // Setting a velocity bypasses Bullet's linear factor, so it is applied by hand; an axis
      // whose factor is 0 gains nothing.
      body_->setLinearVelocity(body_->getLinearVelocity() + ToBt(f) * body_->getLinearFactor());
      break;
  }
  // Bullet does not wake a sleeping body when a force is applied, so without this the push would
  // have no effect.
  body_->activate();
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
  if (isKinematic_ || !body_) return;
  switch (mode) {
    case ForceMode::Force: body_->applyTorque(ToBt(t)); break;
    // Inverting the inverse inertia tensor gives the world inertia, which turns an angular
    // acceleration into a torque.
    case ForceMode::Acceleration: body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * ToBt(t)); break;
    case ForceMode::Impulse: body_->applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::VelocityChange:
      body_->setAngularVelocity(body_->getAngularVelocity() + ToBt(t) * body_->getAngularFactor());
      break;
  }
  body_->activate();
}

void Rigidbody::MovePosition(const Vector3& p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(const Quaternion& q) { transform().SetRotation(q); }

void Rigidbody::Sleep() {
  if (!body_ || isKinematic_) return;
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  // The true forces the wake-up on kinematic bodies as well, which a plain activate() skips.
  if (body_) body_->activate(true);
}

bool Rigidbody::IsSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

Vector3 Rigidbody::worldCenterOfMass() const {
  if (body_ && entry_ && entry_->inWorld) return FromBt(body_->getCenterOfMassPosition());
  return transform().position();
}

Rigidbody::~Rigidbody() {
  // A parked entry outlives OnDisable, so the world has to let go of it before this component is
  // gone.
  if (parked_) PhysicsWorld::Get().DropParked(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().RemoveBody(this); }

}  // namespace eng
