#pragma once
// The gallery's ragdoll: 11 dynamic bodies built from primitives (pelvis, chest, head, upper and lower
// arms and legs), each bone a child of its parent bone with one collider, a visible mesh and a
// CharacterJoint to its parent. Call inside a build scope.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace gallery {

struct RagdollBone {
  eng::Handle<eng::GameObject> go;
  eng::Handle<eng::Rigidbody> body;
  int parent = -1;
};

struct Ragdoll {
  eng::Handle<eng::GameObject> root;  // the pelvis
  std::vector<RagdollBone> bones;
};

// The pelvis at `pelvisAt`, the whole figure turned by `eulerDegrees` (upright at zero).
Ragdoll BuildRagdoll(const eng::Vector3& pelvisAt, const eng::Vector3& eulerDegrees);

}  // namespace gallery
