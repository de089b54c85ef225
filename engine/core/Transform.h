#pragma once
// Placement of a game object: local position, rotation and scale under an ordered parent/child tree.
// World values are computed from the chain of parents when first asked for after a change and kept until
// the transform or one of its parents changes again (a change marks the subtree below it).
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

class GameObject;

// The frame's caches (world placements kept between changes, the behaviours resolved once per walk).
// LEAPLING_FRAME_CACHES=0 turns them off at start, for measuring them against the loop without them.
struct FrameCaches {
  static bool On() { return on_; }
  static void Set(bool on) { on_ = on; }

 private:
  static bool on_;
};

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }

  Vector3 localPosition() const { return localPosition_; }
  // Setting the value a transform already has keeps what was worked out from it (layout re-applies
  // rects every frame).
  void SetLocalPosition(const Vector3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    Changed();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    const Quaternion n = glm::normalize(q);
    if (n == localRotation_) return;
    localRotation_ = n;
    Changed();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    Changed();
  }
  Vector3 localEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) {
    localRotation_ = FromEuler(e);
    Changed();
  }

  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return ToEuler(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(FromEuler(e)); }
  // World scale as the product of the local scales (exact without rotated non-uniform parents).
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }
  Vector3 InverseTransformPoint(const Vector3& p) const { return Vector3(worldToLocalMatrix() * Vector4(p, 1)); }
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }

  void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
  // Turns by Euler angles (degrees) about the object's own axes.
  void Rotate(const Vector3& euler) { SetLocalRotation(localRotation_ * FromEuler(euler)); }
  // Points forward at a world point, keeping up as close to worldUp as possible.
  void LookAt(const Vector3& target, const Vector3& worldUp = vec3::up);

  Transform* parent() const { return parent_; }
  // Re-parents (null: becomes a root). With worldPositionStays the world placement is kept,
  // otherwise the local values are kept. Activation follows the new parent at once.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(size_t(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  // Room for `more` children beyond the present ones, so that re-parenting that many here during play
  // allocates nothing (pooled objects that move between parents).
  void ReserveChildren(size_t more) { children_.reserve(children_.size() + more); }
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // Finds a descendant by name or by a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  Transform* root() const;
  bool IsChildOf(const Transform* ancestor) const;

 private:
  friend class GameObject;
  friend class World;
  // Marks this transform's world values and those of everything below it as out of date.
  void Changed() {
    if (!dirty_) MarkSubtree();
  }
  void MarkSubtree();
  // Brings the kept world values up to date (parents first).
  void Refresh() const;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  // Kept world values; valid while dirty_ is false. A clean transform has clean parents.
  mutable Matrix4 world_{1};
  mutable Matrix4 inverse_{1};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable Vector3 worldScale_{1, 1, 1};
  mutable bool dirty_ = true;
  mutable bool inverseDirty_ = true;
};

}  // namespace eng
