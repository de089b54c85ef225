/*
 * Hands a component's shorthands to its owning object, its timers and routines to Scheduler, and
 * its enable changes to World. The owner pointer is filled in by GameObject::Attach, so the calls
 * that go through it need an attached component.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"

namespace eng {


Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view t) const { return owner_->CompareTag(t); }
const std::string& Component::name() const { return owner_->name(); }

bool Component::IsActiveAndEnabled() const {
  return IsAlive() && enabled_ && awoken_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  // The flag is already stored, so a component that is not yet awake or sits on an inactive object
  // just keeps the new value without notifying World.
  if (!IsAlive() || !awoken_ || !owner_->activeInHierarchy()) return;
  if (on)
    World::Get().EnableComponent(this);
  else
    World::Get().DisableComponent(this);
}

void Component::Invoke(float seconds, std::function<void()> fn) { Scheduler::Invoke(this, seconds, std::move(fn)); }
void Component::CancelInvoke() { Scheduler::CancelInvokes(this); }
int Component::StartRoutine(Routine routine) { return Scheduler::StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(int id) { Scheduler::StopRoutine(id); }
void Component::StopAllRoutines() { Scheduler::StopRoutines(this); }

}  // namespace eng
