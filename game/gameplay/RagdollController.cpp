/*
 * Holds the bones still for the animation until a landing on nothing or a StartRagdoll event hands
 * them to the physics. Both routes end in OnStartRagdool, where _isRagdoll lets the first call
 * through and turns later ones away. The switch is one-way: no method here restores the animated
 * state.
 */
#include "game/gameplay/RagdollController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/TagPath.h"
#include "game/gameplay/GameController.h"

namespace {
// Has to stay above size.y (0.2), or the box would reach past the origin into the character's
// height.
constexpr float kBoxDrop = 0.25f;  // box centre below the player object's origin

// A body's own collider (on its object).
eng::Collider* ColliderOf(eng::Rigidbody* body) { return body->gameObject()->GetComponent<eng::Collider>(); }
}  // namespace

// Null when the model has no parent; callers check for it.
eng::GameObject* RagdollController::PlayerObject() const {
  eng::Transform* p = transform().parent();
  return p ? p->gameObject() : nullptr;
}

void RagdollController::Start() {
  _bodies.clear();
  gameObject()->GetComponentsInChildren<eng::Rigidbody>(_bodies);
  for (eng::Rigidbody* body : _bodies) {
    // The tag is what lets KillPlayer accept a bone's touch as the player's.
    body->gameObject()->SetTag(std::string(TagPath::Player));
    body->SetIsKinematic(true);
    if (eng::Collider* c = ColliderOf(body)) c->SetIsTrigger(true);
  }
}

void RagdollController::OnEnable() {
  EventCenter* ec = EventCenter::Instance();
  ec->AddEventListener(AllEventName::HitGround, EventHandler::Of<&RagdollController::OnHitGround>(this));
  ec->AddEventListener(AllEventName::StartRagdoll, EventHandler::Of<&RagdollController::OnStartRagdool>(this));
}

void RagdollController::OnDisable() {
  EventCenter* ec = EventCenter::Instance();
  ec->RemoveEventListener(AllEventName::HitGround, EventHandler::Of<&RagdollController::OnHitGround>(this));
  ec->RemoveEventListener(AllEventName::StartRagdoll, EventHandler::Of<&RagdollController::OnStartRagdool>(this));
}

void RagdollController::OnHitGround() {
  eng::GameObject* player = PlayerObject();
  if (!player) return;
  const eng::Vector3 centre = player->transform().position() - eng::Vector3(0, kBoxDrop, 0);
  eng::Physics::OverlapBox(centre, size, eng::IdentityRotation(), _hits);
  // The character's own body and bones never count as ground: the player object's collider may well
  // reach below its origin into the box.
  for (eng::Collider* c : _hits) {
    eng::Transform& t = c->gameObject()->transform();
    // Skips the player and everything below it; the first other collider counts as ground and ends
    // the check.
    if (&t == &player->transform() || t.IsChildOf(&player->transform())) continue;
    return;
  }
  OnStartRagdool();
}

void RagdollController::OnStartRagdool() {
  if (_isRagdoll) return;
  _isRagdoll = true;
  if (eng::GameObject* player = PlayerObject()) {
    const eng::Vector3 at = player->transform().position();
    eng::Log::Debug("ragdoll: the character goes limp at ({:.3f}, {:.3f}, {:.3f})", at.x, at.y, at.z);
  }
  // PlayerController tests this flag before charging, so no new charge builds up although
  // HitGround may have set _isGround.
  GameController::Instance()->isCanJump = false;
  // Switched off before the bones are released, as the animation would otherwise go on posing them
  // against the physics.
  if (eng::Animator* a = GetComponent<eng::Animator>()) a->SetEnabled(false);
  _bodies.clear();
  gameObject()->GetComponentsInChildren<eng::Rigidbody>(_bodies, true);
  for (eng::Rigidbody* body : _bodies) {
    // The collider turns solid before its body starts to move, so the bone does not begin falling
    // as a trigger.
    if (eng::Collider* c = ColliderOf(body)) c->SetIsTrigger(false);
    body->SetIsKinematic(false);
  }
  // The player's own collider would push against the bones now that they are solid, and its moving
  // body would drag them along as its children.
  if (eng::GameObject* player = PlayerObject()) {
    if (auto* c = player->GetComponent<eng::Collider>()) c->SetEnabled(false);
    if (auto* rb = player->GetComponent<eng::Rigidbody>()) rb->SetIsKinematic(true);
  }
}
