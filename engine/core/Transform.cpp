/*
 * Computes a transform's world placement from its local values and its chain of parents, and edits
 * the ordered child lists that form the tree. With the frame caches on, a change marks the subtree
 * dirty and the next read of a world value recomputes it, parents first; with them off, each read
 * walks up the parents. World setters convert into the parent's space and go through the local
 * setters, which do the marking. Re-parenting also keeps the world's list of roots and the active
 * state in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

namespace {
// An unset variable leaves the caches on; just the exact values "0" and "off" turn them off, so
// "OFF" does not.
bool CachesFromEnvironment() {
  const char* v = std::getenv("LEAPLING_FRAME_CACHES");
  return !(v && (std::string_view(v) == "0" || std::string_view(v) == "off"));
}
}  // namespace

bool FrameCaches::on_ = CachesFromEnvironment();

void Transform::MarkSubtree() {
  // A clean transform has clean parents, so a dirty one has a dirty subtree: the walk stops there.
  dirty_ = true;
  // Refresh leaves this flag set, so the inverse is worked out when worldToLocalMatrix first needs
  // it.
  inverseDirty_ = true;
  for (Transform* c : children_)
    if (!c->dirty_) c->MarkSubtree();
}

void Transform::Refresh() const {
  const Matrix4 local =
      glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Matrix4(1), localScale_);
  if (parent_) {
    // The parent must be clean before this transform is marked clean, or a later change above
    // would stop at the dirty parent and leave stale values here.
    if (parent_->dirty_) parent_->Refresh();
    world_ = parent_->world_ * local;
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
}

Matrix4 Transform::localToWorldMatrix() const {
  if (FrameCaches::On()) {
    if (dirty_) Refresh();
    return world_;
  }
  Matrix4 m = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Matrix4(1), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * m : m;
}

Matrix4 Transform::worldToLocalMatrix() const {
  if (!FrameCaches::On()) return glm::inverse(localToWorldMatrix());
  if (dirty_) Refresh();
  if (inverseDirty_) {
    inverse_ = glm::inverse(world_);
    inverseDirty_ = false;
  }
  return inverse_;
}

Vector3 Transform::position() const {
  if (FrameCaches::On()) {
    // Needs just the parent's matrix, so this transform may stay dirty after the call.
    if (!parent_) return localPosition_;
    if (parent_->dirty_) parent_->Refresh();
    return Vector3(parent_->world_ * Vector4(localPosition_, 1));
  }
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

Quaternion Transform::rotation() const {
  if (FrameCaches::On()) {
    if (dirty_) Refresh();
    return worldRotation_;
  }
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent * local, so the parent's inverse goes on the left: under a parent
  // turned 90 degrees about y, a world turn of 120 about y is stored as 30.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
  if (FrameCaches::On()) {
    if (dirty_) Refresh();
    return worldScale_;
  }
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 d = target - position();
  // A target at the transform's own position gives no direction, so the rotation stays.
  if (glm::length(d) < 1e-6f) return;
  SetRotation(LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Refuse cycles: a transform cannot go under its own descendant.
  for (Transform* t = newParent; t; t = t->parent_)
    if (t == this) return;

  // Activity and world placement are read before the links change, since they depend on the old
  // parent.
  bool wasActive = owner_->activeInHierarchy();
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();

  World& w = World::Get();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    w.UnregisterRoot(owner_);
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    w.RegisterRoot(owner_);
  }
  // Forced: a clean subtree may hang under a dirty new parent.
  MarkSubtree();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
    // Divides out the new parent's scale per axis: world scale 2 under a parent of 4 gives local
    // 0.5. A zero parent axis takes the world value undivided.
    localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    Changed();
  }
  // Comes last, so callbacks run by the activation see the finished placement.
  bool isActive = owner_->activeInHierarchy();
  if (wasActive != isActive) {
    if (isActive)
      w.Activate(owner_);
    else
      w.Deactivate(owner_);
  }
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  sib.push_back(this);
}

void Transform::SetAsFirstSibling() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  sib.insert(sib.begin(), this);
}

// An empty path returns this transform. "a/b" takes the first living child named "a", then looks
// for "b" under that one alone, without trying a second "a".
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->IsAlive() && c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// A transform counts as a child of itself, and a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

}  // namespace eng
