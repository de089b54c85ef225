#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <bullet/BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <bullet/BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <bullet/BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <bullet/BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BodyEntry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

// Broadphase groups. Static colliders never pair with each other; everything else may.
constexpr int kGroupStatic = 1;
constexpr int kGroupKinematic = 2;
constexpr int kGroupDynamic = 4;
constexpr int kGroupAll = kGroupStatic | kGroupKinematic | kGroupDynamic;

// Bullet keeps manifold points up to its breaking threshold (2 cm); only points closer than this
// count as touching, so a body resting on a platform never flickers out of contact.
constexpr float kTouchDistance = 0.01f;

bool IdLess(ObjectId x, ObjectId y) {
  return x.index != y.index ? x.index < y.index : x.generation < y.generation;
}

// A touching pair of colliders; a < b by id, and trigger pairs are distinct from solid ones, so
// switching isTrigger ends one kind of touch and starts the other.
struct PairKey {
  ObjectId a, b;
  bool trigger = false;
  bool operator==(const PairKey&) const = default;
};
bool operator<(const PairKey& x, const PairKey& y) {
  if (!(x.a == y.a)) return IdLess(x.a, y.a);
  if (!(x.b == y.b)) return IdLess(x.b, y.b);
  return x.trigger < y.trigger;
}

struct Pair {
  PairKey key;
  Collider* a = nullptr;
  Collider* b = nullptr;
};

struct ContactRecord {
  PairKey key;
  uint32_t seq = 0;
  Collider* a = nullptr;
  Collider* b = nullptr;
  Vector3 point{0, 0, 0};
  Vector3 normalOnA{0, 0, 0};  // from b towards a
};

enum class EventKind { Enter, Stay, Exit };
struct Event {
  EventKind kind;
  PairKey key;
  Collider* a;
  Collider* b;
  uint32_t begin, end;  // contact records of the pair
};

Collider* ChildCollider(const btCollisionObject* obj, int index) {
  auto* e = static_cast<BodyEntry*>(obj->getUserPointer());
  if (!e) return nullptr;
  const int n = int(e->children.size());
  if (n == 1) index = 0;  // a single shape reports no child index on some paths
  if (index < 0 || index >= n) return nullptr;
  return e->children[size_t(index)].collider;
}

bool ChildIsTrigger(const btCollisionObject* obj, int index) {
  Collider* c = ChildCollider(obj, index);
  return c && c->isTrigger();
}

// Lets trigger colliders that share a compound with solid ones report without pushing: their
// manifolds get a processing threshold no contact can pass, so the solver ignores them.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void performDiscreteCollisionDetection() override {
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    btDispatcher* d = getDispatcher();
    for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
      btPersistentManifold* m = d->getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      const btManifoldPoint& p = m->getContactPoint(0);
      bool trig = ChildIsTrigger(m->getBody0(), p.m_index0) || ChildIsTrigger(m->getBody1(), p.m_index1);
      m->setContactProcessingThreshold(trig ? -BT_LARGE_FLOAT : BT_LARGE_FLOAT);
    }
  }
};

// A body made of one collider (a compound makes and drops its children's manifolds in its narrow phase, so
// it always has one).
bool SingleShape(const BodyEntry* e) {
  return e && e->owner && e->children.size() == 1 && e->children[0].collider &&
         !e->object->getCollisionShape()->isCompound();
}

bool HearsTriggers(const BodyEntry& e) {
  for (const auto& c : e.owner->components())
    if (c->IsAlive() && c->HearsTriggers()) return true;
  return false;
}

// Whether the contact points of a pair are read by anyone: a touch between two bodies that cannot move
// reports nothing unless it is a trigger's, and a trigger's touch pushes nothing and is heard only by the
// components of its two objects that take trigger calls (a character's animated bones, triggers all, touch
// each other and the player's capsule every step, and nothing listens).
bool ContactsRead(const BodyEntry& a, const BodyEntry& b) {
  const bool trigger = a.children[0].collider->isTrigger() || b.children[0].collider->isTrigger();
  if (!trigger) return a.IsDynamic() || b.IsDynamic();
  return HearsTriggers(a) || HearsTriggers(b);
}
bool Unread(const BodyEntry* a, const BodyEntry* b) { return SingleShape(a) && SingleShape(b) && !ContactsRead(*a, *b); }
bool Unread(const btCollisionObject* a, const btCollisionObject* b) {
  return Unread(static_cast<const BodyEntry*>(a->getUserPointer()), static_cast<const BodyEntry*>(b->getUserPointer()));
}

// Skips the narrow phase of a pair whose contact points nobody reads, once Bullet has made the pair's
// algorithm and manifold: the manifolds and their order, on which the solver's order depends, stay exactly
// as they would be, and only unread points go unrefreshed.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  if (pair.m_algorithm && Unread(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                                 static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
    return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// The dispatcher's list of manifolds has room for a busy scene from the start, so a new touch during
// play never grows it (the manifolds themselves come from the configuration's pool). The busiest scenes
// use under 50 at once; every pooled manifold (880 bytes) is resident from the start, so the pools
// are a few times that, not thousands (past them Bullet takes from the heap, still correct).
class Dispatcher : public btCollisionDispatcher {
 public:
  static constexpr int kManifolds = 256;
  explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    m_manifoldsPtr.reserve(kManifolds);
  }
};

btTransform MakeTransform(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// Where parked bodies wait: far from anything, though they pair with nothing anyway.
const btTransform kParkedPose(btQuaternion::getIdentity(), btVector3(0, -1.0e5f, 0));

// Per-step factor 1 / (1 + drag * dt) expressed as Bullet's damping, which scales by (1 - d)^dt.
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  double keep = 1.0 / (1.0 + double(drag) * dt);
  double d = 1.0 - std::pow(keep, 1.0 / dt);
  return float(std::clamp(d, 0.0, 1.0));
}

float MinComponent(const Vector3& v) { return std::min(v.x, std::min(v.y, v.z)); }

// Resizes a shape in place so that contacts and cached pairs survive the change (a platform that
// squashes under the player keeps touching it).
void ResizeShape(btCollisionShape* s, const ShapeDesc& d) {
  switch (d.kind) {
    case ShapeDesc::Kind::Box: {
      auto* box = static_cast<btBoxShape*>(s);
      Vector3 h = glm::max(d.halfExtents, Vector3(1e-4f));
      float m = std::min(0.04f, 0.2f * MinComponent(h));
      box->setMargin(m);
      box->setImplicitShapeDimensions(ToBt(h) - btVector3(m, m, m));
      break;
    }
    case ShapeDesc::Kind::Sphere:
      static_cast<btSphereShape*>(s)->setUnscaledRadius(std::max(d.radius, 1e-4f));
      break;
    case ShapeDesc::Kind::Capsule: {
      // The capsule is built with radius 1 and half height 1, so its scaling is its size.
      btVector3 sc(std::max(d.radius, 1e-4f), std::max(d.radius, 1e-4f), std::max(d.radius, 1e-4f));
      sc[d.axis] = std::max(d.halfHeight, 1e-4f);
      s->setLocalScaling(sc);
      break;
    }
  }
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d) {
  std::unique_ptr<btCollisionShape> s;
  switch (d.kind) {
    case ShapeDesc::Kind::Box: s = std::make_unique<btBoxShape>(btVector3(1, 1, 1)); break;
    case ShapeDesc::Kind::Sphere: s = std::make_unique<btSphereShape>(1.0f); break;
    case ShapeDesc::Kind::Capsule:
      if (d.axis == 0)
        s = std::make_unique<btCapsuleShapeX>(1.0f, 2.0f);
      else if (d.axis == 2)
        s = std::make_unique<btCapsuleShapeZ>(1.0f, 2.0f);
      else
        s = std::make_unique<btCapsuleShape>(1.0f, 2.0f);
      break;
  }
  ResizeShape(s.get(), d);
  return s;
}

bool SameGeometryKind(const ShapeDesc& x, const ShapeDesc& y) {
  return x.kind == y.kind && (x.kind != ShapeDesc::Kind::Capsule || x.axis == y.axis);
}

int Depth(const GameObject* go) {
  int d = 0;
  for (const Transform* t = go->transform().parent(); t; t = t->parent()) ++d;
  return d;
}

bool Registered(const Collider* c) { return c && c->IsAlive() && c->IsActiveAndEnabled(); }

}  // namespace

struct PhysicsWorld::Impl {
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<DynamicsWorld> world;
  btSphereShape placeholder{0.01f};  // shape of a body with no colliders; it pairs with nothing

  std::vector<Collider*> colliders;  // registered, in registration order
  std::vector<Rigidbody*> bodies;
  std::vector<Joint*> joints;
  std::vector<std::unique_ptr<BodyEntry>> entries;  // in creation order
  std::vector<BodyEntry*> writeOrder;                // bodies, parents before children
  bool structureDirty = false;
  bool orderDirty = false;

  std::vector<ContactRecord> records;
  std::vector<Pair> pairs, nextPairs;
  std::vector<Event> events;
  std::vector<ContactPoint> scratch;
  std::vector<btCollisionObject*> resized;  // objects whose shapes changed size before this step
  // Touches ended by removed colliders, waiting for their exit calls. An exit call that removes another
  // collider appends that one's touches after the running ones and takes them off again, so removing
  // colliders never makes a new list.
  std::vector<Pair> ended;

  btBoxShape queryBox{btVector3(1, 1, 1)};
  btCollisionObject queryObject;

  Impl() {
    records.reserve(1024);
    pairs.reserve(512);
    nextPairs.reserve(512);
    events.reserve(512);
    scratch.reserve(64);
    resized.reserve(64);
    ended.reserve(64);
    queryObject.setCollisionShape(&queryBox);
  }
};

PhysicsWorld& PhysicsWorld::Get() {
  // Never destroyed: components may leave the world during static destruction.
  static PhysicsWorld* w = new PhysicsWorld();
  return *w;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// ---- the Bullet world's lifetime ----

namespace {

void CreateWorld(PhysicsWorld::Impl& m, const Vector3& gravity) {
  // Pools of manifolds and pair algorithms sized for a scene, made once here, not while playing.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = Dispatcher::kManifolds;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 2 * Dispatcher::kManifolds;
  m.config = std::make_unique<btDefaultCollisionConfiguration>(info);
  m.dispatcher = std::make_unique<Dispatcher>(m.config.get());
  m.dispatcher->setNearCallback(NearCallback);
  m.broadphase = std::make_unique<btDbvtBroadphase>();
  m.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  m.world = std::make_unique<DynamicsWorld>(m.dispatcher.get(), m.broadphase.get(), m.solver.get(), m.config.get());
  m.world->setGravity(ToBt(gravity));
}

}  // namespace

void PhysicsWorld::DestroyJointsOf(Impl& m, btRigidBody* body) {
  for (Joint* j : m.joints) {
    btTypedConstraint* c = j->constraint_;
    if (!c || (&c->getRigidBodyA() != body && &c->getRigidBodyB() != body)) continue;
    m.world->removeConstraint(c);
    delete c;
    j->constraint_ = nullptr;
  }
}

void PhysicsWorld::RemoveFromWorld(Impl& m, BodyEntry& e) {
  if (!e.inWorld) return;
  if (btRigidBody* b = e.body()) {
    DestroyJointsOf(m, b);
    m.world->removeRigidBody(b);
  } else {
    m.world->removeCollisionObject(e.object.get());
  }
  e.inWorld = false;
}

// Drops everything once nothing is registered, so the next scene starts from a fresh world.
void PhysicsWorld::MaybeShutdown(Impl& m) {
  if (!m.world || !m.colliders.empty() || !m.bodies.empty() || !m.joints.empty()) return;
  for (auto& e : m.entries) {
    if (e->parked && e->rigidbody) e->rigidbody->parked_ = nullptr;  // enabled again, it starts afresh
    RemoveFromWorld(m, *e);
  }
  m.entries.clear();
  m.writeOrder.clear();
  m.pairs.clear();
  m.world.reset();
  m.solver.reset();
  m.broadphase.reset();
  m.dispatcher.reset();
  m.config.reset();
  m.structureDirty = false;
}

// ---- registration ----

void PhysicsWorld::AddCollider(Collider* c) {
  Impl& m = *impl_;
  if (!m.world) CreateWorld(m, gravity_);
  if (std::find(m.colliders.begin(), m.colliders.end(), c) == m.colliders.end()) m.colliders.push_back(c);
  m.structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  Impl& m = *impl_;
  auto it = std::find(m.colliders.begin(), m.colliders.end(), c);
  if (it != m.colliders.end()) m.colliders.erase(it);
  if (BodyEntry* e = c->entry_) {
    for (auto& ch : e->children)
      if (ch.collider == c) ch.collider = nullptr, ch.left = c;
    e->dirty = true;
    if (!e->rigidbody) e->dead = true;
  }
  c->entry_ = nullptr;
  c->childIndex_ = -1;
  m.structureDirty = true;

  // Whatever it touched hears that the touch ended, now, while the collider still exists.
  const size_t base = m.ended.size();
  for (size_t i = 0; i < m.pairs.size();) {
    if (m.pairs[i].a == c || m.pairs[i].b == c) {
      m.ended.push_back(m.pairs[i]);
      m.pairs.erase(m.pairs.begin() + long(i));
    } else {
      ++i;
    }
  }
  MaybeShutdown(m);
  const size_t end = m.ended.size();
  for (size_t i = base; i < end; ++i) {
    const Pair p = m.ended[i];  // a copy: a nested removal may grow the list
    Collider* other = p.a == c ? p.b : p.a;
    if (!Registered(other)) continue;
    const GameObject* targets[2] = {other->gameObject(), nullptr};
    if (Rigidbody* rb = other->attachedRigidbody(); rb && rb->gameObject() != other->gameObject())
      targets[1] = rb->gameObject();
    Collision col;
    col.gameObject = c->gameObject();
    col.collider = c;
    for (const GameObject* go : targets) {
      if (!go) continue;
      const auto& comps = go->components();
      for (size_t k = 0; k < comps.size(); ++k) {
        Component* comp = comps[k].get();
        if (!comp->IsAlive() || !comp->IsActiveAndEnabled()) continue;
        if (p.key.trigger)
          World::Guard(comp, "OnTriggerExit", [&] { comp->OnTriggerExit(c); });
        else
          World::Guard(comp, "OnCollisionExit", [&] { comp->OnCollisionExit(col); });
      }
    }
  }
  m.ended.erase(m.ended.begin() + long(base), m.ended.end());
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  if (c->entry_) c->entry_->dirty = true;
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  Impl& m = *impl_;
  if (!m.world) CreateWorld(m, gravity_);
  if (rb->entry_) return;
  if (BodyEntry* e = rb->parked_) {
    // Back from the park: the body is still in the Bullet world and is rebuilt in place.
    rb->parked_ = nullptr;
    e->parked = false;
    e->unparking = true;
    e->everAdded = false;  // takes the component's velocity, as a new body does
    e->dirty = true;
    rb->entry_ = e;
    rb->body_ = e->body();
    m.bodies.push_back(rb);
    m.structureDirty = true;
    m.orderDirty = true;
    return;
  }
  auto e = std::make_unique<BodyEntry>();
  e->rigidbody = rb;
  e->owner = rb->gameObject();
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, &m.placeholder, btVector3(1, 1, 1));
  e->object = std::make_unique<btRigidBody>(info);
  e->object->setUserPointer(e.get());
  rb->entry_ = e.get();
  rb->body_ = e->body();
  m.bodies.push_back(rb);
  m.entries.push_back(std::move(e));
  m.structureDirty = true;
  m.orderDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  Impl& m = *impl_;
  if (BodyEntry* e = rb->entry_) {
    // Keep what the body was doing, in case it comes back.
    if (btRigidBody* b = e->body(); b && e->inWorld) {
      rb->velocity_ = FromBt(b->getLinearVelocity());
      rb->angularVelocity_ = FromBt(b->getAngularVelocity());
    }
    if (rb->IsAlive() && m.world) {
      // Only disabled: the body is kept, out of play. One that never reached the Bullet world is built
      // first (a pooled copy parked as it is made), so that its return costs nothing either.
      if (!e->inWorld) Sync();
      if (e->inWorld) {
        Park(m, *e);
        rb->parked_ = e;
      }
    }
    if (!rb->parked_) {
      RemoveFromWorld(m, *e);  // at once: joints must not outlive the body
      e->dead = true;
      e->rigidbody = nullptr;
    }
    for (auto& ch : e->children)
      if (ch.collider) {
        // Colliders still enabled become static ones; a parked body's slot waits for its collider.
        if (rb->parked_) ch.left = ch.collider;
        ch.collider->entry_ = nullptr, ch.collider->childIndex_ = -1;
        ch.collider = nullptr;
      }
    if (!rb->parked_) e->children.clear();
  }
  auto it = std::find(m.bodies.begin(), m.bodies.end(), rb);
  if (it != m.bodies.end()) m.bodies.erase(it);
  rb->entry_ = nullptr;
  rb->body_ = nullptr;
  m.structureDirty = true;
  m.orderDirty = true;
  MaybeShutdown(m);
}

void PhysicsWorld::DropParked(Rigidbody* rb) {
  BodyEntry* e = rb->parked_;
  rb->parked_ = nullptr;
  if (!e) return;
  e->parked = false;
  e->rigidbody = nullptr;
  e->dead = true;  // leaves the Bullet world before the next step
  impl_->orderDirty = true;
}

// Takes a body out of play without leaving the Bullet world: no pairs, no queries, no simulation.
void PhysicsWorld::Park(Impl& m, BodyEntry& e) {
  btRigidBody* b = e.body();
  DestroyJointsOf(m, b);
  if (btBroadphaseProxy* proxy = b->getBroadphaseHandle()) {
    m.broadphase->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, m.dispatcher.get());
    proxy->m_collisionFilterGroup = 0;
    proxy->m_collisionFilterMask = 0;
  }
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->clearForces();
  b->setWorldTransform(kParkedPose);
  b->setInterpolationWorldTransform(kParkedPose);
  b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  b->forceActivationState(DISABLE_SIMULATION);
  m.world->updateSingleAabb(b);
  e.parked = true;
  e.unparking = false;
}

void PhysicsWorld::BodyTypeChanged(Rigidbody* rb) {
  if (BodyEntry* e = rb->entry_) e->dirty = true;
}

void PhysicsWorld::AddJoint(Joint* j) {
  Impl& m = *impl_;
  if (!m.world) CreateWorld(m, gravity_);
  if (std::find(m.joints.begin(), m.joints.end(), j) == m.joints.end()) m.joints.push_back(j);
  j->registered_ = true;
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  Impl& m = *impl_;
  JointChanged(j);
  auto it = std::find(m.joints.begin(), m.joints.end(), j);
  if (it != m.joints.end()) m.joints.erase(it);
  j->registered_ = false;
  MaybeShutdown(m);
}

void PhysicsWorld::JointChanged(Joint* j) {
  Impl& m = *impl_;
  if (j->constraint_ && m.world) {
    m.world->removeConstraint(j->constraint_);
    delete j->constraint_;
  }
  j->constraint_ = nullptr;
}

// ---- body settings ----

namespace {

void ApplyBodySettings(BodyEntry& e, const Vector3& gravity) {
  Rigidbody* rb = e.rigidbody;
  btRigidBody* b = e.body();
  if (!rb || !b) return;
  const bool kinematic = rb->isKinematic();
  e.kinematic = kinematic;
  int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) {
    b->setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    btVector3 inertia(1, 1, 1);
    if (!e.children.empty())
      b->getCollisionShape()->calculateLocalInertia(rb->mass(), inertia);
    else
      inertia = btVector3(1, 1, 1) * (0.4f * rb->mass() * 0.25f * 0.25f);
    b->setMassProps(rb->mass(), inertia);
  }
  b->setCollisionFlags(flags);  // after setMassProps, which sets the static flag for zero mass
  b->updateInertiaTensor();
  const float dt = Time::fixedDeltaTime();
  b->setDamping(DampingFor(rb->drag(), dt), DampingFor(rb->angularDrag(), dt));
  const unsigned c = rb->constraints();
  b->setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
  b->setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
  if (rb->useGravity() && !kinematic) {
    b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(ToBt(gravity));
  } else {
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(btVector3(0, 0, 0));
  }
}

void AddToWorld(PhysicsWorld::Impl& m, BodyEntry& e) {
  const bool hasShapes = !e.children.empty();
  if (btRigidBody* b = e.body()) {
    int group = e.kinematic ? kGroupKinematic : kGroupDynamic;
    int mask = kGroupAll;
    if (!hasShapes) group = mask = 0;
    m.world->addRigidBody(b, group, mask);
    if (e.kinematic) {
      b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      b->forceActivationState(ACTIVE_TAG);
      b->activate(true);
    }
  } else {
    m.world->addCollisionObject(e.object.get(), kGroupStatic, kGroupKinematic | kGroupDynamic);
  }
  e.inWorld = true;
}

// A parked body that stayed in the Bullet world takes part again: the groups AddToWorld would give it,
// awake, and its box where it now is (which finds its pairs this step).
void Rejoin(PhysicsWorld::Impl& m, BodyEntry& e) {
  btRigidBody* b = e.body();
  const bool hasShapes = !e.children.empty();
  if (btBroadphaseProxy* proxy = b->getBroadphaseHandle()) {
    proxy->m_collisionFilterGroup = hasShapes ? (e.kinematic ? kGroupKinematic : kGroupDynamic) : 0;
    proxy->m_collisionFilterMask = hasShapes ? kGroupAll : 0;
  }
  b->forceActivationState(e.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  if (!e.kinematic) b->activate(true);
  m.world->updateSingleAabb(b);
}

// Pose of collider c's shape in the body frame of e, and its size.
void ChildPose(const BodyEntry& e, Collider* c, ShapeDesc& desc, Vector3& pos, Quaternion& rot) {
  Transform& t = c->transform();
  desc = c->Describe(t.lossyScale());
  GameObject* go = c->gameObject();
  if (go == e.owner) {
    pos = desc.center;
    rot = IdentityRotation();
    return;
  }
  Transform& bt = e.owner->transform();
  Quaternion inv = glm::inverse(bt.rotation());
  Quaternion r = t.rotation();
  pos = inv * (t.position() + r * desc.center - bt.position());
  rot = glm::normalize(inv * r);
}

btTransform BodyFrame(const BodyEntry& e) {
  Transform& t = e.owner->transform();
  Vector3 p = t.position();
  Quaternion q = t.rotation();
  return MakeTransform(p + q * e.com, q);
}

}  // namespace

void PhysicsWorld::Rebuild(Impl& m, BodyEntry& e, const Vector3& gravity) {
  // A body back from the park stays in the Bullet world (it pairs with nothing until it is placed below).
  const bool inPlace = e.unparking && e.inWorld;
  e.unparking = false;
  if (!inPlace) RemoveFromWorld(m, e);
  // The old compound goes before the shapes it points at.
  e.object->setCollisionShape(&m.placeholder);
  e.compound.reset();
  // Drop the slots of colliders that left, in place.
  size_t n = 0;
  for (size_t i = 0; i < e.children.size(); ++i)
    if (e.children[i].collider) {
      if (n != i) e.children[n] = std::move(e.children[i]);
      ++n;
    }
  e.children.erase(e.children.begin() + long(n), e.children.end());
  auto& kept = e.children;

  float volume = 0;
  Vector3 weighted(0);
  for (auto& ch : kept) {
    const ShapeDesc before = ch.desc;
    ChildPose(e, ch.collider, ch.desc, ch.localPos, ch.localRot);
    ch.left = nullptr;
    // Out of every pair now, so a shape of the same kind is resized rather than made again.
    if (ch.shape && SameGeometryKind(before, ch.desc))
      ResizeShape(ch.shape.get(), ch.desc);
    else
      ch.shape = MakeShape(ch.desc);
    float v = ch.desc.Volume();
    volume += v;
    weighted += ch.localPos * v;
  }
  // One collider on the body's own object needs no compound: the body frame sits at its centre.
  // Besides being cheaper, a plain shape keeps its contacts through millimetre gaps (a compound
  // drops a child's manifold as soon as the children's boxes stop overlapping).
  const bool direct = kept.size() == 1 && kept[0].collider->gameObject() == e.owner;
  if (direct)
    e.com = kept[0].localPos;
  else
    e.com = (e.rigidbody && volume > 0) ? weighted / volume : Vector3(0);
  std::unique_ptr<btCompoundShape> compound;
  if (!direct && !kept.empty()) compound = std::make_unique<btCompoundShape>(true, int(kept.size()));
  bool anySolid = false;
  float friction = 0.6f, bounciness = 0.0f;
  for (size_t i = 0; i < kept.size(); ++i) {
    BodyChild& ch = kept[i];
    if (compound) compound->addChildShape(MakeTransform(ch.localPos - e.com, ch.localRot), ch.shape.get());
    ch.collider->entry_ = &e;
    ch.collider->childIndex_ = int(i);
    if (!ch.collider->isTrigger()) {
      if (!anySolid || ch.collider->friction > friction) friction = ch.collider->friction;
      if (!anySolid || ch.collider->bounciness > bounciness) bounciness = ch.collider->bounciness;
      anySolid = true;
    }
  }
  e.object->setFriction(friction);
  e.object->setRestitution(bounciness);
  btCollisionShape* shape = kept.empty() ? static_cast<btCollisionShape*>(&m.placeholder)
                                         : compound ? static_cast<btCollisionShape*>(compound.get()) : kept[0].shape.get();
  e.object->setCollisionShape(shape);
  e.compound = std::move(compound);

  int flags = e.object->getCollisionFlags();
  if (anySolid)
    flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  else
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (!e.rigidbody) flags |= btCollisionObject::CF_STATIC_OBJECT;
  e.object->setCollisionFlags(flags);

  const bool wasKinematic = e.kinematic;
  if (e.rigidbody) ApplyBodySettings(e, gravity);

  btTransform frame = BodyFrame(e);
  e.object->setWorldTransform(frame);
  e.object->setInterpolationWorldTransform(frame);
  if (btRigidBody* b = e.body()) {
    if (!e.everAdded && !e.kinematic) {
      b->setLinearVelocity(ToBt(e.rigidbody->velocity_));
      b->setAngularVelocity(ToBt(e.rigidbody->angularVelocity_));
    } else if (e.kinematic || wasKinematic) {
      // Kinematic bodies carry no velocity of their own; one switched to dynamic starts at rest.
      b->setLinearVelocity(btVector3(0, 0, 0));
      b->setAngularVelocity(btVector3(0, 0, 0));
    }
    b->setInterpolationLinearVelocity(b->getLinearVelocity());
    b->setInterpolationAngularVelocity(b->getAngularVelocity());
  }
  e.lastPos = e.owner->transform().position();
  e.lastRot = e.owner->transform().rotation();
  e.dirty = false;
  e.jointsDirty = false;
  e.everAdded = true;
  if (inPlace)
    Rejoin(m, e);
  else
    AddToWorld(m, e);
}

void PhysicsWorld::ApplySettings(Rigidbody* rb) {
  BodyEntry* e = rb->entry_;
  if (!e) return;
  if (e->kinematic != rb->isKinematic()) {
    e->dirty = true;
    return;
  }
  if (e->inWorld) ApplyBodySettings(*e, gravity_);
}

void PhysicsWorld::SetGravity(const Vector3& g) {
  gravity_ = g;
  Impl& m = *impl_;
  if (!m.world) return;
  m.world->setGravity(ToBt(g));
  for (auto& e : m.entries)
    if (e->rigidbody && e->inWorld && !e->parked) ApplyBodySettings(*e, g), e->body()->activate();
}

int PhysicsWorld::BodyCount() const {
  int n = 0;
  for (auto& e : impl_->entries)
    if (e->inWorld && !e->parked) ++n;
  return n;
}

// ---- before the step ----

BodyEntry* PhysicsWorld::EntryOf(const Collider* c, int& childIndex) {
  childIndex = c->childIndex_;
  return c->entry_;
}

BodyEntry* PhysicsWorld::OwnerFor(const Collider* c) {
  for (Transform* t = &c->transform(); t; t = t->parent()) {
    for (auto& comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->IsAlive() && rb->entry_)
        return rb->entry_;
  }
  return nullptr;
}

void PhysicsWorld::Sync() {
  Impl& m = *impl_;
  if (!m.world) return;

  if (m.structureDirty) {
    m.structureDirty = false;
    for (Collider* c : m.colliders) {
      BodyEntry* target = OwnerFor(c);
      BodyEntry* current = c->entry_;
      if (!target && current && !current->rigidbody && !current->dead) continue;  // stays static
      if (target && target == current) continue;
      if (current) {
        for (auto& ch : current->children)
          if (ch.collider == c) ch.collider = nullptr;
        current->dirty = true;
        if (!current->rigidbody) current->dead = true;
      }
      if (!target) {
        auto e = std::make_unique<BodyEntry>();
        e->owner = c->gameObject();
        e->object = std::make_unique<btCollisionObject>();
        e->object->setUserPointer(e.get());
        target = e.get();
        m.entries.push_back(std::move(e));
      }
      // A collider coming back with its body takes its old slot, and with it its shape.
      BodyChild* slot = nullptr;
      for (auto& ch : target->children)
        if (!ch.collider && ch.left == c) slot = &ch;
      if (slot) {
        slot->collider = c;
      } else {
        BodyChild ch;
        ch.collider = c;
        target->children.push_back(std::move(ch));
      }
      target->dirty = true;
      c->entry_ = target;
    }
    // Joints are rebuilt with any body whose centre of mass may have moved.
    for (auto& e : m.entries)
      if (e->dirty && e->rigidbody && !e->parked) e->jointsDirty = true;
  }

  // Remove entries that died.
  for (auto& e : m.entries)
    if (e->dead) RemoveFromWorld(m, *e);
  const size_t before = m.entries.size();
  m.entries.erase(std::remove_if(m.entries.begin(), m.entries.end(), [](const auto& e) { return e->dead; }),
                  m.entries.end());
  if (m.entries.size() != before) m.orderDirty = true;

  bool staticMoved = false;
  for (auto& ep : m.entries) {
    BodyEntry& e = *ep;
    if (e.parked) continue;
    if (e.dirty) {
      if (e.rigidbody) DestroyJointsOf(m, e.body());
      Rebuild(m, e, gravity_);
      staticMoved |= !e.rigidbody;
      continue;
    }
    // Geometry: sizes, centres and scales may change every frame.
    bool shapesChanged = false;
    bool forcePlace = false;
    for (size_t i = 0; i < e.children.size(); ++i) {
      BodyChild& ch = e.children[i];
      if (!ch.collider) continue;
      ShapeDesc desc;
      Vector3 pos;
      Quaternion rot;
      ChildPose(e, ch.collider, desc, pos, rot);
      if (desc == ch.desc && pos == ch.localPos && rot == ch.localRot) continue;
      if (!SameGeometryKind(desc, ch.desc)) {
        e.dirty = true;
        break;
      }
      const bool moved = !(pos == ch.localPos && rot == ch.localRot);
      if (!(desc == ch.desc)) ResizeShape(ch.shape.get(), desc);
      ch.desc = desc;
      ch.localPos = pos;
      ch.localRot = rot;
      if (e.compound) {
        e.compound->updateChildTransform(int(i), MakeTransform(pos - e.com, rot), false);
      } else if (moved) {
        e.com = pos;  // a lone collider's centre is the body's frame
        forcePlace = true;
      }
      shapesChanged = true;
    }
    if (e.dirty) {
      if (e.rigidbody) DestroyJointsOf(m, e.body());
      Rebuild(m, e, gravity_);
      continue;
    }
    if (shapesChanged) {
      if (e.compound) e.compound->recalculateLocalAabb();
      if (e.IsDynamic()) ApplyBodySettings(e, gravity_);
      if (btRigidBody* b = e.body()) b->activate();
      if (!e.rigidbody) staticMoved = true;
      m.resized.push_back(e.object.get());
    }

    // Placement.
    Transform& t = e.owner->transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    if (p == e.lastPos && q == e.lastRot && !forcePlace) continue;
    e.lastPos = p;
    e.lastRot = q;
    btTransform frame = BodyFrame(e);
    if (btRigidBody* b = e.body()) {
      b->setWorldTransform(frame);
      if (!e.kinematic || forcePlace) {
        // Moved by game code (a tween, a teleport): jump there, keep the velocity.
        b->setInterpolationWorldTransform(frame);
        b->activate();
      }
      // A kinematic body keeps its previous interpolation pose, from which Bullet derives its
      // velocity, so animated bones push what they hit.
    } else {
      e.object->setWorldTransform(frame);
      staticMoved = true;
    }
  }

  // Bodies resting on a static collider that moved or changed size must not sleep in mid-air.
  // Contact points are kept in each shape's local frame, so those of a resized shape are stale
  // (they would hold a body up at the old surface): they are dropped and found again this step.
  if (staticMoved || !m.resized.empty()) {
    btDispatcher* d = m.world->getDispatcher();
    for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
      btPersistentManifold* mf = d->getManifoldByIndexInternal(i);
      auto* a = const_cast<btCollisionObject*>(mf->getBody0());
      auto* b = const_cast<btCollisionObject*>(mf->getBody1());
      if (std::find(m.resized.begin(), m.resized.end(), a) != m.resized.end() ||
          std::find(m.resized.begin(), m.resized.end(), b) != m.resized.end())
        mf->clearManifold();
      if (a->isStaticObject() && !b->isStaticOrKinematicObject()) b->activate();
      if (b->isStaticObject() && !a->isStaticOrKinematicObject()) a->activate();
    }
    m.resized.clear();
  }

  if (m.orderDirty) {
    m.orderDirty = false;
    m.writeOrder.clear();
    for (auto& e : m.entries)
      if (e->rigidbody && !e->parked) e->depth = Depth(e->owner), m.writeOrder.push_back(e.get());
    // Parents before children; an insertion sort keeps equal depths in order and allocates nothing.
    auto& w = m.writeOrder;
    for (size_t i = 1; i < w.size(); ++i)
      for (size_t k = i; k > 0 && w[k]->depth < w[k - 1]->depth; --k) std::swap(w[k], w[k - 1]);
  }

  // Joints whose bodies are both present.
  for (Joint* j : m.joints) {
    if (j->constraint_ || !j->IsAlive()) continue;
    Rigidbody* ra = j->GetComponent<Rigidbody>();
    if (!ra || !ra->entry_ || !ra->entry_->inWorld) continue;
    Rigidbody* rbB = j->connected_.Get();
    if (!j->connected_.IsUnset() && (!rbB || !rbB->entry_ || !rbB->entry_->inWorld)) continue;
    if (rbB == ra) continue;

    Transform& ta = j->transform();
    Quaternion rotA = ta.rotation();
    Vector3 x = rotA * j->axis();
    if (glm::length(x) < 1e-6f) x = rotA * Vector3(1, 0, 0);
    x = glm::normalize(x);
    Vector3 y = rotA * j->SecondaryAxis();
    y -= x * glm::dot(x, y);
    if (glm::length(y) < 1e-6f) {
      y = glm::cross(x, Vector3(0, 0, 1));
      if (glm::length(y) < 1e-6f) y = glm::cross(x, Vector3(1, 0, 0));
    }
    y = glm::normalize(y);
    Vector3 z = glm::cross(x, y);
    Quaternion basis = glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
    Vector3 anchorWorld = ta.TransformPoint(j->anchor());
    btTransform frameA = ra->entry_->object->getWorldTransform().inverse() * MakeTransform(anchorWorld, basis);
    btTransform frameB = MakeTransform(anchorWorld, basis);
    btRigidBody* bodyB = nullptr;
    if (rbB) {
      Vector3 connWorld = j->autoConfigureConnectedAnchor() ? anchorWorld : rbB->transform().TransformPoint(j->connectedAnchor());
      frameB = rbB->entry_->object->getWorldTransform().inverse() * MakeTransform(connWorld, basis);
      bodyB = rbB->entry_->body();
    }
    btTypedConstraint* c = j->Build(*ra->entry_->body(), bodyB, frameA, frameB);
    if (!c) continue;
    m.world->addConstraint(c, !j->enableCollision());
    j->constraint_ = c;
  }
}

// ---- the step ----

namespace {

// Exact distance test between two colliders that touched after the last step and were not
// reported this step. On success appends one contact record for the pair.
bool StillNear(Collider* a, Collider* b, bool trigger, std::vector<ContactRecord>& records) {
  if (!Registered(a) || !Registered(b)) return false;
  int ia = -1, ib = -1;
  BodyEntry* ea = PhysicsWorld::EntryOf(a, ia);
  BodyEntry* eb = PhysicsWorld::EntryOf(b, ib);
  if (!ea || !eb || !ea->inWorld || !eb->inWorld || ea == eb) return false;
  if (trigger ? (!ea->rigidbody && !eb->rigidbody) : (!ea->IsDynamic() && !eb->IsDynamic())) return false;
  if (a->isTrigger() || b->isTrigger()) {
    if (!trigger) return false;
  } else if (trigger) {
    return false;
  }
  auto shapeOf = [](BodyEntry* e, int i, btTransform& world) -> const btConvexShape* {
    if (i < 0 || i >= int(e->children.size())) return nullptr;
    world = e->object->getWorldTransform();
    if (e->compound) world = world * e->compound->getChildTransform(i);
    return static_cast<const btConvexShape*>(e->children[size_t(i)].shape.get());
  };
  btTransform ta, tb;
  const btConvexShape* sa = shapeOf(ea, ia, ta);
  const btConvexShape* sb = shapeOf(eb, ib, tb);
  if (!sa || !sb) return false;
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(sa, sb, &simplex, &epa);
  btDiscreteCollisionDetectorInterface::ClosestPointInput in;
  in.m_transformA = ta;
  in.m_transformB = tb;
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  if (!out.m_hasResult || out.m_distance > kTouchDistance) return false;
  ContactRecord r;
  r.key = PairKey{a->Id(), b->Id(), trigger};
  r.a = a;
  r.b = b;
  r.point = FromBt(out.m_pointInWorld);
  r.normalOnA = glm::normalize(FromBt(out.m_normalOnBInWorld));  // from b towards a
  records.push_back(r);
  return true;
}

}  // namespace

void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  if (!m.world || dt <= 0) return;
  Sync();
  m.world->stepSimulation(dt, 0);

  // Dynamic bodies write their poses back, parents first so children land where they should.
  for (BodyEntry* e : m.writeOrder) {
    if (!e->IsDynamic() || !e->inWorld || !e->object->isActive()) continue;
    const btTransform& tr = e->object->getWorldTransform();
    Quaternion q = glm::normalize(FromBt(tr.getRotation()));
    Vector3 p = FromBt(tr.getOrigin()) - q * e->com;
    Transform& t = e->owner->transform();
    t.SetPosition(p);
    t.SetRotation(q);
    e->lastPos = t.position();
    e->lastRot = t.rotation();
  }

  // Gather this step's touching pairs.
  m.records.clear();
  btDispatcher* d = m.world->getDispatcher();
  uint32_t seq = 0;
  for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
    btPersistentManifold* mf = d->getManifoldByIndexInternal(i);
    const int np = mf->getNumContacts();
    if (np == 0) continue;
    auto* e0 = static_cast<BodyEntry*>(mf->getBody0()->getUserPointer());
    auto* e1 = static_cast<BodyEntry*>(mf->getBody1()->getUserPointer());
    if (!e0 || !e1 || Unread(e0, e1)) continue;  // its points were not refreshed, and nobody would hear them
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& pt = mf->getContactPoint(k);
      if (pt.getDistance() > kTouchDistance) continue;
      Collider* c0 = ChildCollider(mf->getBody0(), pt.m_index0);
      Collider* c1 = ChildCollider(mf->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1 || !c0->IsAlive() || !c1->IsAlive()) continue;
      const bool trigger = c0->isTrigger() || c1->isTrigger();
      // Touches between two bodies that cannot move report nothing; triggers need a body on
      // one side, collisions a dynamic one.
      if (trigger ? (!e0->rigidbody && !e1->rigidbody) : (!e0->IsDynamic() && !e1->IsDynamic())) continue;
      ContactRecord r;
      const bool zeroFirst = IdLess(c0->Id(), c1->Id());
      r.a = zeroFirst ? c0 : c1;
      r.b = zeroFirst ? c1 : c0;
      r.key = PairKey{r.a->Id(), r.b->Id(), trigger};
      r.seq = seq++;
      r.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
      Vector3 n = FromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
      r.normalOnA = zeroFirst ? n : -n;
      m.records.push_back(r);
    }
  }
  std::sort(m.records.begin(), m.records.end(), [](const ContactRecord& x, const ContactRecord& y) {
    if (!(x.key == y.key)) return x.key < y.key;
    return x.seq < y.seq;
  });

  // Compare with the pairs that touched after the last step.
  m.events.clear();
  m.nextPairs.clear();
  size_t i = 0, j = 0;
  const size_t nr = m.records.size(), np = m.pairs.size();
  while (i < nr || j < np) {
    if (i < nr && (j == np || m.records[i].key < m.pairs[j].key) ) {
      size_t end = i;
      while (end < nr && m.records[end].key == m.records[i].key) ++end;
      m.events.push_back(Event{EventKind::Enter, m.records[i].key, m.records[i].a, m.records[i].b, uint32_t(i), uint32_t(end)});
      m.nextPairs.push_back(Pair{m.records[i].key, m.records[i].a, m.records[i].b});
      i = end;
    } else if (i == nr || m.pairs[j].key < m.records[i].key) {
      const Pair& p = m.pairs[j];
      int ia = -1, ib = -1;
      if (!Unread(EntryOf(p.a, ia), EntryOf(p.b, ib)) && StillNear(p.a, p.b, p.key.trigger, m.records)) {
        // Some of Bullet's pair tests only report overlap; a gap under the touch distance is
        // still a touch, so a body on a platform that sinks or shrinks stays on it.
        const uint32_t at = uint32_t(m.records.size() - 1);
        m.events.push_back(Event{EventKind::Stay, p.key, p.a, p.b, at, at + 1});
        m.nextPairs.push_back(p);
      } else {
        m.events.push_back(Event{EventKind::Exit, p.key, p.a, p.b, 0, 0});
      }
      ++j;
    } else {
      size_t end = i;
      while (end < nr && m.records[end].key == m.records[i].key) ++end;
      m.events.push_back(Event{EventKind::Stay, m.records[i].key, m.records[i].a, m.records[i].b, uint32_t(i), uint32_t(end)});
      m.nextPairs.push_back(m.pairs[j]);
      i = end;
      ++j;
    }
  }
  m.pairs.swap(m.nextPairs);

  // Deliver. Callbacks may enable, disable or destroy anything; every call re-checks its target.
  ++dispatching_;
  for (size_t k = 0; k < m.events.size(); ++k) {
    const Event ev = m.events[k];
    if (ev.kind != EventKind::Exit && (!Registered(ev.a) || !Registered(ev.b))) continue;
    if (ev.key.trigger && ev.kind == EventKind::Stay) continue;
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? ev.a : ev.b;
      Collider* other = side == 0 ? ev.b : ev.a;
      if (!Registered(self)) continue;
      if (ev.kind != EventKind::Exit && !Registered(other)) break;
      Collision col;
      col.gameObject = other->gameObject();
      col.collider = other;
      if (!ev.key.trigger && ev.kind != EventKind::Exit) {
        m.scratch.clear();
        for (uint32_t r = ev.begin; r < ev.end; ++r)
          m.scratch.push_back(ContactPoint{m.records[r].point, side == 0 ? m.records[r].normalOnA : -m.records[r].normalOnA});
        col.contacts = m.scratch.data();
        col.contactCount = int(m.scratch.size());
        Rigidbody* rs = self->attachedRigidbody();
        Rigidbody* ro = other->attachedRigidbody();
        col.relativeVelocity = (ro ? ro->velocity() : Vector3(0)) - (rs ? rs->velocity() : Vector3(0));
      }
      GameObject* targets[2] = {self->gameObject(), nullptr};
      if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject())
        targets[1] = rb->gameObject();
      for (GameObject* go : targets) {
        if (!go) continue;
        const auto& comps = go->components();
        for (size_t c = 0; c < comps.size() && Registered(self); ++c) {
          Component* comp = comps[c].get();
          if (!comp->IsAlive() || !comp->IsActiveAndEnabled()) continue;
          if (ev.key.trigger) {
            if (ev.kind == EventKind::Enter)
              World::Guard(comp, "OnTriggerEnter", [&] { comp->OnTriggerEnter(other); });
            else
              World::Guard(comp, "OnTriggerExit", [&] { comp->OnTriggerExit(other); });
          } else if (ev.kind == EventKind::Enter) {
            World::Guard(comp, "OnCollisionEnter", [&] { comp->OnCollisionEnter(col); });
          } else if (ev.kind == EventKind::Stay) {
            World::Guard(comp, "OnCollisionStay", [&] { comp->OnCollisionStay(col); });
          } else {
            World::Guard(comp, "OnCollisionExit", [&] { comp->OnCollisionExit(col); });
          }
        }
      }
    }
  }
  --dispatching_;
}

// ---- queries ----

namespace {

bool LayerIn(const Collider* c, uint32_t mask) {
  int layer = c->gameObject()->layer();
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  uint32_t layerMask = Physics::kAllLayers;
  std::vector<Collider*>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ContactResultCallback::needsCollision(proxy)) return false;
    // Whole-trigger objects are skipped here; triggers inside mixed compounds below.
    return static_cast<btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;  // near is not inside
    const bool firstIsSelf = w0->getCollisionObject() == self;
    const btCollisionObject* other = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = ChildCollider(other, firstIsSelf ? index1 : index0);
    if (!c || c->isTrigger() || !c->IsAlive() || !LayerIn(c, layerMask)) return 0;
    if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    return 0;
  }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  uint32_t layerMask = Physics::kAllLayers;
  bool includeTriggers = false;
  Collider* collider = nullptr;

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ChildCollider(r.m_collisionObject, index);
    if (!c || !c->IsAlive() || (!includeTriggers && c->isTrigger()) || !LayerIn(c, layerMask)) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    collider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

int PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                             std::vector<Collider*>& out, uint32_t layerMask) {
  out.clear();
  Impl& m = *impl_;
  if (!m.world) return 0;
  Sync();
  ShapeDesc box;
  box.kind = ShapeDesc::Kind::Box;
  box.halfExtents = glm::abs(halfExtents);
  ResizeShape(&m.queryBox, box);
  m.queryObject.setWorldTransform(MakeTransform(center, glm::normalize(rotation)));
  OverlapCallback cb;
  cb.self = &m.queryObject;
  cb.layerMask = layerMask;
  cb.out = &out;
  cb.m_collisionFilterGroup = kGroupDynamic;  // every group pairs with dynamic
  cb.m_collisionFilterMask = kGroupAll;
  m.world->contactTest(&m.queryObject, cb);
  return int(out.size());
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, bool includeTriggers) {
  Impl& m = *impl_;
  float len = glm::length(direction);
  if (!m.world || len < 1e-8f || !(maxDistance > 0)) return false;
  Sync();
  const float dist = std::min(maxDistance, 1.0e5f);
  Vector3 dir = direction / len;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
  RayCallback cb(from, to);
  cb.layerMask = layerMask;
  cb.includeTriggers = includeTriggers;
  cb.m_collisionFilterGroup = kGroupDynamic;
  cb.m_collisionFilterMask = kGroupAll;
  m.world->rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.collider) return false;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * dist;
  hit.collider = cb.collider;
  hit.rigidbody = cb.collider->attachedRigidbody();
  return true;
}

}  // namespace eng
