#pragma once
// Base of everything attached to a game object. The engine calls the lifecycle operations in the
// order written in docs/architecture.md; an exception thrown by any of them is caught at the call,
// logged with the component's type name, and the frame goes on.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
class Routine;

struct ContactPoint {
  Vector3 point;
  // Points from the other object towards the receiver: landing on top of a platform gives the
  // platform (0, -1, 0).
  Vector3 normal;
};

// What a collision callback receives. Transient: valid for the duration of the call only.
struct Collision {
  GameObject* gameObject = nullptr;  // the other object (the one carrying the other collider)
  Collider* collider = nullptr;      // the other collider
  const ContactPoint* contacts = nullptr;
  int contactCount = 0;
  Vector3 relativeVelocity{0, 0, 0};
  const ContactPoint& GetContact(int i) const { return contacts[i]; }
};

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, awake and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool HasStarted() const { return started_; }

  // Shorthands for the same operations on the owning object.
  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;
  const std::string& name() const;

  // Runs fn after `seconds` of game time unless this component is destroyed first.
  void Invoke(float seconds, std::function<void()> fn);
  void CancelInvoke();
  // Runs a timed routine owned by this component; it stops when the component is disabled or
  // destroyed. Returns an id for StopRoutine.
  int StartRoutine(Routine routine);
  void StopRoutine(int id);
  void StopAllRoutines();

  std::string TypeName() const { return TypeNameOf(typeid(*this)); }
  // Whether its type overrides OnTriggerEnter or OnTriggerExit: the physics skips the trigger touches of
  // objects where nothing would hear them.
  bool HearsTriggers() const { return hearsTriggers_; }

  // Lifecycle; all optional.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics, delivered after each step to components on the collider's object and on its body's.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  // Which of the frame's walks call it (kWalk* bits); AddComponent leaves out those it does not override.
  uint8_t walks_ = 0b111;
  bool hearsTriggers_ = true;  // AddComponent clears it for types that keep both trigger callbacks empty
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool startQueued_ = false;
};

}  // namespace eng
